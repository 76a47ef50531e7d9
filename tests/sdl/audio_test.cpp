// Sounds, music and categories: the facade, the recorder, the fades, SDL_mixer on the dummy
// audio driver and the synthesised sounds.
#include <cmath>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/audio/audio_recorder.h"
#include "platform/audio/category_fade.h"
#include "platform/audio/mixer_audio.h"
#include "platform/audio/sound_synth.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

using platform::Audio;
using platform::AudioCallKind;

class AudioTest : public ::testing::Test {
protected:
    AudioTest() { Audio::Reset(); }
    ~AudioTest() override { Audio::Reset(); }
    platform::AudioRecorder& Rec() { return *Audio::Recorder(); }
};

TEST_F(AudioTest, TheRecorderWritesDownEveryCallInOrder) {
    Audio::PlaySound("SFX_Move");
    Audio::PlaySound("SFX_Coin", 0.5f, 0.2f, 0.1f);
    Audio::PlayMusic("bgm_level");
    Audio::SetCategoryVolume("BGM", 0);
    Audio::PauseCategory("BGM", 0.1f);
    Audio::ResumeCategory("BGM", 3.0f);
    Audio::StopSound("SFX_Coin");
    Audio::StopMusic(0.5f);
    const auto& calls = Rec().Calls();
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].kind, AudioCallKind::PlaySound);
    EXPECT_EQ(calls[0].name, "SFX_Move");
    EXPECT_EQ(calls[0].category, "SFX");
    EXPECT_EQ(calls[0].volume, 1.0f);
    EXPECT_EQ(calls[1].volume, 0.5f);
    EXPECT_EQ(calls[1].delay, 0.2f);
    EXPECT_EQ(calls[1].startTime, 0.1f);
    EXPECT_EQ(calls[2].kind, AudioCallKind::PlayMusic);
    EXPECT_EQ(calls[2].category, "BGM");
    EXPECT_EQ(calls[3].kind, AudioCallKind::SetCategoryVolume);
    EXPECT_EQ(calls[3].volume, 0.0f);
    EXPECT_EQ(calls[4].fade, 0.1f);
    EXPECT_EQ(calls[5].kind, AudioCallKind::ResumeCategory);
    EXPECT_EQ(calls[5].fade, 3.0f);
    EXPECT_EQ(calls[6].kind, AudioCallKind::StopSound);
    EXPECT_EQ(calls[7].fade, 0.5f);
    EXPECT_EQ(Rec().Count(AudioCallKind::PlaySound), 2u);
    EXPECT_EQ(Rec().Count(AudioCallKind::PlaySound, "SFX_Move"), 1u);
    EXPECT_EQ(Rec().SoundsPlayed(), (std::vector<std::string>{"SFX_Move", "SFX_Coin"}));
}

TEST_F(AudioTest, KeepsTheCategoryStateAndTheMusic) {
    EXPECT_EQ(Audio::CategoryVolume("BGM"), 1.0f);
    EXPECT_EQ(Audio::CategoryVolume("SFX"), 1.0f);
    Audio::SetCategoryVolume("SFX", 0);
    EXPECT_EQ(Audio::CategoryVolume("SFX"), 0.0f);
    EXPECT_EQ(Audio::CategoryVolume("BGM"), 1.0f);
    Audio::PauseCategory("BGM", 0.1f);
    EXPECT_TRUE(Audio::IsCategoryPaused("BGM"));
    Audio::ResumeCategory("BGM", 0.1f);
    EXPECT_FALSE(Audio::IsCategoryPaused("BGM"));
    Audio::PlayMusic("bgm_theme");
    EXPECT_EQ(Audio::CurrentMusic(), "bgm_theme");
    Audio::StopMusic();
    EXPECT_EQ(Audio::CurrentMusic(), "");
    Audio::SetSoundCategory("SFX_Jingle", "BGM");
    Audio::PlaySound("SFX_Jingle");
    EXPECT_EQ(Rec().Last()->category, "BGM");
}

