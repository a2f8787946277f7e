/*
 * Starts, tracks and records sound voices without making any sound, and decides which audio device
 * the rest of the game gets. Play feeds three stores: a bounded history, a count per clip, and the
 * list of looping voices that Stop, SetVolume, SetPitch and IsPlaying work on.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>

namespace quorrel {

VoiceId HeadlessAudioDevice::Play(const SoundRequest& request) {
    // An empty clip name gets no voice and leaves no trace in the history or the counts.
    if (request.Clip.empty())
        return 0;
    VoiceId id = nextVoice++;
    // A long headless run plays sounds for hours; only the latest are kept.
    if (history.size() >= 2 * HistoryKept)
        history.erase(history.begin(), history.end() - HistoryKept);
    // The mute state is copied into the record, so later mute changes do not alter it.
    history.push_back({id, request, muted_});
    ++started[request.Clip];
    if (request.Loop)
        looping.push_back({id, request});
    return id;
}

void HeadlessAudioDevice::Stop(VoiceId voice) {
    std::erase_if(looping, [voice](const Looping& l) { return l.Voice == voice; });
}

void HeadlessAudioDevice::StopAll() {
    looping.clear();
}

bool HeadlessAudioDevice::IsPlaying(VoiceId voice) const {
    return Voice(voice) != nullptr;
}

const SoundRequest* HeadlessAudioDevice::Voice(VoiceId voice) const {
    auto it = std::find_if(looping.begin(), looping.end(), [voice](const Looping& l) { return l.Voice == voice; });
    return it == looping.end() ? nullptr : &it->Request;
}

void HeadlessAudioDevice::SetVolume(VoiceId voice, float volume) {
    for (Looping& l : looping)
        if (l.Voice == voice)
            l.Request.Volume = volume;
}

void HeadlessAudioDevice::SetPitch(VoiceId voice, float pitch) {
    for (Looping& l : looping)
        if (l.Voice == voice)
            l.Request.Pitch = pitch;
}

int HeadlessAudioDevice::PlayCount(const std::string& clip) const {
    auto it = started.find(clip);
    return it == started.end() ? 0 : it->second;
}

// Voice numbering goes on across a Clear, so an id handed out earlier does not match a newly
// started voice.
void HeadlessAudioDevice::Clear() {
    history.clear();
    started.clear();
    looping.clear();
    muted_ = false;
}

namespace {
IAudioDevice* installed = nullptr;
}

HeadlessAudioDevice& Audio::Headless() {
    static HeadlessAudioDevice device;
    return device;
}

IAudioDevice& Audio::Device() {
    return installed ? *installed : Headless();
}

// Only the pointer is kept, so the device must outlive its installation; pass null before
// destroying it.
void Audio::SetDevice(IAudioDevice* device) {
    installed = device;
}

} // namespace quorrel
