#include "platform/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Bell, Square };

// A note of the equal-tempered scale: 69 is A4 (440 Hz).
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::uint32_t Hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

class Buffer {
public:
    explicit Buffer(double seconds) : data_(static_cast<std::size_t>(seconds * Pcm::kSampleRate) + 1, 0.0) {}

    // A tone from start for duration seconds, gliding from f0 to f1, with a short attack and an
    // exponential decay (decay: seconds to fall to about a third).
    void Tone(double start, double duration, double f0, double f1, double amp, Wave wave, double decay,
              double attack = 0.004) {
        const int rate = Pcm::kSampleRate;
        const auto first = static_cast<std::size_t>(std::max(0.0, start) * rate);
        const auto count = static_cast<std::size_t>(duration * rate);
        double phase = 0.0;
        for (std::size_t i = 0; i < count && first + i < data_.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double f = f0 + (f1 - f0) * (t / duration);
            phase += f / rate;
            const double p = phase - std::floor(phase);
            double v = 0.0;
            switch (wave) {
                case Wave::Sine: v = std::sin(2 * kPi * p); break;
                case Wave::Triangle: v = 1.0 - 4.0 * std::fabs(p - 0.5); break;
                case Wave::Bell: v = std::sin(2 * kPi * p) + 0.35 * std::sin(4 * kPi * p) + 0.12 * std::sin(6 * kPi * p); break;
                case Wave::Square: v = (p < 0.5 ? 0.6 : -0.6) + 0.4 * std::sin(2 * kPi * p); break;
            }
            double env = std::exp(-t / decay);
            if (t < attack) env *= t / attack;
            // A short release so that no note ends with a click.
            const double left = duration - t;
            if (left < 0.01) env *= left / 0.01;
            data_[first + i] += amp * env * v;
        }
    }

    Pcm Finish(double peak = 0.7) const {
        Pcm pcm;
        double max = 1e-9;
        for (double v : data_) max = std::max(max, std::fabs(v));
        const double gain = max > peak ? peak / max : 1.0;
        pcm.samples.reserve(data_.size());
        for (double v : data_)
            pcm.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767.0)));
        return pcm;
    }

private:
    std::vector<double> data_;
};

struct Tune {
    int root;         // midi note of the key
    bool minor;
    double bpm;
    std::uint32_t seed;
};

// The ids and names with a sound or tune of their own below.
constexpr std::string_view kOwnSounds[] = {"SFX_Move",      "SFX_Exit",          "SFX_Coin",          "SFX_SpinClick",
                                           "SFX_SpinReward", "SFX_UI_HintAppear", "SFX_UI_HintCollect"};
constexpr std::string_view kOwnTunes[] = {"bgm_level", "bgm_theme", "bgm_hard", "bgm_daily"};

Tune TuneFor(std::string_view name) {
    const std::uint32_t h = Hash(name);
    if (name == "bgm_level") return {60, false, 100, h};
    if (name == "bgm_theme") return {65, false, 112, h};
    if (name == "bgm_hard") return {57, true, 120, h};
    if (name == "bgm_daily") return {67, false, 96, h};
    return {55 + static_cast<int>(h % 12), (h >> 4) % 3 == 0, 90.0 + static_cast<double>((h >> 8) % 40), h};
}

}  // namespace