// Values from callers are made safe; empty names are logged and ignored.
TEST_F(AudioTest, UnsafeValuesAreMadeSafe) {
    platform::LogCapture log;
    Audio::PlaySound("A", 2.0f, -1.0f, std::nanf(""));
    Audio::PlaySound("B", std::nanf(""), std::numeric_limits<float>::infinity(), -3.0f);
    Audio::SetCategoryVolume("SFX", -0.5f);
    Audio::PauseCategory("BGM", std::nanf(""));
    Audio::PlaySound("");
    Audio::PlayMusic("");
    Audio::SetCategoryVolume("", 1);
    const auto& c = Rec().Calls();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].volume, 1.0f);
    EXPECT_EQ(c[0].delay, 0.0f);
    EXPECT_EQ(c[0].startTime, 0.0f);
    EXPECT_EQ(c[1].volume, 0.0f);
    EXPECT_EQ(c[1].delay, 0.0f);
    EXPECT_EQ(c[1].startTime, 0.0f);
    EXPECT_EQ(c[2].volume, 0.0f);
    EXPECT_EQ(c[3].fade, 0.0f);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 3u);
}

TEST_F(AudioTest, TheRecorderKeepsTheMostRecentCalls) {
    for (std::size_t i = 0; i < platform::AudioRecorder::kMaxCalls + 10; ++i) Audio::PlaySound("SFX_Move");
    EXPECT_EQ(Rec().Calls().size(), platform::AudioRecorder::kMaxCalls);
    EXPECT_EQ(Rec().TotalCalls(), platform::AudioRecorder::kMaxCalls + 10);
}

// A new back end is handed the state the game set before it came.
TEST_F(AudioTest, ANewBackEndGetsTheCategoryStateAndTheMusic) {
    Audio::SetCategoryVolume("BGM", 0.0f);
    Audio::PauseCategory("SFX", 1.0f);
    Audio::PlayMusic("bgm_level", 0.8f);
    Audio::SetBackend(std::make_unique<platform::AudioRecorder>());
    const auto& c = Rec().Calls();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, AudioCallKind::SetCategoryVolume);
    EXPECT_EQ(c[0].category, "BGM");
    EXPECT_EQ(c[1].kind, AudioCallKind::PauseCategory);
    EXPECT_EQ(c[1].category, "SFX");
    EXPECT_EQ(c[2].kind, AudioCallKind::PlayMusic);
    EXPECT_EQ(c[2].volume, 0.8f);
}

TEST(CategoryFade, FadesOutPausesAndFadesBackIn) {
    platform::CategoryFade f;
    EXPECT_FALSE(f.Pause(0.2f));
    EXPECT_FALSE(f.Update(0.1f));
    EXPECT_NEAR(f.Factor(), 0.5f, 1e-6);
    EXPECT_FALSE(f.Paused());
    EXPECT_TRUE(f.Update(0.15f));  // the fade ends: pause the voices now
    EXPECT_TRUE(f.Paused());
    EXPECT_EQ(f.Factor(), 0.0f);
    EXPECT_FALSE(f.Update(1.0f));  // only once
    EXPECT_FALSE(f.Pause(0.2f));   // already paused
    EXPECT_TRUE(f.Resume(2.0f));   // resume the voices now, silent
    EXPECT_EQ(f.Factor(), 0.0f);
    f.Update(1.0f);
    EXPECT_NEAR(f.Factor(), 0.5f, 1e-6);
    f.Update(5.0f);
    EXPECT_EQ(f.Factor(), 1.0f);
    EXPECT_EQ(f.GetState(), platform::CategoryFade::State::Playing);
    EXPECT_FALSE(f.Resume(1.0f));
}

TEST(CategoryFade, TurnsBackMidFadeAndPausesAtOnceWithoutAFade) {
    platform::CategoryFade f;
    f.Pause(1.0f);
    f.Update(0.4f);
    EXPECT_FALSE(f.Resume(1.0f));  // never paused: nothing to resume
    f.Update(0.2f);
    EXPECT_NEAR(f.Factor(), 0.8f, 1e-6);
    EXPECT_TRUE(f.Pause(0.0f));
    EXPECT_TRUE(f.Paused());
    EXPECT_TRUE(f.Resume(0.0f));
    EXPECT_EQ(f.Factor(), 1.0f);
}

