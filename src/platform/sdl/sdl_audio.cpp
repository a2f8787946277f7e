/*
 * Plays synthesised clips on mixer channels and hands out voice ids that outlast the reuse of a
 * channel. Play fetches or builds the cached chunk, lets the mixer pick a free channel and records
 * which voice owns it; later calls map the id back to that channel and do nothing once another
 * voice has taken it. Wanted volumes are stored apart from the mute flag, so unmuting restores
 * them.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/clip_synth.h"

namespace quorrel {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    // Signed 16-bit mono at this rate is what ClipSynth is asked for, which matters because the
    // raw load in ChunkFor converts nothing.
    if (Mix_OpenAudio(SampleRate, AUDIO_S16SYS, 1, 1024) != 0) {
        error = std::string("no sound: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(Channels);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice());
}

SdlAudioDevice::~SdlAudioDevice() {
    // Playback stops before the chunks are freed, and the chunks are freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [key, clip] : clips)
        if (clip->Chunk)
            Mix_FreeChunk(clip->Chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::ChunkFor(const std::string& name, float pitch) {
    // Pitches are kept to hundredths so repeated plays share their samples.
    int key = int(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
    auto& slot = clips[{name, key}];
    if (!slot) {
        slot = std::make_unique<Clip>();
        slot->Samples = ClipSynth::Make(name, float(key) / 100, SampleRate).Samples;
        // The chunk points into Samples without copying, so the vector must not change while the
        // chunk exists.
        slot->Chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(slot->Samples.data()),
                                        Uint32(slot->Samples.size() * sizeof(int16_t)));
    }
    return slot->Chunk;
}

int SdlAudioDevice::ChannelOf(VoiceId voice) const {
    // Idle channels also hold 0, so without this test the id of a failed Play would match one of
    // them.
    if (voice == 0)
        return -1;
    for (int c = 0; c < Channels; ++c)
        if (channelVoice[c] == voice)
            return c;
    return -1;
}

void SdlAudioDevice::ApplyVolume(int channel) {
    Mix_Volume(channel, muted ? 0 : int(std::clamp(channelVolume[channel], 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

VoiceId SdlAudioDevice::Play(const SoundRequest& request) {
    Mix_Chunk* chunk = ChunkFor(request.Clip, request.Pitch);
    if (!chunk)
        return 0;
    int channel = Mix_PlayChannel(-1, chunk, request.Loop ? -1 : 0);
    if (channel < 0 || channel >= Channels)
        return 0;
    // Overwriting the channel's previous id keeps holders of that id from stopping or changing the
    // new sound.
    VoiceId voice = nextVoice++;
    channelVoice[channel] = voice;
    channelVolume[channel] = request.Volume;
    ApplyVolume(channel);
    return voice;
}

void SdlAudioDevice::Stop(VoiceId voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        channelVoice[channel] = 0;
    }
}

void SdlAudioDevice::StopAll() {
    Mix_HaltChannel(-1);
    std::fill(std::begin(channelVoice), std::end(channelVoice), 0);
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    int channel = ChannelOf(voice);
    // A voice that ran out still owns its channel until the next reuse, so the mixer is asked as
    // well.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    channelVolume[channel] = volume;
    ApplyVolume(channel);
}

// A playing voice keeps the pitch it started with; the next play takes the new one.
void SdlAudioDevice::SetPitch(VoiceId, float) {}

void SdlAudioDevice::SetMasterMute(bool value) {
    muted = value;
    for (int c = 0; c < Channels; ++c)
        ApplyVolume(c);
}

} // namespace quorrel
