/*
 * Turns a sound id into 16-bit samples by adding up short oscillator voices listed in a fixed
 * table of recipes. Make looks the id up, sizes a float buffer to the latest voice end, runs each
 * voice through Sample under an envelope, and converts the sum to integers at the end. The table
 * and the name list are built on first use and then stay unchanged.
 */
#include "platform/sdl/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>

namespace quorrel {

namespace {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One sounding part of a clip: a tone gliding from one frequency to another with an attack-decay envelope.
struct Voice {
    Wave Shape = Wave::Sine;
    float Start = 0; // seconds
    float Length = 0.1f;
    float From = 440; // Hz
    float To = 440;
    float Volume = 0.5f;
    float Attack = 0.005f;
};

struct Recipe {
    std::vector<Voice> Voices;
};

// Equal temperament: 12 steps double the frequency, so Note(12) is 880 Hz and Note(-12) is 220 Hz.
float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

// Starts one note every `step` seconds; when `length` exceeds `step`, neighbours overlap. The four
// notes of Wave_Complete start at 0, 0.09, 0.18 and 0.27, and the last ends at 0.49.
Recipe Arpeggio(std::initializer_list<int> notes, float step, float length, Wave shape, float volume) {
    Recipe r;
    float t = 0;
    for (int n : notes) {
        r.Voices.push_back({shape, t, length, Note(n), Note(n), volume});
        t += step;
    }
    return r;
}

// A quiet loop of four bars: a bass note and a slow arpeggio over each chord.
Recipe MusicLoop() {
    Recipe r;
    // Semitones from A4, three per chord from low to high; the bass takes the first one an octave
    // lower.
    const int chords[4][3] = {{-9, -5, -2}, {-14, -10, -7}, {-12, -9, -5}, {-7, -3, 0}};
    const float bar = 2.0f;
    for (int c = 0; c < 4; ++c) {
        float start = float(c) * bar;
        r.Voices.push_back(
            {Wave::Triangle, start, bar, Note(chords[c][0] - 12), Note(chords[c][0] - 12), 0.16f, 0.05f});
        for (int i = 0; i < 8; ++i) {
            // Cycles through the chord and lifts the second half of the bar an octave. The first
            // chord gives -9, -5, -2, -9, then 7, 10, 3, 7.
            int n = chords[c][i % 3] + (i >= 4 ? 12 : 0);
            r.Voices.push_back({Wave::Sine, start + float(i) * bar / 8, bar / 6, Note(n), Note(n), 0.09f, 0.01f});
        }
    }
    return r;
}

const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = [] {
        std::map<std::string, Recipe> m;
        m["Merge"] = {
            {{Wave::Square, 0, 0.09f, Note(3), Note(10), 0.22f}, {Wave::Sine, 0.06f, 0.16f, Note(15), Note(15), 0.3f}}};
        // Noise voices give 0 for both frequencies because Sample ignores the phase for that
        // shape.
        m["Chest_Open"] = {{{Wave::Noise, 0, 0.08f, 0, 0, 0.18f},
                            {Wave::Triangle, 0.03f, 0.12f, Note(-2), Note(7), 0.35f},
                            {Wave::Sine, 0.1f, 0.18f, Note(12), Note(12), 0.25f}}};
        m["Wave_Complete"] = Arpeggio({0, 4, 7, 12}, 0.09f, 0.22f, Wave::Triangle, 0.35f);
        m["Wave_Failed"] = Arpeggio({7, 3, 0, -5}, 0.14f, 0.28f, Wave::Saw, 0.2f);
        m["Wave_Start"] = {{{Wave::Triangle, 0, 0.12f, Note(-5), Note(-5), 0.3f},
                            {Wave::Triangle, 0.13f, 0.25f, Note(2), Note(2), 0.35f}}};
        m["Boss_Round"] = {{{Wave::Saw, 0, 0.5f, Note(-24), Note(-26), 0.25f},
                            {Wave::Square, 0, 0.5f, Note(-17), Note(-19), 0.12f},
                            {Wave::Noise, 0, 0.2f, 0, 0, 0.1f}}};
        m["Enemy_Death"] = {{{Wave::Square, 0, 0.12f, Note(5), Note(-12), 0.16f}, {Wave::Noise, 0, 0.06f, 0, 0, 0.1f}}};
        m["Explosion"] = {
            {{Wave::Noise, 0, 0.45f, 0, 0, 0.45f, 0.002f}, {Wave::Sine, 0, 0.35f, Note(-30), Note(-40), 0.45f}}};
        m["Level_Up"] = Arpeggio({0, 4, 7, 12, 16, 19, 24}, 0.07f, 0.2f, Wave::Square, 0.16f);
        m["Turret_Unlock"] = Arpeggio({7, 12, 16, 19}, 0.1f, 0.35f, Wave::Triangle, 0.32f);
        m["Shop_Purchase"] = {
            {{Wave::Sine, 0, 0.08f, Note(19), Note(19), 0.3f}, {Wave::Sine, 0.07f, 0.22f, Note(24), Note(24), 0.3f}}};
        m["Message_Info"] = {{{Wave::Sine, 0, 0.12f, Note(12), Note(12), 0.25f}}};
        m["Message_Warning"] = {{{Wave::Square, 0, 0.1f, Note(-2), Note(-2), 0.14f},
                                 {Wave::Square, 0.12f, 0.14f, Note(-6), Note(-6), 0.14f}}};
        m["Message_Success"] = Arpeggio({7, 12, 19}, 0.07f, 0.18f, Wave::Sine, 0.3f);
        m["Button_Click"] = {{{Wave::Triangle, 0, 0.04f, Note(14), Note(9), 0.25f}}};
        m["Coin"] = {{{Wave::Square, 0, 0.05f, Note(23), Note(23), 0.12f},
                      {Wave::Square, 0.05f, 0.12f, Note(28), Note(28), 0.12f}}};
        m["Music_Loop"] = MusicLoop();
        return m;
    }();
    return recipes;
}

// `phase` counts whole cycles, not radians, and only its fraction matters. Noise leaves the phase
// unused and advances the caller's generator state once per sample.
float Sample(Wave shape, double phase, uint32_t& noise) {
    double f = phase - std::floor(phase);
    switch (shape) {
    case Wave::Sine:
        return float(std::sin(2 * std::numbers::pi * f));
    case Wave::Triangle:
        return float(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::Square:
        return f < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw:
        return float(2 * f - 1);
    case Wave::Noise:
        // Unsigned wrap-around serves as the modulus. The low 8 bits are dropped and the remaining
        // 24-bit value is scaled to the range from -1 to just below 1.
        noise = noise * 1664525u + 1013904223u;
        return float(noise >> 8) / float(1 << 23) - 1.0f;
    }
    return 0;
}

} // namespace

const std::vector<std::string>& ClipSynth::KnownClips() {
    // The names come out in the map's sorted order; the fallback blip is not among them.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, recipe] : Recipes())
            n.push_back(name);
        return n;
    }();
    return names;
}