int Pcm::Peak() const {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

bool HasOwnSynthesisedSound(std::string_view id) {
    return std::find(std::begin(kOwnSounds), std::end(kOwnSounds), id) != std::end(kOwnSounds);
}

bool HasOwnSynthesisedMusic(std::string_view name) {
    return std::find(std::begin(kOwnTunes), std::end(kOwnTunes), name) != std::end(kOwnTunes);
}

Pcm SynthesiseSound(std::string_view id) {
    if (id == "SFX_Move") {
        Buffer b(0.09);
        b.Tone(0, 0.09, 520, 360, 0.8, Wave::Sine, 0.025);
        b.Tone(0, 0.02, 1800, 1200, 0.15, Wave::Triangle, 0.005);
        return b.Finish(0.6);
    }
    if (id == "SFX_Exit") {
        Buffer b(0.75);
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) b.Tone(i * 0.08, 0.75 - i * 0.08, Midi(notes[i]), Midi(notes[i]), 0.5, Wave::Bell, 0.18);
        return b.Finish();
    }
    if (id == "SFX_Coin") {
        Buffer b(0.4);
        b.Tone(0, 0.07, Midi(83), Midi(83), 0.5, Wave::Square, 0.05);
        b.Tone(0.07, 0.33, Midi(88), Midi(88), 0.5, Wave::Square, 0.1);
        return b.Finish(0.5);
    }
    if (id == "SFX_SpinClick") {
        Buffer b(0.035);
        b.Tone(0, 0.035, 1500, 1100, 0.8, Wave::Triangle, 0.008);
        return b.Finish(0.5);
    }
    if (id == "SFX_SpinReward") {
        Buffer b(0.9);
        for (int n : {72, 76, 79}) b.Tone(0, 0.9, Midi(n), Midi(n), 0.35, Wave::Bell, 0.35, 0.03);
        for (int i = 0; i < 5; ++i) b.Tone(0.1 + i * 0.07, 0.2, Midi(91 + i * 2), Midi(91 + i * 2), 0.12, Wave::Sine, 0.06);
        return b.Finish();
    }
    if (id == "SFX_UI_HintAppear") {
        Buffer b(0.18);
        b.Tone(0, 0.18, 400, 900, 0.7, Wave::Sine, 0.09, 0.01);
        return b.Finish(0.55);
    }
    if (id == "SFX_UI_HintCollect") {
        Buffer b(0.3);
        b.Tone(0, 0.12, Midi(91), Midi(91), 0.5, Wave::Bell, 0.06);
        b.Tone(0.08, 0.22, Midi(96), Midi(96), 0.5, Wave::Bell, 0.08);
        return b.Finish(0.55);
    }
    // Any other id: two notes of a pentatonic scale chosen by the id.
    static const int kPentatonic[] = {0, 2, 4, 7, 9};
    const std::uint32_t h = Hash(id);
    const int a = 72 + kPentatonic[h % 5] + 12 * static_cast<int>((h >> 3) % 2);
    const int c = a + kPentatonic[(h >> 5) % 5] + 3;
    Buffer b(0.3);
    b.Tone(0, 0.12, Midi(a), Midi(a), 0.5, Wave::Bell, 0.06);
    b.Tone(0.09, 0.21, Midi(c), Midi(c), 0.45, Wave::Bell, 0.08);
    return b.Finish(0.55);
}

Pcm SynthesiseMusic(std::string_view name) {
    const Tune tune = TuneFor(name);
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    static const int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = tune.minor ? kMinor : kMajor;
    auto degree = [&](int d) {  // scale degree (may be negative or past an octave) to a midi note
        const int octave = (d >= 0 ? d / 7 : (d - 6) / 7);
        return tune.root + 12 * octave + scale[((d % 7) + 7) % 7];
    };
    const double beat = 60.0 / tune.bpm;
    const int bars = 4;
    const double length = bars * 4 * beat;
    Buffer b(length);
    // Chords per bar: I, vi (VI), IV (iv), V.
    const int chordRoots[] = {0, 5, 3, 4};
    std::uint32_t r = tune.seed | 1u;
    auto next = [&r] {
        r ^= r << 13;
        r ^= r >> 17;
        r ^= r << 5;
        return r;
    };
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = chordRoots[bar];
        const double barStart = bar * 4 * beat;
        // Bass: root on beats 1 and 3, fifth on 2 and 4.
        for (int q = 0; q < 4; ++q) {
            const int note = degree(chord + (q % 2 ? 4 : 0)) - 24;
            b.Tone(barStart + q * beat, beat * 0.9, Midi(note), Midi(note), 0.30, Wave::Triangle, beat * 0.6);
        }
        // Pad: the chord's three notes, soft.
        for (int k = 0; k < 3; ++k) {
            const int note = degree(chord + 2 * k) - 12;
            b.Tone(barStart, 4 * beat * 0.98, Midi(note), Midi(note), 0.07, Wave::Sine, 4 * beat, 0.2);
        }
        // Melody: eighth notes walking over the chord, some rests.
        int d = chord + 7;
        for (int e = 0; e < 8; ++e) {
            const std::uint32_t x = next();
            if (e % 2 == 1 && x % 4 == 0) continue;
            d += static_cast<int>(x % 5) - 2;
            d = std::clamp(d, chord + 4, chord + 11);
            const int note = degree(d);
            b.Tone(barStart + e * beat / 2, beat / 2 * 0.9, Midi(note), Midi(note), 0.22, Wave::Bell, beat * 0.35);
        }
    }
    return b.Finish(0.6);
}

std::vector<std::uint8_t> ToWav(const Pcm& pcm) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto put = [&out](const char* s) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(s[i]));
    };
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put("RIFF");
    u32(36 + dataBytes);
    put("WAVE");
    put("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(pcm.sampleRate));
    u32(static_cast<std::uint32_t>(pcm.sampleRate) * 2);
    u16(2);
    u16(16);
    put("data");
    u32(dataBytes);
    for (std::int16_t s : pcm.samples) u16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace platform
