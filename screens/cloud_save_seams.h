#pragma once
// What the cloud popups need from the game manager: the save and the load of the progress,
// each behind the network and sign-in check. The game manager installs the real one; the quiet
// default does nothing, so the popups build and test on their own.
//
//   ScopedScreensSeam<CloudSaveServices> guard(fake);   // tests
//
// Main thread only.
#include <memory>

class CloudSaveServices {
public:
    virtual ~CloudSaveServices() = default;

    virtual void SaveData() {}
    virtual void LoadData() {}

    static std::shared_ptr<CloudSaveServices> Current();
    static bool IsInstalled();
    static std::shared_ptr<CloudSaveServices> Install(std::shared_ptr<CloudSaveServices> impl);
};