bool ClipSynth::HasRecipe(const std::string& id) {
    return Recipes().contains(id);
}

PcmClip ClipSynth::Make(const std::string& id, float pitch, int sampleRate) {
    static const Recipe blip{{{Wave::Sine, 0, 0.06f, Note(7), Note(7), 0.2f}}};
    auto it = Recipes().find(id);
    const Recipe& recipe = it != Recipes().end() ? it->second : blip;
    // Times are divided by the pitch, so the lower bound keeps those divisions finite and limits a
    // clip to four times its written length.
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    // Chooses a straight-line decay in the envelope below instead of the steeper 1.6 power:
    // halfway through a voice the level is 0.5 rather than about 0.33.
    bool loop = id == "Music_Loop";

    float length = 0;
    for (const Voice& v : recipe.Voices)
        length = std::max(length, v.Start + v.Length);
    length /= pitch;
    PcmClip clip;
    clip.SampleRate = sampleRate;
    std::vector<float> mix(size_t(std::ceil(length * float(sampleRate))) + 1, 0.0f);
    // The fixed seed restarts the noise for each clip, so equal arguments give equal samples.
    uint32_t noise = 0x1234567u;
    for (const Voice& v : recipe.Voices) {
        double start = v.Start / pitch, duration = v.Length / pitch, attack = v.Attack / pitch;
        size_t first = size_t(start * sampleRate);
        size_t count = size_t(duration * sampleRate);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            double t = double(i) / sampleRate;
            double u = t / duration;
            double freq = (v.From + (v.To - v.From) * u) * pitch;
            // Summing the frequency sample by sample keeps the wave continuous while a tone
            // glides; multiplying the current frequency by the time would bend the glide.
            phase += freq / sampleRate;
            // Quick attack, then a decay that reaches silence at the end, so no clip clicks.
            double envelope = t < attack ? t / attack : std::pow(1 - u, loop ? 1.0 : 1.6);
            // Overlapping voices simply add, so the sum may pass 1 here and is only limited in the
            // conversion below.
            mix[first + i] += float(envelope) * v.Volume * Sample(v.Shape, phase, noise);
        }
    }
    clip.Samples.resize(mix.size());
    // Full scale is 30000, a little under the 16-bit limit of 32767, and the clamp comes before
    // the cast so that loud sums flatten instead of overflowing.
    for (size_t i = 0; i < mix.size(); ++i)
        clip.Samples[i] = int16_t(std::clamp(mix[i], -1.0f, 1.0f) * 30000.0f);
    return clip;
}

} // namespace quorrel
