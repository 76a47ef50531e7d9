#pragma once
// Synthesised sounds and music, for a game that ships no audio files: short tones, clicks and
// chimes for the sound ids the game plays, a generic blip (pitched by the id) for any other id,
// and a looping tune per music name. Deterministic: the same name gives the same samples.
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct Pcm {
    static constexpr int kSampleRate = 22050;
    int sampleRate = kSampleRate;
    std::vector<std::int16_t> samples;  // mono

    double Seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
    // The largest absolute sample.
    int Peak() const;
};

Pcm SynthesiseSound(std::string_view id);
// A loop of a few bars; its end joins its start.
Pcm SynthesiseMusic(std::string_view name);
// The synthesiser has a sound (a tune) of its own for the id (the name), rather than the
// generic one every other id (name) gets.
bool HasOwnSynthesisedSound(std::string_view id);
bool HasOwnSynthesisedMusic(std::string_view name);
// A whole RIFF/WAVE file (16-bit PCM, mono) in memory.
std::vector<std::uint8_t> ToWav(const Pcm& pcm);

}  // namespace platform