// SDL_mixer on SDL's dummy audio driver: nothing is heard, everything else is real.
class MixerTest : public AudioTest {
protected:
    void SetUp() override {
        std::string error;
        mixer = platform::MixerAudio::Open(&error);
        ASSERT_NE(mixer, nullptr) << error;
    }
    std::unique_ptr<platform::MixerAudio> mixer;
};

TEST_F(MixerTest, PlaysAndStopsSynthesisedSounds) {
    mixer->PlaySound("SFX_SpinReward", "SFX", 0.5f, 0, 0);
    EXPECT_TRUE(mixer->IsSoundPlaying("SFX_SpinReward"));
    EXPECT_FLOAT_EQ(mixer->SoundGain("SFX_SpinReward"), 0.5f);
    mixer->SetCategoryVolume("SFX", 0.5f);
    EXPECT_FLOAT_EQ(mixer->SoundGain("SFX_SpinReward"), 0.25f);
    mixer->StopSound("SFX_SpinReward");
    EXPECT_FALSE(mixer->IsSoundPlaying("SFX_SpinReward"));
    EXPECT_EQ(mixer->SoundGain("SFX_SpinReward"), -1.0f);
    // Starting after its end: nothing plays. A name leaving the audio folder is just a name.
    mixer->PlaySound("SFX_Move", "SFX", 1, 0, 10.0f);
    EXPECT_FALSE(mixer->IsSoundPlaying("SFX_Move"));
    mixer->PlaySound("../../etc/passwd", "SFX", 1, 0, 0);
    EXPECT_TRUE(mixer->IsSoundPlaying("../../etc/passwd"));
    mixer->StopAllSounds();
    EXPECT_FALSE(mixer->IsSoundPlaying("../../etc/passwd"));
}

TEST_F(MixerTest, DelayedSoundsStartWhenTheirTimeComes) {
    mixer->PlaySound("SFX_SpinReward", "SFX", 1, 0.2f, 0);
    EXPECT_FALSE(mixer->IsSoundPlaying("SFX_SpinReward"));
    EXPECT_EQ(mixer->PendingSounds(), 1u);
    mixer->Update(0.1f);
    EXPECT_FALSE(mixer->IsSoundPlaying("SFX_SpinReward"));
    mixer->Update(0.15f);
    EXPECT_TRUE(mixer->IsSoundPlaying("SFX_SpinReward"));
    // Stopping a sound also drops its pending plays.
    mixer->PlaySound("SFX_Exit", "SFX", 1, 0.2f, 0);
    mixer->StopSound("SFX_Exit");
    mixer->Update(0.5f);
    EXPECT_FALSE(mixer->IsSoundPlaying("SFX_Exit"));
    EXPECT_EQ(mixer->PendingSounds(), 0u);
}

TEST_F(MixerTest, MusicFadesOutPausesAndComesBack) {
    mixer->PlayMusic("bgm_level", 1, 0, 0);
    EXPECT_EQ(mixer->MusicPlaying(), "bgm_level");
    EXPECT_FLOAT_EQ(mixer->MusicGain(), 1.0f);
    mixer->PauseCategory("BGM", 1.0f);
    mixer->Update(0.5f);
    EXPECT_NEAR(mixer->MusicGain(), 0.5f, 1e-5);
    EXPECT_FALSE(mixer->IsMusicPaused());
    mixer->Update(0.6f);
    EXPECT_TRUE(mixer->IsMusicPaused());
    // New music while the category is paused starts paused.
    mixer->PlayMusic("bgm_hard", 1, 0, 0);
    EXPECT_TRUE(mixer->IsMusicPaused());
    mixer->ResumeCategory("BGM", 0);
    EXPECT_FALSE(mixer->IsMusicPaused());
    EXPECT_FLOAT_EQ(mixer->MusicGain(), 1.0f);
    mixer->SetCategoryVolume("BGM", 0);
    EXPECT_FLOAT_EQ(mixer->MusicGain(), 0.0f);
    mixer->StopMusic(0);
    EXPECT_EQ(mixer->MusicPlaying(), "");
}

