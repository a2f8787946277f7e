#pragma once
// The game's sound device on SDL2_mixer: every clip is synthesised in code on first use (per pitch) and played
// on a mixer channel; looping voices play until stopped.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_device.h"

struct Mix_Chunk;

namespace quorrel {

class SdlAudioDevice : public IAudioDevice {
public:
    static constexpr int Channels = 32;
    static constexpr int SampleRate = 44100;

    // Null, with the reason, when no sound device can be opened.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;

    VoiceId Play(const SoundRequest& request) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetMasterMute(bool muted) override;
    bool MasterMute() const override { return muted; }

private:
    SdlAudioDevice() = default;
    struct Clip {
        std::vector<int16_t> Samples;
        Mix_Chunk* Chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const std::string& clip, float pitch);
    int ChannelOf(VoiceId voice) const;
    void ApplyVolume(int channel);

    std::map<std::pair<std::string, int>, std::unique_ptr<Clip>> clips;
    VoiceId channelVoice[Channels] = {};
    float channelVolume[Channels] = {};
    VoiceId nextVoice = 1;
    bool muted = false;
};

} // namespace quorrel
