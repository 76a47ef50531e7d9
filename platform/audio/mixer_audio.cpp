#include "platform/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/sound_synth.h"
#include "platform/engine/file_system.h"
#include "platform/engine/log.h"

namespace platform {

namespace {

std::string MixError(const char* what) {
    std::string text = what;
    text += ": ";
    const char* e = Mix_GetError();
    text += (e && *e) ? e : "unknown error";
    return text;
}

// A packaged audio file for the name, when there is one.
std::optional<std::filesystem::path> AudioFile(const char* folder, const std::string& name,
                                               std::initializer_list<const char*> extensions) {
    for (const char* ext : extensions) {
        try {
            auto p = FileSystem::Confine(FileSystem::AssetsPath() / "audio" / folder, name + ext);
            if (FileSystem::FileExists(p)) return p;
        } catch (const std::exception&) {
            return std::nullopt;  // a name that leaves the folder names no file
        }
    }
    return std::nullopt;
}

int MixVolume(float gain) { return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

// Whether an audio device may be there at all. Probing a machine with neither a sound card nor a
// sound server makes the system's audio libraries print errors of their own on the console, so
// such a machine is not probed; a driver named in SDL_AUDIODRIVER is always tried.
bool MayHaveAudio() {
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;
    if (const char* p = std::getenv("PULSE_SERVER"); p && *p) return true;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::filesystem::path r = run;
        if (std::filesystem::exists(r / "pulse" / "native", ec) || std::filesystem::exists(r / "pipewire-0", ec))
            return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(std::string* error) {
    if (!MayHaveAudio()) {
        if (error) *error = "no sound card (/dev/snd) and no sound server";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("SDL audio start-up failed: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = MixError("Mix_OpenAudio");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> m(new MixerAudio());
    Mix_AllocateChannels(kChannels);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    m->frequency_ = frequency > 0 ? frequency : 44100;
    m->frameBytes_ = std::max(1, channels) * std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
    return m;
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& v : voices_)
        if (v.partial) Mix_FreeChunk(v.partial);
    voices_.clear();
    for (auto& [id, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (auto& [name, m] : music_)
        if (m.music) Mix_FreeMusic(m.music);
    music_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::HasOwnSound(const std::string& id) {
    return HasOwnSynthesisedSound(id) || AudioFile("sfx", id, {".wav", ".ogg"}).has_value();
}

bool MixerAudio::HasOwnMusic(const std::string& name) {
    return HasOwnSynthesisedMusic(name) || AudioFile("bgm", name, {".ogg", ".wav"}).has_value();
}

Mix_Chunk* MixerAudio::Chunk(const std::string& id) {
    auto it = chunks_.find(id);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (auto file = AudioFile("sfx", id, {".wav", ".ogg"})) {
        c = Mix_LoadWAV(file->string().c_str());
        if (!c) Log::Warning(MixError(("Audio: loading " + file->string()).c_str()));
    }
    if (!c) {
        const std::vector<std::uint8_t> wav = ToWav(SynthesiseSound(id));
        c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!c) Log::Warning(MixError(("Audio: synthesised sound " + id).c_str()));
    }
    chunks_.emplace(id, c);
    return c;
}

Mix_Music* MixerAudio::LoadMusic(const std::string& name) {
    auto it = music_.find(name);
    if (it != music_.end()) return it->second.music;
    Music& m = music_[name];
    if (auto file = AudioFile("bgm", name, {".ogg", ".wav"})) {
        m.music = Mix_LoadMUS(file->string().c_str());
        if (!m.music) Log::Warning(MixError(("Audio: loading " + file->string()).c_str()));
    }
    if (!m.music) {
        m.bytes = ToWav(SynthesiseMusic(name));
        m.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(m.bytes.data(), static_cast<int>(m.bytes.size())), 1);
        if (!m.music) Log::Warning(MixError(("Audio: synthesised music " + name).c_str()));
    }
    return m.music;
}

float MixerAudio::Gain(const std::string& category) const {
    float g = 1.0f;
    if (auto it = volumes_.find(category); it != volumes_.end()) g *= it->second;
    if (auto it = fades_.find(category); it != fades_.end()) g *= it->second.Factor();
    return g;
}

void MixerAudio::ApplyGains() {
    for (const Voice& v : voices_) Mix_Volume(v.channel, MixVolume(v.volume * Gain(v.category)));
    Mix_VolumeMusic(MixVolume(musicVolume_ * Gain(std::string(kMusicCategory))));
}

void MixerAudio::Forget(std::size_t i, bool halt) {
    if (halt) Mix_HaltChannel(voices_[i].channel);
    if (voices_[i].partial) Mix_FreeChunk(voices_[i].partial);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
}

void MixerAudio::ReapFinished() {
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (!Mix_Playing(voices_[i].channel)) Forget(i, false);
}

void MixerAudio::Start(const std::string& id, const std::string& category, float volume, float startTime) {
    Mix_Chunk* chunk = Chunk(id);
    if (!chunk) return;
    Mix_Chunk* partial = nullptr;
    if (startTime > 0.0f) {
        const auto offset = static_cast<Uint32>(static_cast<double>(startTime) * frequency_) * static_cast<Uint32>(frameBytes_);
        if (offset >= chunk->alen) return;  // starts after its end: nothing to hear
        partial = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
        if (!partial) return;
    }
    // A free channel, its volume set before the sound starts.
    int channel = -1;
    for (int c = 0; c < kChannels; ++c)
        if (!Mix_Playing(c)) {
            channel = c;
            break;
        }
    if (channel < 0) {
        if (partial) Mix_FreeChunk(partial);
        Log::Debug("Audio: no free channel for " + id);
        return;
    }
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].channel == channel) Forget(i, false);
    const bool paused = Fade(category).Paused();
    Mix_Volume(channel, paused ? 0 : MixVolume(volume * Gain(category)));
    if (Mix_PlayChannel(channel, partial ? partial : chunk, 0) < 0) {
        if (partial) Mix_FreeChunk(partial);
        Log::Debug(MixError(("Audio: playing " + id).c_str()));
        return;
    }
    if (paused) Mix_Pause(channel);
    voices_.push_back({channel, id, category, volume, partial});
}

void MixerAudio::StartMusic(const std::string& name, float volume, float startTime) {
    Mix_HaltMusic();
    musicName_ = name;
    musicVolume_ = volume;
    Mix_Music* m = LoadMusic(name);
    if (!m) return;
    const bool paused = Fade(std::string(kMusicCategory)).Paused();
    Mix_VolumeMusic(paused ? 0 : MixVolume(volume * Gain(std::string(kMusicCategory))));
    if (Mix_PlayMusic(m, -1) != 0) {
        Log::Warning(MixError(("Audio: playing music " + name).c_str()));
        return;
    }
    if (startTime > 0.0f) Mix_SetMusicPosition(startTime);
    if (paused) Mix_PauseMusic();
}

void MixerAudio::PlaySound(const std::string& id, const std::string& category, float volume, float delay,
                           float startTime) {
    if (delay > 0.0f) {
        pending_.push_back({id, category, volume, delay, startTime});
        return;
    }
    ReapFinished();
    Start(id, category, volume, startTime);
}

void MixerAudio::StopSound(const std::string& id) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == id; }),
                   pending_.end());
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].id == id) Forget(i, true);
}