TEST_F(MixerTest, SoundsOfAPausedCategoryWaitForItsResume) {
    mixer->PlaySound("SFX_SpinReward", "SFX", 1, 0, 0);
    mixer->PauseCategory("SFX", 0);
    EXPECT_TRUE(mixer->IsSoundPaused("SFX_SpinReward"));
    mixer->PlaySound("SFX_Exit", "SFX", 1, 0, 0);
    EXPECT_TRUE(mixer->IsSoundPaused("SFX_Exit"));
    mixer->ResumeCategory("SFX", 0.5f);
    EXPECT_FALSE(mixer->IsSoundPaused("SFX_Exit"));
    EXPECT_EQ(mixer->SoundGain("SFX_Exit"), 0.0f);  // fading in
    mixer->Update(0.25f);
    EXPECT_NEAR(mixer->SoundGain("SFX_Exit"), 0.5f, 1e-5);
}

// The facade on the desktop: SDL_mixer when a device opens, else the recorder with one info line.
TEST_F(AudioTest, DesktopAudioFallsBackToTheRecorderWithoutADevice) {
    platform::LogCapture log;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool started = Audio::StartDesktopAudio();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(started);
    EXPECT_NE(Audio::Recorder(), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Info), 1u);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning) + log.Count(platform::LogLevel::Error), 0u);
    Audio::PlaySound("SFX_Move");
    EXPECT_EQ(Audio::Recorder()->Count(AudioCallKind::PlaySound), 1u);

    ASSERT_TRUE(Audio::StartDesktopAudio());
    EXPECT_EQ(Audio::Recorder(), nullptr);
    EXPECT_EQ(Audio::Backend().Name(), "SDL_mixer");
}

// The engine advances delays and fades in its frames.
TEST_F(AudioTest, TheEngineDrivesTheFades) {
    ui::UiTestEngine engine;
    ASSERT_TRUE(Audio::StartDesktopAudio());
    auto& mixer = static_cast<platform::MixerAudio&>(Audio::Backend());
    Audio::PlayMusic("bgm_daily");
    Audio::PauseCategory("BGM", 0.5f);
    engine.Steps(15);  // a quarter second
    EXPECT_NEAR(mixer.MusicGain(), 0.5f, 0.02f);
    engine.Steps(20);
    EXPECT_TRUE(mixer.IsMusicPaused());
}

TEST(SoundSynth, EveryGameSoundIsShortAudibleAndRepeatable) {
    for (const char* id : {"SFX_Move", "SFX_Exit", "SFX_Coin", "SFX_SpinClick", "SFX_SpinReward", "SFX_UI_HintAppear",
                           "SFX_UI_HintCollect", "SFX_Anything_Else"}) {
        const platform::Pcm a = platform::SynthesiseSound(id);
        EXPECT_GT(a.Seconds(), 0.02) << id;
        EXPECT_LT(a.Seconds(), 1.5) << id;
        EXPECT_GT(a.Peak(), 8000) << id;
        EXPECT_LT(a.Peak(), 32767) << id;
        EXPECT_EQ(a.samples, platform::SynthesiseSound(id).samples) << id;
    }
    EXPECT_NE(platform::SynthesiseSound("SFX_A").samples, platform::SynthesiseSound("SFX_B").samples);
}

TEST(SoundSynth, MusicIsALoopOfWholeBars) {
    const platform::Pcm m = platform::SynthesiseMusic("bgm_level");  // 100 beats a minute, 4 bars
    EXPECT_NEAR(m.Seconds(), 16 * 60.0 / 100, 0.01);
    EXPECT_GT(m.Peak(), 8000);
    // The loop joins quietly: its last and first samples are close to silence.
    EXPECT_LT(std::abs(m.samples.back()), 2000);
    EXPECT_LT(std::abs(m.samples.front()), 2000);
    EXPECT_NE(platform::SynthesiseMusic("bgm_hard").samples, m.samples);
}

TEST(SoundSynth, WavHeaderDescribesTheSamples) {
    platform::Pcm p;
    p.samples = {0, 1000, -1000};
    const auto wav = platform::ToWav(p);
    ASSERT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(wav[40], 6);
    EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);
    EXPECT_EQ(static_cast<std::int16_t>(wav[46] | (wav[47] << 8)), 1000);
}

}  // namespace
}  // namespace sdltest
