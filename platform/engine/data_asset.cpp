#include "platform/engine/data_asset.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<DataAsset>, std::less<>> assets;
};

Registry& R() {
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

DataAsset::~DataAsset() = default;

void DataAssets::Register(std::string name, std::shared_ptr<DataAsset> asset) {
    std::lock_guard<std::mutex> lock(R().mutex);
    R().assets[std::move(name)] = std::move(asset);
}

std::shared_ptr<DataAsset> DataAssets::Load(std::string_view name) {
    std::lock_guard<std::mutex> lock(R().mutex);
    auto it = R().assets.find(name);
    return it == R().assets.end() ? nullptr : it->second;
}

void DataAssets::Remove(std::string_view name) {
    std::lock_guard<std::mutex> lock(R().mutex);
    auto it = R().assets.find(name);
    if (it != R().assets.end()) R().assets.erase(it);
}

void DataAssets::Clear() {
    std::lock_guard<std::mutex> lock(R().mutex);
    R().assets.clear();
}

}  // namespace platform
