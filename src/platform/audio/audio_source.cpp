/*
 * Turns a source's fields into device voices and keeps those voices in step with the fields.
 * Starting a voice uses the current values; LateUpdate compares the fields with the last sent ones
 * and passes changes on to the main voice and the one-shots.
 */
#include "platform/audio/audio_source.h"

namespace quorrel {

void AudioSource::Awake() {
    if (PlayOnAwake)
        Play();
}

void AudioSource::Play() {
    IAudioDevice& device = Audio::Device();
    // Without this the old voice could play on with no id left to stop it.
    if (voice)
        device.Stop(voice);
    voice = device.Play({Clip, EffectiveVolume(1), Pitch, Loop});
    sentVolume = Volume;
    sentPitch = Pitch;
    sentMute = Mute;
}

void AudioSource::Stop() {
    if (voice)
        Audio::Device().Stop(voice);
    voice = 0;
}

void AudioSource::PlayOneShot(float volumeScale) {
    PlayOneShot(Clip, volumeScale);
}

void AudioSource::PlayOneShot(const std::string& clip, float volumeScale) {
    IAudioDevice& device = Audio::Device();
    // Ended one-shots are dropped here, so the list doesn't grow with every shot.
    std::erase_if(oneShots, [&device](const auto& v) { return !device.IsPlaying(v.first); });
    // The scale is kept so that LateUpdate can work the volume out again: Volume 0.5 at scale 0.5
    // gives 0.25.
    if (VoiceId id = device.Play({clip, EffectiveVolume(volumeScale), Pitch, false}))
        oneShots.emplace_back(id, volumeScale);
}

bool AudioSource::IsPlaying() const {
    return voice && Audio::Device().IsPlaying(voice);
}

void AudioSource::LateUpdate() {
    if (Volume == sentVolume && Pitch == sentPitch && Mute == sentMute)
        return;
    IAudioDevice& device = Audio::Device();
    if (voice) {
        device.SetVolume(voice, EffectiveVolume(1));
        device.SetPitch(voice, Pitch);
    }
    for (const auto& [id, scale] : oneShots) {
        device.SetVolume(id, EffectiveVolume(scale));
        device.SetPitch(id, Pitch);
    }
    sentVolume = Volume;
    sentPitch = Pitch;
    sentMute = Mute;
}

void AudioSource::StopVoices() {
    IAudioDevice& device = Audio::Device();
    if (voice)
        device.Stop(voice);
    for (const auto& v : oneShots)
        device.Stop(v.first);
    voice = 0;
    oneShots.clear();
}

void AudioSource::OnDisable() {
    StopVoices();
}

AudioSource::~AudioSource() {
    StopVoices();
}

} // namespace quorrel
