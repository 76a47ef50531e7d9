#pragma once
// Setter components of the one-way binding: a setter placed on a node looks up the provider
// named by dataTypeKey in the current data context (foundation/binding/data_context.h), shows
// its value and follows its changes.
//
// Lifecycle:
//   created   dataType = dataTypeKey. Without a current context the setter waits (below);
//             otherwise it looks the provider up and runs OnAwake once.
//   enabled   with a provider: subscribes, and pushes the current value as
//             OnValueChanged(value, none) (every enable pushes again); without one, waits.
//   waiting   the routine "DoWaitDataContextReady": at the end of the frame it looks the
//             provider up again, runs OnAwake once (when a context was there to look in) and
//             does the enable step; a key without a provider (or no context at all yet) thus
//             retries at the end of every frame. One wait at a time.
//   disabled  unless keepLiveOnDisabled: stops the wait and unsubscribes. A setter kept live
//             stays subscribed while disabled; enabling it again subscribes the same handler,
//             which the provider folds into the one entry.
//   destroyed unsubscribes from the provider and removes every listener of onChanged.
//
// DataSetter<T> converts each new value to T: a T is taken as it is, anything else through
// ReflectionUtil::GetValue<T>; a value that does not convert logs the warning
// "[KORVO::DataSetter<T>] OnValueChanged:: Couldn't convert new value '{value}' to type '{T}',
// using default value: {reason}" and applies T{}. Then the typed OnValueChanged(T) runs and
// onChanged is raised (without arguments) after every applied value.
#include <memory>
#include <string>

#include "foundation/binding/data_context.h"
#include "foundation/binding/reflection_util.h"
#include "foundation/relays/relay.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"

namespace Korvo {

template <class T = void>
class DataSetter;

template <>
class DataSetter<void> : public platform::Component {
public:
    // Scene settings.
    std::string dataTypeKey;
    bool keepLiveOnDisabled = false;

    const std::string& dataType() const { return dataType_; }
    const std::shared_ptr<IDataProvider<>>& data() const { return data_; }
    bool isDataInitialized() const { return isDataInitialized_; }
    bool isAwaken() const { return isAwaken_; }
    // A wait for the provider is running.
    bool IsWaiting() const { return taskWaitDataContextReady.IsRunning(); }

    // Raised after every value a typed setter has applied.
    Relays::RelayLink<>& onChanged() { return _onChanged.link(); }

    static constexpr const char* kWaitRoutineName = "DoWaitDataContextReady";

protected:
    virtual void OnAwake() {}
    virtual void OnValueChanged(const BoxedValue& newValue, const BoxedValue& oldValue);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Relays::Relay<> _onChanged;

private:
    void EnableStep();
    void StartWait();
    platform::Routine DoWaitDataContextReady();
    void HandleValueChanged(const BoxedValue& newValue, const BoxedValue& oldValue) { OnValueChanged(newValue, oldValue); }
    IDataProvider<>::ValueChangedDelegate Handler() { return {this, &DataSetter<void>::HandleValueChanged}; }

    std::string dataType_;
    std::shared_ptr<IDataProvider<>> data_;
    bool isDataInitialized_ = false;
    bool isAwaken_ = false;
    platform::RoutineHandle taskWaitDataContextReady;
};

template <class T>
class DataSetter : public DataSetter<void> {
protected:
    virtual void OnValueChanged(T newValue) = 0;

    void OnValueChanged(const BoxedValue& newValue, const BoxedValue& /*oldValue*/) final {
        T value{};
        if (const T* direct = newValue.TryGet<T>()) {
            value = *direct;
        } else {
            try {
                value = ReflectionUtil::GetValue<T>(newValue);
            } catch (const std::exception& e) {
                platform::Log::Warning("[KORVO::DataSetter<T>] OnValueChanged:: Couldn't convert new value '" +
                                       newValue.ToString() + "' to type '" + platform::TypeName<T>() +
                                       "', using default value: " + e.what());
                value = T{};
            }
        }
        OnValueChanged(value);
        _onChanged.Dispatch();
    }
};

}  // namespace Korvo
