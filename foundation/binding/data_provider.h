#pragma once
// Value providers of the one-way data binding: a provider holds one untyped value and tells its
// subscribers when it changes.
//
//   auto coins = std::make_shared<Korvo::PropertyData<int>>(0);
//   coins->Subscribe(onChange);   // ValueChangedDelegate: (newValue, oldValue)
//   coins->SetValue(5);           // onChange(5, 0) before SetValue returns
//   coins->SetValue(5);           // equal: nothing happens
//
// IDataProvider<> and PropertyData<> are the untyped forms; IDataProvider<T> and PropertyData<T>
// add the typed read (TypedValue) and write. A write equal to the held value (both none, or
// the same type and ==) changes nothing and notifies nobody; otherwise the value is replaced
// and the subscribers are called in subscription order, over the list as it was when the
// write began (a subscriber may subscribe or unsubscribe while it is called). Subscribing a
// subscriber twice keeps one entry. Main thread only.
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/delegate.h"
#include "foundation/object_extension.h"

namespace Korvo {

struct DataContextTypes {
    using ValueChangedDelegate = Delegate<const BoxedValue&, const BoxedValue&>;
};

template <class T = void>
class IDataProvider;

template <>
class IDataProvider<void> {
public:
    using ValueChangedDelegate = DataContextTypes::ValueChangedDelegate;
    virtual ~IDataProvider() = default;
    virtual void Subscribe(ValueChangedDelegate onValueChanged) = 0;
    virtual void Unsubscribe(const ValueChangedDelegate& onValueChanged) = 0;
    virtual BoxedValue Value() const = 0;
    virtual void SetValue(const BoxedValue& value) = 0;
};

template <class T>
class IDataProvider : public virtual IDataProvider<void> {
public:
    using IDataProvider<void>::SetValue;
    virtual T TypedValue() const = 0;
    virtual void SetValue(const T& value) = 0;
};

template <class T = void>
class PropertyData;

template <>
class PropertyData<void> : public virtual IDataProvider<void> {
public:
    PropertyData() = default;
    explicit PropertyData(BoxedValue value) : value_(std::move(value)) {}

    void Subscribe(ValueChangedDelegate onValueChanged) override;
    void Unsubscribe(const ValueChangedDelegate& onValueChanged) override;
    BoxedValue Value() const override { return value_; }
    void SetValue(const BoxedValue& value) override;

    std::size_t SubscriberCount() const { return onValueChanged_.size(); }

private:
    std::vector<ValueChangedDelegate> onValueChanged_;
    BoxedValue value_;
};

template <class T>
class PropertyData final : public PropertyData<void>, public IDataProvider<T> {
public:
    PropertyData() = default;
    explicit PropertyData(const T& value) : PropertyData<void>(BoxedValue::Of(value)) {}

    using PropertyData<void>::SetValue;
    // The held value as T: T{} while none is held; InvalidCastException when a value of another
    // type was written through the untyped form.
    T TypedValue() const override {
        const BoxedValue held = Value();
        if (!held.HasValue()) return T{};
        return held.template Get<T>();
    }
    void SetValue(const T& value) override { PropertyData<void>::SetValue(BoxedValue::Of(value)); }
    void SetValue(const BoxedValue& value) override { PropertyData<void>::SetValue(value); }
};

}  // namespace Korvo