void MixerAudio::StopAllSounds() {
    pending_.clear();
    for (std::size_t i = voices_.size(); i-- > 0;) Forget(i, true);
}

void MixerAudio::PlayMusic(const std::string& name, float volume, float delay, float startTime) {
    pendingMusic_.reset();
    if (delay > 0.0f) {
        pendingMusic_ = Pending{name, std::string(kMusicCategory), volume, delay, startTime};
        return;
    }
    StartMusic(name, volume, startTime);
}

void MixerAudio::StopMusic(float fadeOut) {
    pendingMusic_.reset();
    musicName_.clear();
    if (fadeOut > 0.0f && Mix_PlayingMusic())
        Mix_FadeOutMusic(static_cast<int>(std::lround(fadeOut * 1000.0f)));
    else
        Mix_HaltMusic();
}

void MixerAudio::SetCategoryVolume(const std::string& category, float volume) {
    volumes_[category] = volume;
    ApplyGains();
}

void MixerAudio::PauseVoices(const std::string& category, bool pause) {
    for (const Voice& v : voices_)
        if (v.category == category) pause ? Mix_Pause(v.channel) : Mix_Resume(v.channel);
    if (category == kMusicCategory) pause ? Mix_PauseMusic() : Mix_ResumeMusic();
}

void MixerAudio::PauseCategory(const std::string& category, float fadeOut) {
    if (Fade(category).Pause(fadeOut)) PauseVoices(category, true);
    ApplyGains();
}

void MixerAudio::ResumeCategory(const std::string& category, float fadeIn) {
    // Paused voices were left at no volume: they resume silent and the fade brings them in.
    if (Fade(category).Resume(fadeIn)) PauseVoices(category, false);
    ApplyGains();
}

void MixerAudio::Update(float dt) {
    for (auto& [category, fade] : fades_)
        if (fade.Update(dt)) PauseVoices(category, true);
    ReapFinished();
    if (!pending_.empty()) {
        std::vector<Pending> due;
        for (auto it = pending_.begin(); it != pending_.end();) {
            it->delay -= dt;
            if (it->delay <= 0.0f) {
                due.push_back(*it);
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        for (const Pending& p : due) Start(p.id, p.category, p.volume, p.startTime);
    }
    if (pendingMusic_) {
        pendingMusic_->delay -= dt;
        if (pendingMusic_->delay <= 0.0f) {
            const Pending p = *pendingMusic_;
            pendingMusic_.reset();
            StartMusic(p.id, p.volume, p.startTime);
        }
    }
    ApplyGains();
}

bool MixerAudio::IsSoundPlaying(const std::string& id) const {
    for (const Voice& v : voices_)
        if (v.id == id && Mix_Playing(v.channel)) return true;
    return false;
}

float MixerAudio::SoundGain(const std::string& id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return v.volume * Gain(v.category);
    return -1.0f;
}

bool MixerAudio::IsSoundPaused(const std::string& id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return Mix_Paused(v.channel) != 0;
    return false;
}

float MixerAudio::MusicGain() const { return musicVolume_ * Gain(std::string(kMusicCategory)); }

bool MixerAudio::IsMusicPaused() const { return Mix_PausedMusic() != 0; }

}  // namespace platform
