#pragma once
// The audio back end of headless runs and tests: it writes down every call, in order, and plays
// nothing. It keeps the most recent kMaxCalls calls (a long session does not grow it without end)
// and counts them all.
//
//   auto* rec = platform::Audio::Recorder();
//   platform::Audio::PlaySound("SFX_Move");
//   rec->Count(platform::AudioCallKind::PlaySound, "SFX_Move");   // 1
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"

namespace platform {

enum class AudioCallKind {
    PlaySound,
    StopSound,
    StopAllSounds,
    PlayMusic,
    StopMusic,
    SetCategoryVolume,
    PauseCategory,
    ResumeCategory
};

const char* AudioCallKindName(AudioCallKind kind);

struct AudioCall {
    AudioCallKind kind = AudioCallKind::PlaySound;
    std::string name;      // sound id or music name
    std::string category;  // the sound's, the music's ("BGM") or the category called
    float volume = 0.0f;   // the call's volume (plays, SetCategoryVolume)
    float delay = 0.0f;
    float startTime = 0.0f;
    float fade = 0.0f;  // StopMusic, PauseCategory, ResumeCategory
};

class AudioRecorder : public AudioBackend {
public:
    static constexpr std::size_t kMaxCalls = 4096;

    std::string_view Name() const override { return "recorder"; }
    void PlaySound(const std::string& id, const std::string& category, float volume, float delay,
                   float startTime) override;
    void StopSound(const std::string& id) override;
    void StopAllSounds() override;
    void PlayMusic(const std::string& name, float volume, float delay, float startTime) override;
    void StopMusic(float fadeOut) override;
    void SetCategoryVolume(const std::string& category, float volume) override;
    void PauseCategory(const std::string& category, float fadeOut) override;
    void ResumeCategory(const std::string& category, float fadeIn) override;

    const std::deque<AudioCall>& Calls() const { return calls_; }
    // Every call since the start or the last Clear, also those no longer kept.
    std::size_t TotalCalls() const { return total_; }
    // Kept calls of that kind (and name, when one is given).
    std::size_t Count(AudioCallKind kind, std::string_view name = {}) const;
    // The ids of the kept PlaySound calls, in order.
    std::vector<std::string> SoundsPlayed() const;
    const AudioCall* Last() const { return calls_.empty() ? nullptr : &calls_.back(); }
    void Clear();

private:
    void Add(AudioCall call);

    std::deque<AudioCall> calls_;
    std::size_t total_ = 0;
};

}  // namespace platform
