#include "services/sound_trigger_play.h"

#include "platform/audio/audio.h"
#include "platform/layout/component_registry.h"

void SoundTriggerPlay::Play() { platform::Audio::PlaySound(audioID, volume, delay, startTime); }

void SoundTriggerPlay::RegisterComponent() {
    using platform::layout::ComponentRegistry;
    using platform::layout::PropertyReader;
    if (ComponentRegistry::Has("SoundTriggerPlay")) return;
    ComponentRegistry::Register<SoundTriggerPlay>("SoundTriggerPlay", [](PropertyReader& r) {
        const std::string id = r.String("audioID");
        const float volume = r.Float("volume", 1.0f, 0.0f);
        const float delay = r.Float("delay", 0.0f, 0.0f);
        const float startTime = r.Float("startTime", 0.0f, 0.0f);
        return [=](SoundTriggerPlay& s, const platform::layout::InstanceContext&) {
            s.audioID = id;
            s.volume = volume;
            s.delay = delay;
            s.startTime = startTime;
        };
    });
}
