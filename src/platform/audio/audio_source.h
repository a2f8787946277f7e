#pragma once
// Plays a clip by name through the audio device. Play restarts the source's own voice; PlayOneShot starts an
// extra voice over whatever plays. Changes of Volume, Pitch and Mute reach the playing voices at the end of the
// frame. Disabling or destroying the source stops its voices.
#include "platform/audio/audio_device.h"
#include "platform/node.h"

#include <string>
#include <vector>

namespace quorrel {

class AudioSource final : public Component {
public:
    std::string Clip;
    float Volume = 1;
    float Pitch = 1;
    bool Loop = false;
    bool Mute = false;
    bool PlayOnAwake = false;

    void Play();
    void Stop();
    // The source's clip at Volume x volumeScale and the source's pitch, never looping.
    void PlayOneShot(float volumeScale = 1);
    void PlayOneShot(const std::string& clip, float volumeScale = 1);
    // The source's own voice (not one-shots) is playing.
    bool IsPlaying() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    ~AudioSource() override;

private:
    float EffectiveVolume(float scale) const { return Mute ? 0 : Volume * scale; }
    void StopVoices();

    VoiceId voice = 0;
    std::vector<std::pair<VoiceId, float>> oneShots; // voice and its volume scale
    float sentVolume = 1, sentPitch = 1;
    bool sentMute = false;
};

} // namespace quorrel
