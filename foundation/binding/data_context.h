#pragma once
// The data context of the one-way binding: named value providers that setter components
// (foundation/binding/data_setter.h) look up by key.
//
//   class GameData : public Korvo::DataContext<GameData> {
//       friend class Korvo::DataContext<GameData>;
//       GameData() = default;
//       void Init() override { AddData("sound", std::make_shared<Korvo::PropertyData<bool>>(true)); }
//   };
//   GameData::instance()->SetData("sound", Korvo::BoxedValue::Of(false));
//
// DataContext<>::context() is the current context: the last one made through
// DataContext<T>::instance() or stored with SetContext; it lives for the rest of the run.
// instance() makes the T on first use (its constructor may be private, with DataContext<T> a
// friend), then calls its Init, where a concrete context registers its providers (a C++
// constructor cannot call the override of a derived class, so Init runs right after it).
// Lookups never throw: a key without a provider gives null. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/binding/data_provider.h"

namespace Korvo {

template <class T = void>
class DataContext;

template <>
class DataContext<void> {
public:
    // The change notification of the providers: (newValue, oldValue).
    using ValueChangedDelegate = DataContextTypes::ValueChangedDelegate;

    virtual ~DataContext() = default;

    static std::shared_ptr<DataContext<void>> context() { return current_; }
    static void SetContext(std::shared_ptr<DataContext<void>> context) { current_ = std::move(context); }

    virtual void Init() {}
    // Adds the provider under the key, or replaces the one there.
    virtual void AddData(std::string key, std::shared_ptr<IDataProvider<>> provider);
    // The provider under the key, or null.
    virtual std::shared_ptr<IDataProvider<>> GetData(std::string_view key) const;
    // SetValue on the provider under the key; nothing when there is none.
    virtual void SetData(std::string_view key, const BoxedValue& value);

protected:
    DataContext() = default;
    std::map<std::string, std::shared_ptr<IDataProvider<>>, std::less<>> data;

private:
    static inline std::shared_ptr<DataContext<void>> current_;
};

template <class T>
class DataContext : public DataContext<void> {
public:
    static T* instance() {
        if (!_instance) {
            std::shared_ptr<T> made(new T());
            _instance = made;
            SetContext(made);
            made->Init();
        }
        return _instance.get();
    }
    // Forgets the instance (tests); the current context is left alone.
    static void ResetInstanceForTests() { _instance.reset(); }

protected:
    DataContext() = default;

private:
    static inline std::shared_ptr<T> _instance;
};

}  // namespace Korvo
