#include "platform/audio/audio.h"

#include <cmath>
#include <map>
#include <set>

#include "platform/audio/audio_recorder.h"
#include "platform/audio/mixer_audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace platform {

namespace {

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<AudioRecorder>();
    std::map<std::string, float, std::less<>> volumes;
    std::set<std::string, std::less<>> paused;
    std::map<std::string, std::string, std::less<>> soundCategories;
    std::string music;
    float musicVolume = 1.0f;
    bool hooked = false;
};

AudioState& S() {
    static AudioState state;
    if (!state.hooked) {
        state.hooked = true;
        Engine::AddHook(FrameHook::Tweens, [] { Audio::Update(Time::UnscaledDeltaTime()); }, "audio");
    }
    return state;
}

float SafeVolume(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

float SafeTime(float t) { return (t > 0.0f && std::isfinite(t)) ? t : 0.0f; }

bool Named(std::string_view value, const char* what, const char* call) {
    if (!value.empty()) return true;
    Log::Warning(std::string("Audio::") + call + ": an empty " + what + " is ignored");
    return false;
}

}  // namespace

void Audio::PlaySound(std::string_view id, float volume, float delay, float startTime) {
    if (!Named(id, "sound id", "PlaySound")) return;
    auto& s = S();
    s.backend->PlaySound(std::string(id), SoundCategory(id), SafeVolume(volume), SafeTime(delay), SafeTime(startTime));
}

void Audio::StopSound(std::string_view id) {
    if (!Named(id, "sound id", "StopSound")) return;
    S().backend->StopSound(std::string(id));
}

void Audio::StopAllSounds() { S().backend->StopAllSounds(); }

void Audio::PlayMusic(std::string_view name, float volume, float delay, float startTime) {
    if (!Named(name, "music name", "PlayMusic")) return;
    auto& s = S();
    s.music = std::string(name);
    s.musicVolume = SafeVolume(volume);
    s.backend->PlayMusic(s.music, s.musicVolume, SafeTime(delay), SafeTime(startTime));
}

void Audio::StopMusic(float fadeOut) {
    auto& s = S();
    s.music.clear();
    s.backend->StopMusic(SafeTime(fadeOut));
}

const std::string& Audio::CurrentMusic() { return S().music; }

void Audio::SetCategoryVolume(std::string_view category, float volume) {
    if (!Named(category, "category", "SetCategoryVolume")) return;
    auto& s = S();
    const float v = SafeVolume(volume);
    s.volumes[std::string(category)] = v;
    s.backend->SetCategoryVolume(std::string(category), v);
}

float Audio::CategoryVolume(std::string_view category) {
    auto& s = S();
    auto it = s.volumes.find(category);
    return it == s.volumes.end() ? 1.0f : it->second;
}

void Audio::PauseCategory(std::string_view category, float fadeOut) {
    if (!Named(category, "category", "PauseCategory")) return;
    auto& s = S();
    s.paused.insert(std::string(category));
    s.backend->PauseCategory(std::string(category), SafeTime(fadeOut));
}

void Audio::ResumeCategory(std::string_view category, float fadeIn) {
    if (!Named(category, "category", "ResumeCategory")) return;
    auto& s = S();
    if (auto it = s.paused.find(category); it != s.paused.end()) s.paused.erase(it);
    s.backend->ResumeCategory(std::string(category), SafeTime(fadeIn));
}

bool Audio::IsCategoryPaused(std::string_view category) { return S().paused.count(category) != 0; }

void Audio::SetSoundCategory(std::string_view id, std::string_view category) {
    if (!Named(id, "sound id", "SetSoundCategory") || !Named(category, "category", "SetSoundCategory")) return;
    S().soundCategories[std::string(id)] = std::string(category);
}

std::string Audio::SoundCategory(std::string_view id) {
    auto& s = S();
    auto it = s.soundCategories.find(id);
    return it == s.soundCategories.end() ? std::string(kSoundCategory) : it->second;
}

AudioBackend& Audio::Backend() { return *S().backend; }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    auto& s = S();
    s.backend = backend ? std::move(backend) : std::make_unique<AudioRecorder>();
    for (const auto& [category, volume] : s.volumes) s.backend->SetCategoryVolume(category, volume);
    for (const auto& category : s.paused) s.backend->PauseCategory(category, 0.0f);
    if (!s.music.empty()) s.backend->PlayMusic(s.music, s.musicVolume, 0.0f, 0.0f);
}

AudioRecorder* Audio::Recorder() { return dynamic_cast<AudioRecorder*>(S().backend.get()); }

bool Audio::StartDesktopAudio() {
    std::string error;
    std::unique_ptr<MixerAudio> mixer = MixerAudio::Open(&error);
    if (!mixer) {
        Log::Info("Audio: no audio device (" + error + "); sounds are recorded, not played");
        return false;
    }
    Log::Info("Audio: playing through SDL_mixer");
    SetBackend(std::move(mixer));
    return true;
}

void Audio::Update(float unscaledDelta) { S().backend->Update(SafeTime(unscaledDelta)); }

void Audio::Reset() {
    auto& s = S();
    s.backend = std::make_unique<AudioRecorder>();
    s.volumes.clear();
    s.paused.clear();
    s.soundCategories.clear();
    s.music.clear();
    s.musicVolume = 1.0f;
}

}  // namespace platform
