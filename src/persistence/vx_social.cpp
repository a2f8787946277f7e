/*
 * Runs social authentication against a time limit. The platform's answer and the timeout routine
 * share two flags, so whichever comes first fires OnFinish and the other stays silent.
 */
#include "persistence/vx_social.h"

#include "foundation/vx.h"
#include "platform/services/services.h"

namespace quorrel {

void VxSocial::Initialize() {
    timedout = false;
    AuthFinished = false;
    StartRoutine(TimeoutRoutine());
    // The platform client asks for a server authorisation code with the "profile" scope; nothing to set here.
    WeakRef<VxSocial> self(this);
    Services::Social().Authenticate([self](bool success, const std::string& message) {
        VxSocial* social = self.Get();
        if (!social)
            return;
        if (social->timedout) {
            Vx::Log("Social finished authenticating with result %, but the auth has already timed out.", success);
            return;
        }
        social->AuthFinished = true;
        if (success)
            Vx::Log("Social authentication succeeded: %", message);
        else
            Vx::LogError("Social authentication failed: %", message);
        social->OnFinish.Fire(success);
    });
}

Routine VxSocial::TimeoutRoutine() {
    co_await WaitRealtime{Timeout};
    if (!AuthFinished) {
        Vx::LogWarning("Failed to auth with social in the allotted time. Timeout reached.");
        timedout = true;
        // Here the flag means that waiting is over, not that authentication succeeded; listeners
        // learn the result from OnFinish.
        AuthFinished = true;
        OnFinish.Fire(false);
    }
}

} // namespace quorrel
