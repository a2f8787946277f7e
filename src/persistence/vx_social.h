#pragma once
// The platform sign-in. Finished when the platform has answered or the time-out has passed, whichever is first.
#include "platform/routine.h"
#include "platform/singleton.h"
#include "progression/game_event.h"

namespace quorrel {

class VxSocial : public Singleton<VxSocial> {
public:
    float Timeout = 15;
    bool AuthFinished = false;
    GameEvent<bool> OnFinish;

    void Initialize();

private:
    Routine TimeoutRoutine();
    bool timedout = false;
};

} // namespace quorrel
