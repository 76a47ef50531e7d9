// The request utilities against the local test server, with the cache on a temporary data
// folder: cache-first text, refetch of a damaged cache file, the failure paths, byte and JSON
// fetches and the awaitable byte fetch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/convert_util.h"
#include "foundation/net/request_cache.h"
#include "foundation/net/request_util.h"
#include "net_fixture.h"
#include "platform/engine/file_system.h"
#include "platform/engine/node.h"
#include "platform/sdl/image.h"
#include "platform/ui/sprite.h"
#include "platform/net/web_form.h"
#include "support/temp_folder.h"

namespace korvo_net_test {
namespace {

namespace fs = std::filesystem;
using Korvo::RequestUtil;
using testing_support::ReadBytes;

// What one FetchFailed call passed, held in strings of its own so that a test can compare them
// after the fetch is over.
struct Report {
    std::string code, reason, url;
};

// Takes the place of the installed report and keeps the calls in order of arrival. Tests assert
// the size before they read reports[0], since indexing an empty vector is undefined.
class RecordingReport final : public Korvo::RequestFailureReport {
public:
    void FetchFailed(const std::string& code, const std::string& reason, const std::string& url) override {
        reports.push_back({code, reason, url});
    }
    std::vector<Report> reports;
};

// Gives each test a data folder and a recording report of its own. GoogleTest builds a new fixture
// object for each test, so neither cache files nor reports carry over from one test to the next.
class RequestUtilTest : public NetTest {
protected:
    // The folder is made before the variable names it, and both are in place before a test starts
    // its first fetch.
    void SetUp() override {
        NetTest::SetUp();
        fs::create_directories(data);
        setenv("KORVO_DATA_DIR", data.c_str(), 1);
        // Install hands back the report it replaces, which TearDown needs to put the earlier state
        // back.
        previous_ = Korvo::RequestFailureReport::Install(report);
    }
    // Undoes SetUp in reverse order, with the base fixture last.
    void TearDown() override {
        Korvo::RequestFailureReport::Install(previous_);
        unsetenv("KORVO_DATA_DIR");
        NetTest::TearDown();
    }

    // Text(url, cache) run to its answer; nullopt in `answer` means the callback got none.
    struct TextAnswer {
        // Tells "answered with none" from "never answered": `text` is empty in both cases.
        bool called = false;
        std::optional<std::string> text;
    };
    // Starts the fetch and steps frames until the callback has run or `seconds` are over. When
    // time runs out the test is marked as failed, but the caller still gets an answer, with
    // `called` false.
    TextAnswer FetchText(const std::string& url, const std::string& cacheFile, double seconds = 15) {
        // Shared with the callback by value: if the wait gives up, a late callback still writes to
        // living memory and not to a local of a function that has returned.
        auto answer = std::make_shared<TextAnswer>();
        RequestUtil::Text(url, cacheFile, [answer](const std::optional<std::string>& text) {
            answer->called = true;
            answer->text = text;
        });
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
        // so can't be used in a function that returns one.
        EXPECT_TRUE(RunUntil([answer] { return answer->called; }, seconds)) << url;
        return *answer;
    }
    // Asks the server for its own count of requests for `key`, which shows a cache hit
    // independently of the client. Asking doesn't raise the count: after this call the next fetch
    // in the cache test still gets "hit 2".
    std::string Hits(const std::string& key) { return ServerText(Http() + "/hits/" + key); }
    // Lists the names directly inside the data folder, without descending. The order of a
    // directory_iterator is unspecified, so compare the result only with an empty list or a single
    // name, or sort it first.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data)) names.push_back(entry.path().filename().string());
        return names;
    }

