/*
 * Sends failed asset writes to analytics as custom exceptions, through a report object that one
 * function installs and the other replaces with null.
 */
#include "app/share_seams.h"

#include <memory>
#include <string>

#include "foundation/asset_files.h"
#include "services/analytic_control.h"

namespace {

class AnalyticsAssetWriteReport final : public Korvo::AssetWriteReport {
public:
    void WriteFailed(const std::string& errorType, const std::string& message, const std::string& stackTrace) override {
        // Passes the three strings on unchanged and in the same order.
        Korvo::AnalyticControl::RecordCustomException(errorType, message, stackTrace);
    }
};

}  // namespace

void InstallShareSeams() { Korvo::AssetWriteReport::Install(std::make_shared<AnalyticsAssetWriteReport>()); }

void UninstallShareSeams() { Korvo::AssetWriteReport::Install(nullptr); }
