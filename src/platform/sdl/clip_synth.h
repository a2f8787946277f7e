#pragma once
// The game's sounds, made in code from a few parameters per sound id: tones, sweeps, noise bursts and short
// melodies, mixed into 16-bit mono samples. Every id the game plays has a recipe; an unknown id gets a soft blip.
#include <cstdint>
#include <string>
#include <vector>

namespace quorrel {

struct PcmClip {
    int SampleRate = 44100;
    std::vector<int16_t> Samples;
    double Seconds() const { return SampleRate > 0 ? double(Samples.size()) / SampleRate : 0; }
};

class ClipSynth {
public:
    // Every sound id with a recipe of its own.
    static const std::vector<std::string>& KnownClips();
    static bool HasRecipe(const std::string& id);
    // The clip of `id` at `pitch` (1 is the recipe's own; 2 an octave up and half as long).
    static PcmClip Make(const std::string& id, float pitch = 1, int sampleRate = 44100);
};

} // namespace quorrel
