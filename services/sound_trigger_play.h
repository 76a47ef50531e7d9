#pragma once
// Plays one sound, set in the layout, whenever Play is triggered (a button, an animation event).
//
//   {"type": "SoundTriggerPlay", "audioID": "SFX_Button", "volume": 0.8, "delay": 0, "startTime": 0}
//
// RegisterComponent adds the type to the layout component registry (safe to call again):
// "audioID" (text), "volume" (0 or more, default 1), "delay" and "startTime" (seconds, 0 or
// more, default 0).
#include <string>

#include "platform/engine/component.h"

class SoundTriggerPlay : public platform::Component {
public:
    std::string audioID;
    float volume = 1.0f;
    float delay = 0.0f;
    float startTime = 0.0f;

    void Play();

    static void RegisterComponent();
};
