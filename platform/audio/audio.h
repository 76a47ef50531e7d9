#pragma once
// Sound for the game: sounds by id, music by name, and volume and pause per category. Music
// plays in the category "BGM"; sounds play in "SFX" unless their id was given another category.
//
//   platform::Audio::PlaySound("SFX_Move");
//   platform::Audio::PlayMusic("bgm_level");
//   platform::Audio::SetCategoryVolume("BGM", 0);      // music muted, still running
//   platform::Audio::PauseCategory("BGM", 0.1f);       // fades out over 0.1 s, then pauses
//   platform::Audio::ResumeCategory("BGM", 3.0f);      // resumes and fades in over 3 s
//
// What actually makes the sound is a back end. Headless runs and tests use the AudioRecorder
// (audio_recorder.h), which writes down every call; the desktop asks for SDL_mixer with
// StartDesktopAudio() and falls back to the recorder when there is no audio device.
//
// Values from callers are made safe rather than refused: volumes are clamped to 0..1 (NaN counts
// as 0), negative or NaN delays, start times and fades count as 0, and a call with an empty id,
// name or category is logged as a warning and ignored. Delays and fades run on unscaled time,
// advanced in the engine's tweens phase. A sound or music started while its category is paused
// starts paused and is heard once the category resumes. Everything runs on the main thread.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kMusicCategory = "BGM";
inline constexpr std::string_view kSoundCategory = "SFX";

// What makes the sound. Values reach it already made safe (see above); the category state
// (volume, paused) is given to it as it changes and again, whole, when it becomes the back end.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;

    virtual void PlaySound(const std::string& id, const std::string& category, float volume, float delay,
                           float startTime) = 0;
    virtual void StopSound(const std::string& id) = 0;
    virtual void StopAllSounds() = 0;
    virtual void PlayMusic(const std::string& name, float volume, float delay, float startTime) = 0;
    virtual void StopMusic(float fadeOut) = 0;
    virtual void SetCategoryVolume(const std::string& category, float volume) = 0;
    virtual void PauseCategory(const std::string& category, float fadeOut) = 0;
    virtual void ResumeCategory(const std::string& category, float fadeIn) = 0;
    // Once a frame, with the frame's unscaled time.
    virtual void Update(float unscaledDelta) {}
};

class AudioRecorder;

class Audio {
public:
    // Plays a sound once; volume is the sound's own share, multiplied by its category's volume.
    static void PlaySound(std::string_view id, float volume = 1.0f, float delay = 0.0f, float startTime = 0.0f);
    // Stops every playing and pending play of the sound.
    static void StopSound(std::string_view id);
    static void StopAllSounds();

    // Replaces the music (looped) with this one.
    static void PlayMusic(std::string_view name, float volume = 1.0f, float delay = 0.0f, float startTime = 0.0f);
    static void StopMusic(float fadeOut = 0.0f);
    // The music asked for last, empty after StopMusic.
    static const std::string& CurrentMusic();

    // 1 until set.
    static void SetCategoryVolume(std::string_view category, float volume);
    static float CategoryVolume(std::string_view category);
    static void PauseCategory(std::string_view category, float fadeOut = 0.0f);
    static void ResumeCategory(std::string_view category, float fadeIn = 0.0f);
    static bool IsCategoryPaused(std::string_view category);

    // The category of a sound id ("SFX" unless set).
    static void SetSoundCategory(std::string_view id, std::string_view category);
    static std::string SoundCategory(std::string_view id);

    // The back end; a recorder until another is set.
    static AudioBackend& Backend();
    // Makes a back end current (null: a fresh recorder) and hands it the category state.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    // The current back end when it is a recorder, else null.
    static AudioRecorder* Recorder();
    // Opens SDL_mixer on the default audio device. Without one (or when SDL_mixer fails) the
    // recorder stays, with one info line in the log; returns whether the mixer is in use.
    static bool StartDesktopAudio();

    // Advances delays and fades; the engine calls it in the tweens phase.
    static void Update(float unscaledDelta);

    // Back to the start: a fresh recorder, every category at volume 1 and playing, no music, no
    // sound categories set. For tests.
    static void Reset();
};

}  // namespace platform
