#pragma once
// Where sounds go. The SDL driver installs a device that synthesises and mixes clips; headless runs use the
// recording device below, so tests can see what played.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quorrel {

// 0 is no voice.
using VoiceId = uint32_t;

struct SoundRequest {
    std::string Clip;
    float Volume = 1;
    float Pitch = 1;
    bool Loop = false;
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // Starts a voice; 0 when the clip cannot play.
    virtual VoiceId Play(const SoundRequest& request) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    // Silences everything without stopping it.
    virtual void SetMasterMute(bool muted) = 0;
    virtual bool MasterMute() const = 0;
};

// Records every request: the latest HistoryKept in full, and how often each clip was started. Looping voices
// play until stopped; one-shot voices end at once.
class HeadlessAudioDevice : public IAudioDevice {
public:
    struct Played {
        VoiceId Voice = 0;
        SoundRequest Request;
        bool Muted = false; // master mute was on
    };

    VoiceId Play(const SoundRequest& request) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetMasterMute(bool muted) override { muted_ = muted; }
    bool MasterMute() const override { return muted_; }

    static constexpr size_t HistoryKept = 4096;

    // The latest requests, oldest first: at least the last HistoryKept, at most twice as many.
    const std::vector<Played>& History() const { return history; }
    // How many times `clip` was started.
    int PlayCount(const std::string& clip) const;
    // The request of a playing looped voice as it stands now (volume and pitch follow changes).
    const SoundRequest* Voice(VoiceId voice) const;
    void Clear();

private:
    struct Looping {
        VoiceId Voice;
        SoundRequest Request;
    };
    std::vector<Played> history;
    std::map<std::string, int> started;
    std::vector<Looping> looping;
    VoiceId nextVoice = 1;
    bool muted_ = false;
};

class Audio {
public:
    // The installed device, or the process's headless one.
    static IAudioDevice& Device();
    // Null puts the headless device back. The caller keeps ownership.
    static void SetDevice(IAudioDevice* device);
    static HeadlessAudioDevice& Headless();
};

} // namespace quorrel