    // Must be declared before `data`, which is built from it, as members are initialised in order
    // of declaration. The data folder sits one level down so that a test can put a file beside it,
    // outside the folder but still inside the temporary one.
    testing_support::TempFolder root;
    fs::path data = root / "data";
    // The fixture keeps its own handle, so a test can read the reports while the object is
    // installed.
    std::shared_ptr<RecordingReport> report = std::make_shared<RecordingReport>();

private:
    std::shared_ptr<Korvo::RequestFailureReport> previous_;
};

// The server numbers its replies, so the body tells which request it came from. "hit 1" twice
// means one request and one cache read; "hit 2" after the damage means a second request.
TEST_F(RequestUtilTest, TextIsFetchedOnceThenServedFromTheCacheUntilTheFileIsDamaged) {
    NEED_SERVER();
    for (const std::string& base : Bases()) {
        // A new key for each base starts the count again, so each pass can expect "hit 1".
        const std::string key = Key("text");
        const std::string url = base + "/count/" + key;
        const std::string cacheFile = RequestUtil::GetCacheFilepath(url);

        EXPECT_EQ(FetchText(url, cacheFile).text, "hit 1");
        EXPECT_EQ(ReadBytes(cacheFile), "hit 1") << "the reply is cached as it is";
        EXPECT_EQ(FetchText(url, cacheFile).text, "hit 1") << "the server's copy has changed, the cache is served";
        EXPECT_EQ(Hits(key), "1") << "a cache hit makes no request";

        // Cuts the five bytes "hit 1" down to "hi". That is still valid text, so reading it
        // successfully is not enough to notice the damage.
        fs::resize_file(cacheFile, 2);  // cut short on disk
        EXPECT_EQ(FetchText(url, cacheFile).text, "hit 2") << "a damaged file is fetched again, never served";
        EXPECT_EQ(ReadBytes(cacheFile), "hit 2");
        EXPECT_TRUE(RequestUtil::IsCached(url));

        // The cache file for this URL is intact and holds "hit 2", so "hit 3" shows that an empty
        // path skips reading the cache as well.
        EXPECT_EQ(FetchText(url, "").text, "hit 3") << "without a cache path every call fetches";
        EXPECT_EQ(FetchText(url, "").text, "hit 4");
        EXPECT_EQ(FetchText(url, (data / "missing" / Korvo::ConvertUtil::MD5(url)).string()).text, "hit 5")
            << "a missing cache folder caches nothing but still answers";
        EXPECT_FALSE(fs::exists(data / "missing"));
    }
}

// Runs each failing path over each base and expects a callback with none and an empty folder. The
// folder isn't emptied between cases, so one leftover file makes the later cases fail too: look at
// the first message.
TEST_F(RequestUtilTest, EveryFailureAnswersNoneAndLeavesNothingInTheFolder) {
    NEED_SERVER();
    // One second lies between the two slow replies used here: 2500 ms is too late, 600 ms is in
    // time.
    Request::SetTimeOutOverrideForTests(1.0);
    // The bodies of 1001 bytes are one byte over this limit. The override lasts until the end of
    // the test, so the late reply at the end must fit as well.
    platform::ScopedSettingOverride limit(Korvo::request_cache::SETTING_MAX_BYTES, "1000");
    const struct {
        const char* path;
        const char* what;
    } cases[] = {
        {"/slow?ms=2500", "a reply after the time-out"},
        {"/cut", "a connection cut mid-reply"},
        {"/status/404", "404"},
        {"/status/500", "500"},
        {"/big?bytes=1001", "a body over the cache's limit"},
        {"/big?bytes=1001&length=0", "a body over the limit without a length"},
    };
    for (const std::string& base : Bases()) {
        for (const auto& c : cases) {
            const std::string url = base + c.path;
            // A real cache path is passed even though the fetch should fail; with an empty one the
            // folder check below would prove nothing.
            const TextAnswer answer = FetchText(url, RequestUtil::GetCacheFilepath(url));
            EXPECT_TRUE(answer.called) << c.what;
            EXPECT_FALSE(answer.text.has_value()) << c.what << ": " << base;
            EXPECT_TRUE(Entries().empty()) << c.what << ": " << base;
        }
    }
    // A slow reply within the time-out, over stalled frames, is fetched and cached.
    const std::string slow = Http() + "/slow?ms=600&body=" + Key("late");
    EXPECT_TRUE(FetchText(slow, RequestUtil::GetCacheFilepath(slow)).text.has_value());
    EXPECT_TRUE(RequestUtil::IsCached(slow));
}

// A name without a scheme is read as a file, relative to the data folder. Reading outside that
// folder answers none, while a cache path that leads outside throws.
TEST_F(RequestUtilTest, LocalFilesAreReadOnlyInsideTheDataFolder) {
    NEED_SERVER();
    testing_support::WriteBytes(data / "notes.txt", "local text");
    const std::string cacheFile = RequestUtil::GetCacheFilepath("notes.txt");
    EXPECT_EQ(FetchText("notes.txt", cacheFile).text, "local text");
    EXPECT_EQ(Entries(), std::vector<std::string>{"notes.txt"}) << "a local file writes no cache file";

    // The file exists and has content, so an answer of none can't come from a missing file. Both
    // spellings in the loop lead to it, one absolute and one climbing out of the data folder.
    testing_support::WriteBytes(root / "outside.txt", "secret");
    for (const std::string& outside : {(root / "outside.txt").string(), std::string("../outside.txt")}) {
        const TextAnswer answer = FetchText(outside, "");
        EXPECT_FALSE(answer.text.has_value()) << outside;
    }
    // The exception comes out of the call itself and not through the callback, which is why an
    // empty callback will do here.
    EXPECT_THROW(RequestUtil::Text(Http() + "/text", "../" + Korvo::ConvertUtil::MD5("x"), {}),
                 platform::UnsafePathException);
}

// Pictures of different sizes show where each one came from: the server's is 3 wide, the one
// planted in the cache is 5 by 4.
TEST_F(RequestUtilTest, TexturesAreShownCachedAsPngAndFetchedAgainWhenTheFileIsNoPicture) {
    NEED_SERVER();
    platform::Node* node = platform::Node::Create("Picture");
    auto* widget = node->AddComponent<platform::ui::Texture>();
    // The optional separates "no answer yet" from "answered false". A fetch that never answers
    // fails the EXPECT and then counts as not shown.
    auto fetch = [&](const std::string& url, const std::string& cacheFile) {
        auto answer = std::make_shared<std::optional<bool>>();
        RequestUtil::Texture(url, cacheFile, widget, [answer](bool shown) { *answer = shown; });
        EXPECT_TRUE(RunUntil([answer] { return answer->has_value(); })) << url;
        return answer->value_or(false);
    };

    const std::string png = Https() + "/png";
    const std::string cacheFile = RequestUtil::GetCacheFilepath(png);
    // Fatal on failure, because the lines below read the widget's texture through a pointer.
    ASSERT_TRUE(fetch(png, cacheFile));
    ASSERT_TRUE(widget->MainTexture());
    EXPECT_EQ(widget->MainTexture()->Width(), 3);
    EXPECT_EQ(platform::sdl::Image::LoadPng(cacheFile).Width(), 3) << "the cache keeps the picture as PNG";

    // A cached picture is shown at its own size without a request (this address would fail).
    const std::string missing = Http() + "/status/404";
    platform::sdl::Image stored(5, 4);
    ASSERT_TRUE(Korvo::request_cache::Write(Korvo::request_cache::Resolve(RequestUtil::GetCacheFilepath(missing)),
                                            stored.EncodePng()));
    EXPECT_TRUE(fetch(missing, RequestUtil::GetCacheFilepath(missing)));
    EXPECT_EQ(widget->MainTexture()->Width(), 5);
    EXPECT_EQ(widget->MainTexture()->Height(), 4);

    // A whole cache file that is no picture is deleted and fetched again.
    ASSERT_TRUE(Korvo::request_cache::WriteText(Korvo::request_cache::Resolve(cacheFile), "not a picture"));
    // The widget still shows the picture 5 wide at this point, so a width of 3 afterwards can only
    // come from the new reply.
    EXPECT_TRUE(fetch(png, cacheFile));
    EXPECT_EQ(widget->MainTexture()->Width(), 3);
    EXPECT_EQ(platform::sdl::Image::LoadPng(cacheFile).Width(), 3);

    // Kept to check that the widget holds the very same texture after both failures, not just one
    // of equal size.
    const auto shown = widget->MainTexture();
    EXPECT_FALSE(fetch(Http() + "/status/500", ""));
    EXPECT_FALSE(fetch(Http() + "/text", "")) << "a reply that is no picture";
    EXPECT_EQ(widget->MainTexture(), shown) << "a failure leaves the widget as it was";
    platform::Destroy(node);
}

// Both byte fetches run at the same time, and so do both JSON fetches, so the checks don't depend
// on which one finishes first.
TEST_F(RequestUtilTest, ByteAndJsonFetchesAnswerOnceAndReportFailedBytes) {
    NEED_SERVER();
    int answers = 0;
    std::optional<std::vector<std::uint8_t>> png, missing;
    // Stores the reply before counting it, so a count of 2 means that both results are in place.
    RequestUtil::Byte(Https() + "/png", [&](const auto& b) { png = b, ++answers; });
    RequestUtil::Byte(Http() + "/status/404?token=s3cret", [&](const auto& b) { missing = b, ++answers; });
    ASSERT_TRUE(RunUntil([&] { return answers == 2; }));
    ASSERT_TRUE(png.has_value());
    // The hex escape ends at P, which is no hex digit, so the literal is the four bytes that open
    // a PNG file.
    EXPECT_EQ(std::string(png->begin(), png->begin() + 4), "\x89PNG");
    EXPECT_FALSE(missing.has_value());
    // Just one report for two fetches: the successful one adds none. Fatal, since reports[0] is
    // read next.
    ASSERT_EQ(report->reports.size(), 1u);
    EXPECT_EQ(report->reports[0].code, "500") << "404 is no error member: it classifies as 500";
    EXPECT_EQ(report->reports[0].reason, "RequestUtil.Byte: internal onFailure");
    EXPECT_EQ(report->reports[0].url, Http() + "/status/404") << "the query stays out of the report";

    std::vector<std::optional<Korvo::MiniJSON::Dict>> replies;
    RequestUtil::Api(Http() + "/json", std::nullopt, [&](const auto& r) { replies.push_back(r); });
    // The escaped body decodes to {"error":"1"}, which is well-formed JSON, so it is the "error"
    // key that turns the answer into none.
    RequestUtil::Api(Http() + "/json?body=%7B%22error%22%3A%221%22%7D", std::nullopt,
                     [&](const auto& r) { replies.push_back(r); });
    ASSERT_TRUE(RunUntil([&] { return replies.size() == 2; }));
    // The replies may arrive in either order, so the good ones are counted instead of looked up by
    // position.
    int ok = 0;
    for (const auto& r : replies) ok += r.has_value() && r->ContainsKey("ok") ? 1 : 0;
    EXPECT_EQ(ok, 1) << "an \"error\" reply answers none";
}

// Starts four tasks side by side: one succeeds, one gets a 404, one posts a form and one is
// cancelled. Frames are stepped until all four are complete, and only then are results read.
TEST_F(RequestUtilTest, ByteAsyncFailsItsTaskOnAnErrorAndOnACancel) {
    NEED_SERVER();
    const Korvo::ByteTask good = RequestUtil::ByteAsync(Https() + "/text?body=abc");
    const Korvo::ByteTask missing = RequestUtil::ByteAsync(Http() + "/status/404");
    platform::WebForm form;
    form.AddField("name", "Ann");
    const Korvo::ByteTask posted = RequestUtil::ByteAsync(Http() + "/echo", form);
    Korvo::CancellationToken token;
    const Korvo::ByteTask cancelled = RequestUtil::ByteAsync(Http() + "/slow?ms=3000", token);
    // One frame passes before the cancel, while the reply is 3000 ms away, so the cancel meets a
    // request that is still waiting.
    Frame();
    token.Cancel();
    ASSERT_TRUE(RunUntil([&] { return good.IsCompleted() && missing.IsCompleted() && cancelled.IsCompleted() && posted.IsCompleted();
    }));
    // Result throws on a faulted task, as checked for `missing` below, so a failed post would end
    // the test here.
    const auto echo = Korvo::MiniJSON::Json::Deserialize(std::string(posted.Result().begin(), posted.Result().end()));
    EXPECT_EQ(echo.AsDict().At("method").AsString(), "POST");
    EXPECT_EQ(echo.AsDict().At("body").AsString(), "name=Ann") << "the form as it is, no request fields added";

    EXPECT_EQ(std::string(good.Result().begin(), good.Result().end()), "abc");
    EXPECT_TRUE(missing.IsFaulted());
    EXPECT_EQ(missing.ErrorMessage(), "404 Not Found");
    EXPECT_THROW(missing.Result(), platform::InvalidOperationException);
    EXPECT_TRUE(cancelled.IsFaulted());
    EXPECT_EQ(cancelled.ErrorMessage(), "canceled");
    ASSERT_EQ(report->reports.size(), 1u) << "a cancel is not reported";
    // The callback form, Byte, reports the same status as "500"; here the code is the status
    // itself.
    EXPECT_EQ(report->reports[0].code, "404");
    EXPECT_EQ(report->reports[0].reason, "RequestUtil.ByteAsync1: internal onFailure");
}

// Works on the string alone, so it needs neither the fixture nor a server.
TEST(RequestUtilReportedUrl, DropsTheUserPartAndTheQuery) {
    EXPECT_EQ(RequestUtil::ReportedUrl("https://ann:pw@example.org/a/b?t=1#f"), "https://example.org/a/b");
    // An @ after the first slash of the path belongs to the path, so nothing is cut off as a user
    // part.
    EXPECT_EQ(RequestUtil::ReportedUrl("http://example.org/x@y"), "http://example.org/x@y");
    // With no path there is nothing to drop, and no slash is added.
    EXPECT_EQ(RequestUtil::ReportedUrl("http://h"), "http://h");
}

}  // namespace
}  // namespace korvo_net_test
