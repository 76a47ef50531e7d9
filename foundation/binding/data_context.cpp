/*
 * Keeps providers in a map by key; writes go through the virtual GetData, so an override of the
 * lookup redirects them too.
 */
#include "foundation/binding/data_context.h"

#include <utility>

namespace Korvo {

void DataContext<void>::AddData(std::string key, std::shared_ptr<IDataProvider<>> provider) {
    // A setter that already looked up the old provider keeps following that one.
    data[std::move(key)] = std::move(provider);
}

std::shared_ptr<IDataProvider<>> DataContext<void>::GetData(std::string_view key) const {
    const auto found = data.find(key);
    return found == data.end() ? nullptr : found->second;
}

void DataContext<void>::SetData(std::string_view key, const BoxedValue& value) {
    if (const auto provider = GetData(key)) provider->SetValue(value);
}

}  // namespace Korvo
