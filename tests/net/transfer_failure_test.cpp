// Every way a transfer can fail against the real server, over http and https: each ends in one
// failure callback, the request destroyed and nothing delivered.
#include <gtest/gtest.h>

#include "net_fixture.h"

namespace korvo_net_test {
namespace {

using Method = Request::HttpMethod;

// One row of the failure table: the path is appended to each base URL, `error` must match exactly,
// and `description` need only occur somewhere in the request's text.
struct FailureCase {
    const char* name;
    std::string path;
    HttpError error;
    const char* description;  // a part of errorDescription, or "" for any
};

// Runs each case over each base with a new request and a new Outcome, so a count from one case
// can't leak into the next.
TEST_F(NetTest, FailedTransfersEndInOneFailure) {
    NEED_SERVER();
    // The late reply takes 3000 ms, three times this limit.
    Request::SetTimeOutOverrideForTests(1.0);
    // The large bodies are 200000 bytes, twice this limit. One of them asks for no length, so the
    // limit has to hold for a body whose size isn't announced.
    platform::ScopedSettingOverride limit(platform::WebRequest::SETTING_MAX_BODY, "100000");
    // Several causes share InternalServerError, such as a 404, a 500, a refused redirect and a
    // body that is too large, so the description is what tells them apart. The redirect targets
    // are percent-encoded to travel as a single query value.
    const std::vector<FailureCase> cases = {
        {"late reply", "/slow?ms=3000", HttpError::RequestTimeout, "408"},
        {"cut connection", "/cut", HttpError::InternalServerError, ""},
        {"not found", "/status/404", HttpError::InternalServerError, "404 Not Found"},
        {"server error", "/status/500", HttpError::InternalServerError, "500"},
        {"unavailable", "/status/503", HttpError::ServiceUnavailable, "503"},
        {"unauthorized", "/status/401", HttpError::Unauthorized, "401"},
        {"redirect to ftp", "/redirect?to=ftp%3A%2F%2F127.0.0.1%2Fx", HttpError::InternalServerError,
         "Protocol \"ftp\" not supported"},
        {"redirect to file", "/redirect?to=file%3A%2F%2F%2Fetc%2Fpasswd", HttpError::InternalServerError,
         "Protocol \"file\" not supported"},
        {"body over the limit", "/big?bytes=200000", HttpError::InternalServerError, "reply body larger"},
        {"unsized body over the limit", "/big?bytes=200000&length=0", HttpError::InternalServerError,
         "reply body larger"},
    };
    for (const std::string& base : Bases()) {
        for (const FailureCase& c : cases) {
            Outcome out;
            // Without retries the first failure is final and reaches the callback directly.
            Request* request = RequestManager::CreateRequest()->SetUrl(base + c.path)->SetRetryLimit(0);
            request->SetFailureCallback(out.Failure())->SetSuccessCallback([&](const Request::ReplyValue&) { ++out.successes; });
            std::string description;
            // The description is copied inside the callback because the request is destroyed once
            // it has failed; reading it after the wait would use a dead pointer.
            request->SetFailureCallback([&, request](HttpError e) {
                out.failures.push_back(e);
                description = request->errorDescription();
            });
            ASSERT_TRUE(RunUntil([&] { return out.Done(); })) << base << " " << c.name;
            // Extra frames give a second callback, or a success after the failure, the chance to
            // show up before the counts are checked.
            for (int i = 0; i < 3; ++i) Frame();
            EXPECT_EQ(out.successes, 0) << base << " " << c.name;
            // Comparing the whole list checks the number of failures and the error in one step.
            EXPECT_EQ(out.failures, std::vector<HttpError>{c.error}) << base << " " << c.name;
            // Searching for an empty string finds it at position 0, so a row with "" accepts any
            // description.
            EXPECT_NE(description.find(c.description), std::string::npos) << base << " " << c.name << ": " << description;
            EXPECT_EQ(LiveRequests(), 0u) << base << " " << c.name;
        }
    }
}

// The test certificate names 127.0.0.1 only: the same server reached as "localhost" is refused
// even though its CA is trusted.
TEST_F(NetTest, CertificatesForAnotherHostAreRefused) {
    NEED_SERVER();
    const std::string base = Https();
    const std::string asLocalhost = "https://localhost" + base.substr(base.rfind(':'));
    Outcome out;
    RequestManager::GetText(asLocalhost + "/text", out.Text(), out.Failure());
    ASSERT_TRUE(RunUntil([&] { return out.Done(); }));
    EXPECT_EQ(out.successes, 0);
    EXPECT_EQ(out.failures, std::vector<HttpError>{HttpError::InternalServerError});
}

// Needs no server, as both URLs must fail because of their scheme. The file URL points into the
// source tree.
TEST_F(NetTest, OtherSchemesAreNeverSpoken) {
    const std::string here = std::string("file://") + KORVO_SOURCE_DIR + "/CMakeLists.txt";
    for (const std::string& url : {here, std::string("dict://127.0.0.1:9/x")}) {
        Outcome out;
        RequestManager::GetText(Method::Get, url, std::nullopt, 0, out.Text(), out.Failure());
        ASSERT_TRUE(RunUntil([&] { return out.Done(); })) << url;
        EXPECT_EQ(out.successes, 0) << url;
        EXPECT_EQ(out.failures, std::vector<HttpError>{HttpError::InternalServerError}) << url;
    }
}

// The counterpart of the late reply: 600 ms against a limit of 3 seconds must deliver the text and
// no failure.
TEST_F(NetTest, SlowRepliesWithinTheTimeOutSucceed) {
    NEED_SERVER();
    Request::SetTimeOutOverrideForTests(3.0);
    for (const std::string& base : Bases()) {
        Outcome out;
        RequestManager::GetText(base + "/slow?ms=600", out.Text(), out.Failure());
        ASSERT_TRUE(RunUntil([&] { return out.Done(); })) << base;
        EXPECT_EQ(out.text, "slow ok") << base;
        EXPECT_TRUE(out.failures.empty()) << base;
    }
}

// Takes away the fixture's CA, the setting and the environment variable, so that none of them can
// make the server's certificate trusted.
TEST_F(NetTest, SelfSignedCertificatesAreRefusedWithoutTheirCa) {
    NEED_SERVER();
    ca_.reset();
    platform::ScopedSettingOverride systemCa(platform::WebRequest::SETTING_CA_FILE, std::nullopt);
    // Must be read before the variable is removed, or there is nothing to restore.
    const std::string savedEnv = EnvOr(platform::WebRequest::ENV_CA_FILE);
    ::unsetenv(platform::WebRequest::ENV_CA_FILE);
    Outcome out;
    RequestManager::GetText(Https() + "/text", out.Text(), out.Failure());
    // The result is kept and asserted only after the variable is restored, since a failing ASSERT
    // leaves the test at once and later tests would run without their CA.
    const bool done = RunUntil([&] { return out.Done(); });
    // An empty value means there was nothing to put back, so the variable stays unset.
    if (!savedEnv.empty()) ::setenv(platform::WebRequest::ENV_CA_FILE, savedEnv.c_str(), 1);
    ASSERT_TRUE(done);
    EXPECT_EQ(out.successes, 0);
    EXPECT_EQ(out.failures, std::vector<HttpError>{HttpError::InternalServerError});
    EXPECT_EQ(LiveRequests(), 0u);
}

}  // namespace
}  // namespace korvo_net_test
