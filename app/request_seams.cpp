#include "app/request_seams.h"

#include <memory>
#include <string>

#include "foundation/net/request_util.h"
#include "services/analytic_control.h"

namespace {

class AnalyticsRequestFailureReport final : public Korvo::RequestFailureReport {
public:
    void FetchFailed(const std::string& code, const std::string& reason, const std::string& url) override {
        Korvo::AnalyticControl::RecordCustomException(code, reason, url);
    }
};

}  // namespace

void InstallRequestSeams() { Korvo::RequestFailureReport::Install(std::make_shared<AnalyticsRequestFailureReport>()); }

void UninstallRequestSeams() { Korvo::RequestFailureReport::Install(nullptr); }
