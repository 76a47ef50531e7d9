#pragma once
// The desktop's audio back end: SDL_mixer on the default audio device.
//
// Sounds come from <assets>/audio/sfx/<id>.wav (or .ogg) and music from
// <assets>/audio/bgm/<name>.ogg (or .wav); an id or name without a file is synthesised
// (sound_synth.h) the first time it plays. Each sound plays on a channel of its own (32 of
// them; a sound that finds none free is dropped); music loops. A voice's loudness is its own
// volume x its category's volume x the category's fade.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/category_fade.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

class MixerAudio : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    // There is a sound (music) of the game's own for the id (name): a packaged file or a sound
    // of the synthesiser's own; any other plays the synthesiser's generic one.
    static bool HasOwnSound(const std::string& id);
    static bool HasOwnMusic(const std::string& name);

    // Opens the device; null when there is none (the reason in *error). A machine with neither a
    // sound card nor a sound server is not probed unless SDL_AUDIODRIVER names a driver.
    static std::unique_ptr<MixerAudio> Open(std::string* error = nullptr);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    std::string_view Name() const override { return "SDL_mixer"; }
    void PlaySound(const std::string& id, const std::string& category, float volume, float delay,
                   float startTime) override;
    void StopSound(const std::string& id) override;
    void StopAllSounds() override;
    void PlayMusic(const std::string& name, float volume, float delay, float startTime) override;
    void StopMusic(float fadeOut) override;
    void SetCategoryVolume(const std::string& category, float volume) override;
    void PauseCategory(const std::string& category, float fadeOut) override;
    void ResumeCategory(const std::string& category, float fadeIn) override;
    void Update(float unscaledDelta) override;

    // What is sounding now (for tests and diagnostics).
    bool IsSoundPlaying(const std::string& id) const;
    std::size_t PendingSounds() const { return pending_.size(); }
    // The loudness 0..1 of the sound's voices (the first one), or -1 when it is not playing.
    float SoundGain(const std::string& id) const;
    bool IsSoundPaused(const std::string& id) const;
    const std::string& MusicPlaying() const { return musicName_; }
    float MusicGain() const;
    bool IsMusicPaused() const;
    std::size_t LoadedSounds() const { return chunks_.size(); }

private:
    MixerAudio() = default;
    struct Voice {
        int channel = -1;
        std::string id;
        std::string category;
        float volume = 1.0f;
        Mix_Chunk* partial = nullptr;  // a chunk that starts inside the sound (start time), owned
    };
    struct Pending {
        std::string id;
        std::string category;
        float volume;
        float delay;
        float startTime;
    };
    struct Music {
        std::vector<std::uint8_t> bytes;  // kept while SDL_mixer reads from them
        Mix_Music* music = nullptr;
    };

    Mix_Chunk* Chunk(const std::string& id);
    Mix_Music* LoadMusic(const std::string& name);
    void Start(const std::string& id, const std::string& category, float volume, float startTime);
    void StartMusic(const std::string& name, float volume, float startTime);
    void ReapFinished();
    void Forget(std::size_t voiceIndex, bool halt);
    void PauseVoices(const std::string& category, bool pause);
    float Gain(const std::string& category) const;
    void ApplyGains();
    CategoryFade& Fade(const std::string& category) { return fades_[category]; }

    int frequency_ = 0;
    int frameBytes_ = 4;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Music> music_;
    std::vector<Voice> voices_;
    std::vector<Pending> pending_;
    std::map<std::string, float> volumes_;
    std::map<std::string, CategoryFade> fades_;
    std::string musicName_;
    float musicVolume_ = 1.0f;
    std::optional<Pending> pendingMusic_;
};

}  // namespace platform
