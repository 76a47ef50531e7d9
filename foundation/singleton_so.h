#pragma once
// The data-asset singleton: instance() is the data asset registered under the type's short
// name (platform::DataAssets, e.g. "BindingInfos"), or, when there is none of type T, a new
// empty T that is not stored anywhere. The same instance is returned on every later read.
//
//   class BindingInfos : public Korvo::SingletonSO<BindingInfos> { ... };
//
// Creation is serialised on a per-type recursive lock; callers are on the main thread.
#include <memory>
#include <mutex>

#include "foundation/singleton_mb.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/type_name.h"

namespace Korvo {

template <class T>
class SingletonSO : public platform::DataAsset {
public:
    static T* instance() {
        if (_instance) return _instance.get();
        std::lock_guard<std::recursive_mutex> lock(syncRoot);
        if (!_instance) {
            detail::RegisterResetOnce<SingletonSO<T>>(&ResetInstanceForTests);
            std::shared_ptr<platform::DataAsset> asset =
                platform::DataAssets::Load(platform::ShortTypeName(platform::TypeName<T>()));
            _instance = std::dynamic_pointer_cast<T>(asset);
            if (!_instance) _instance = std::shared_ptr<T>(new T());
        }
        return _instance.get();
    }
    static bool IsExistInstance() { return _instance != nullptr; }
    static void ResetInstanceForTests() {
        std::lock_guard<std::recursive_mutex> lock(syncRoot);
        _instance.reset();
    }

protected:
    SingletonSO() = default;

private:
    static inline std::recursive_mutex syncRoot;
    static inline std::shared_ptr<T> _instance;
};

}  // namespace Korvo
