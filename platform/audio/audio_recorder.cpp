#include "platform/audio/audio_recorder.h"

namespace platform {

const char* AudioCallKindName(AudioCallKind kind) {
    switch (kind) {
        case AudioCallKind::PlaySound: return "PlaySound";
        case AudioCallKind::StopSound: return "StopSound";
        case AudioCallKind::StopAllSounds: return "StopAllSounds";
        case AudioCallKind::PlayMusic: return "PlayMusic";
        case AudioCallKind::StopMusic: return "StopMusic";
        case AudioCallKind::SetCategoryVolume: return "SetCategoryVolume";
        case AudioCallKind::PauseCategory: return "PauseCategory";
        case AudioCallKind::ResumeCategory: return "ResumeCategory";
    }
    return "?";
}

void AudioRecorder::Add(AudioCall call) {
    ++total_;
    if (calls_.size() >= kMaxCalls) calls_.pop_front();
    calls_.push_back(std::move(call));
}

void AudioRecorder::PlaySound(const std::string& id, const std::string& category, float volume, float delay,
                              float startTime) {
    Add({AudioCallKind::PlaySound, id, category, volume, delay, startTime, 0.0f});
}

void AudioRecorder::StopSound(const std::string& id) { Add({AudioCallKind::StopSound, id, {}, 0, 0, 0, 0}); }

void AudioRecorder::StopAllSounds() { Add({AudioCallKind::StopAllSounds, {}, {}, 0, 0, 0, 0}); }

void AudioRecorder::PlayMusic(const std::string& name, float volume, float delay, float startTime) {
    Add({AudioCallKind::PlayMusic, name, std::string(kMusicCategory), volume, delay, startTime, 0.0f});
}

void AudioRecorder::StopMusic(float fadeOut) {
    Add({AudioCallKind::StopMusic, {}, std::string(kMusicCategory), 0, 0, 0, fadeOut});
}

void AudioRecorder::SetCategoryVolume(const std::string& category, float volume) {
    Add({AudioCallKind::SetCategoryVolume, {}, category, volume, 0, 0, 0});
}

void AudioRecorder::PauseCategory(const std::string& category, float fadeOut) {
    Add({AudioCallKind::PauseCategory, {}, category, 0, 0, 0, fadeOut});
}

void AudioRecorder::ResumeCategory(const std::string& category, float fadeIn) {
    Add({AudioCallKind::ResumeCategory, {}, category, 0, 0, 0, fadeIn});
}

std::size_t AudioRecorder::Count(AudioCallKind kind, std::string_view name) const {
    std::size_t n = 0;
    for (const auto& c : calls_)
        if (c.kind == kind && (name.empty() || c.name == name)) ++n;
    return n;
}

std::vector<std::string> AudioRecorder::SoundsPlayed() const {
    std::vector<std::string> ids;
    for (const auto& c : calls_)
        if (c.kind == AudioCallKind::PlaySound) ids.push_back(c.name);
    return ids;
}

void AudioRecorder::Clear() {
    calls_.clear();
    total_ = 0;
}

}  // namespace platform
