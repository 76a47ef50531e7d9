/*
 * Drives Request and RequestManager from creation to the final callback, first with plain text
 * helpers, then offline, then against the local server over HTTP and HTTPS. A test creates
 * requests whose callbacks write into its own local variables, then steps frames until these are
 * filled, since callbacks arrive from the frame loop and not from the creating call. To prove how
 * many passes were really sent, tests give the server a fresh key under /count/ and read the count
 * back under /hits/. Reachability, the time-out, the last request id and the latency list are
 * shared by the whole process, so tests set what they depend on.
 */
#include <gtest/gtest.h>

#include "foundation/convert_util.h"
#include "foundation/mini_json.h"
#include "platform/engine/log.h"
#include "net_fixture.h"
#include "platform/net/web_form.h"

namespace korvo_net_test {
namespace {

using Korvo::MiniJSON::Dict;
using Method = Request::HttpMethod;

// Leading blanks are skipped and three characters are read: "4031" becomes 403 and is Forbidden.
// Empty text is Unknown, while text that is no number, or a number without a meaning of its own
// such as 404, is an internal server error.
TEST(RequestErrorText, ClassifiesByTheFirstThreeCharacters) {
    const struct {
        const char* text;
        HttpError error;
    } cases[] = {
        {"1", HttpError::Offline},          {"2", HttpError::Maintenance},
        {"408x", HttpError::RequestTimeout}, {"4031", HttpError::Forbidden},
        {"abc", HttpError::InternalServerError}, {"404", HttpError::InternalServerError},
        {"", HttpError::Unknown},           {"  503 Service Unavailable", HttpError::ServiceUnavailable},
        {"401 Unauthorized", HttpError::Unauthorized}, {"-1", HttpError::InternalServerError},
    };
    for (const auto& c : cases) EXPECT_EQ(Request::ClassifyErrorText(c.text), c.error) << '"' << c.text << '"';
}

TEST(RequestLatency, TextFormJoinsRecordsAndEmptiesTheList) {
    RequestManager::latencyList().clear();
    RequestManager::useRecordRTT = false;
    // Recording is switched off here, so this record is dropped rather than kept for later.
    RequestManager::AddLatency("http://a/b", 10, 0.5f, 3);
    EXPECT_EQ(RequestManager::GetLatency(), "");
    RequestManager::useRecordRTT = true;
    // A record is written as id, last argument, milliseconds and escaped address, with @ between
    // records. The time is cut, not rounded: 0.0129 s is 12.9 ms and is written as 12.
    RequestManager::AddLatency("http://a/b?c=1 2", 10, 0.0129f, 3);
    RequestManager::AddLatency("x", 11, 1.5f, 0);
    EXPECT_EQ(RequestManager::GetLatency(), "10,3,12,http%3A%2F%2Fa%2Fb%3Fc%3D1%202@11,0,1500,x");
    EXPECT_EQ(RequestManager::GetLatency(), "");
    RequestManager::useRecordRTT = false;
}

// A space is written as %20 and not as a plus sign, the tilde stays as it is, and a character
// outside ASCII is escaped byte by byte, so \xC3\xA9 becomes %C3%A9.
TEST(WebFormText, EscapesAndReadsBack) {
    platform::WebForm form;
    form.AddField("a b", "x&y=z");
    form.AddField("n", -12);
    form.AddField("u", "\xC3\xA9~");
    EXPECT_EQ(form.EncodedBody(), "a%20b=x%26y%3Dz&n=-12&u=%C3%A9~");
    EXPECT_EQ(form.Headers().at("Content-Type"), "application/x-www-form-urlencoded");
    const platform::WebForm back = platform::WebForm::Parse(form.EncodedBody());
    EXPECT_EQ(back.Fields(), form.Fields());
}

// Ids and the bound on passes that send nothing need no server: the device is offline.
TEST_F(NetTest, IdsRunToOneThousandThenWrapToZero) {
    platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable);
    // Starts just below the bound, so three requests are enough to see 1000, 0 and 1. The counter
    // isn't put back afterwards, which is why other tests compare with getLastRequestID() and not
    // with fixed ids.
    Request::SetLastRequestIDForTests(999);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 3; ++i) {
        Request* request = RequestManager::CreateRequest()->SetUrl("http://x")->SetRetryLimit(0);
        // The id is read inside the callback, while the request surely still exists; after its end
        // it is removed from the node.
        request->SetFailureCallback([&ids, request](HttpError) { ids.push_back(request->reqId); });
    }
    // One frame is enough for all three: offline and with a limit of 0, the first pass is also the
    // last.
    engine_.Step();
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1000, 0, 1}));
    EXPECT_EQ(Request::getLastRequestID(), 1);
}

TEST_F(NetTest, PassesThatSendNothingEndWithOneFailure) {
    platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable);
    // A limit of -1 sets no bound on passes that are sent, but passes that send nothing are
    // bounded apart from it, so both limits end in one failure.
    for (const int limit : {3, -1}) {
        Outcome out;
        RequestManager::GetText(Method::Get, "http://127.0.0.1:9/never", std::nullopt, limit, out.Text(), out.Failure());
        ASSERT_TRUE(RunUntil([&] { return out.Done(); }, 5)) << "limit " << limit;
        EXPECT_EQ(out.failures, std::vector<HttpError>{HttpError::Offline});
        // RunUntil steps three more frames once the outcome is there, which gives the deferred
        // removal time to happen before this count.
        EXPECT_EQ(LiveRequests(), 0u);
    }
}

TEST_F(NetTest, OfflineAsksTheConfirmCallbackWhateverTheLimit) {
    platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable);
    Outcome out;
    std::vector<std::int64_t> askedInFrame;
    RequestManager::GetText(
        Method::Get, "http://127.0.0.1:9/never", std::nullopt, 0, out.Text(), out.Failure(), [&](Request* r) {
            // Counted before the answer is given: the first two calls answer true, and the third
            // answers false and so ends the request. If the second answer below counted, the third
            // pass wouldn't be the last.
            ++out.confirms;
            askedInFrame.push_back(platform::Time::FrameCount());
            r->Retry(out.confirms < 3);
            r->Retry(true);  // a second answer is ignored
        });
    ASSERT_TRUE(RunUntil([&] { return out.Done(); }, 5));
    EXPECT_EQ(out.confirms, 3);
    // One pass a frame: an unsent pass is never followed by another in the same frame.
    ASSERT_EQ(askedInFrame.size(), 3u);
    EXPECT_LT(askedInFrame[0], askedInFrame[1]);
    EXPECT_LT(askedInFrame[1], askedInFrame[2]);
    EXPECT_EQ(out.failures, std::vector<HttpError>{HttpError::Offline});
    EXPECT_EQ(LiveRequests(), 0u);
}

TEST_F(NetTest, AddressesAreRejectedOnlyWhenShortAndWithoutThePrefix) {
    // Being short and lacking the prefix must come together for a refusal: 11 characters without
    // it are sent, and so are the 6 of "http:/".
    const struct {
        const char* url;
        HttpError error;
    } cases[] = {
        {"abcdefgh", HttpError::Unknown},                // 8 characters, no prefix: never sent
        {"abcdefghijk", HttpError::InternalServerError}, // sent, the transfer refuses it
        {"http:/", HttpError::InternalServerError},      // prefix: sent whatever its length
    };
    for (const auto& c : cases) {
        Outcome out;
        // Neither expected value is -1, so a callback that didn't run can't pass for one that saw
        // 0 passes.
        int sent = -1;
        Request* request = RequestManager::CreateRequest()->SetUrl(c.url)->SetRetryLimit(0);
        request->SetFailureCallback([&, request](HttpError e) {
            out.failures.push_back(e);
            // The count tells a refused address from a failed transfer: 0 when nothing was sent, 1
            // after the single pass that a limit of 0 allows. It is read here because the request
            // is gone once RunUntil returns.
            sent = request->retryCount();
        });
        ASSERT_TRUE(RunUntil([&] { return out.Done(); }, 5)) << c.url;
        EXPECT_EQ(out.failures, std::vector<HttpError>{c.error}) << c.url;
        EXPECT_EQ(sent, c.error == HttpError::Unknown ? 0 : 1) << c.url;
    }
}

TEST_F(NetTest, AssetBundlesFailWithUnknownAndSendNothing) {
    NEED_SERVER();
    Outcome out;
    const std::string key = Key("bundle");
    Request* request = RequestManager::GetAssetBundle(Http() + "/count/" + key, 4, [&](const Request::AssetBundle&) { ++out.successes; },
                                                      out.Failure());
    // Read before the first frame, while the request is still there to be looked at.
    EXPECT_EQ(request->cache, 4);
    ASSERT_TRUE(RunUntil([&] { return out.Done(); }));
    EXPECT_EQ(out.failures, std::vector<HttpError>{HttpError::Unknown});
    EXPECT_EQ(ServerText(Http() + "/hits/" + key), "0");
}

// Reads the echo server's reply: the method and the fields in order.
struct Echo {
    std::string method;
    // Pairs in a list, not a map, because the tests check the order in which the fields were sent.
    std::vector<std::pair<std::string, std::string>> fields;
    Dict headers;
};

// Needs a reply with "method", "fields" and "headers", the fields being a list of [name, value]
// pairs. Find gives a null pointer for a missing key and the result isn't checked here, so use it
// only on replies of /echo.
Echo ReadEcho(const Dict& reply) {
    Echo echo;
    echo.method = reply.Find("method")->AsString();
    for (const auto& pair : reply.Find("fields")->AsList())
        echo.fields.emplace_back(pair.AsList()[0].AsString(), pair.AsList()[1].AsString());
    echo.headers = reply.Find("headers")->AsDict();
    return echo;
}

// Lets a test compare which fields were sent, and in what order, without their values, some of
// which change from run to run.
std::vector<std::string> Names(const Echo& echo) {
    std::vector<std::string> names;
    for (const auto& [n, v] : echo.fields) names.push_back(n);
    return names;
}

TEST_F(NetTest, FormsSendTheirFieldsAndTheRequestId) {
    NEED_SERVER();
    for (const std::string& base : Bases()) {
        // Empty until the reply arrives, so the three optionals serve both as results and as the
        // condition to wait for. The requests are under way together and may end in any order.
        std::optional<Echo> post, get, withForm;
        RequestManager::GetJson(Method::Post, base + "/echo", std::nullopt, false, 0,
                                [&](const Dict& d) { post = ReadEcho(d); });
        RequestManager::GetJson(base + "/echo", [&](const Dict& d) { get = ReadEcho(d); });
        platform::WebForm form;
        form.AddField("name", "Ann & Bob");
        form.AddField("big", std::string(1100000, 'b'));  // large enough for a 100-continue wait
        RequestManager::GetJson(base + "/echo", form, Request::Headers{{"X-Korvo", "7"}}, false,
                                [&](const Dict& d) { withForm = ReadEcho(d); });
        ASSERT_TRUE(RunUntil([&] { return post && get && withForm; })) << base;
        // The request with the form was created last, so the last id handed out belongs to it.
        const std::int32_t lastId = Request::getLastRequestID();

        EXPECT_EQ(post->method, "POST");
        // A POST without a form still gets two fields, and a GET gets none. A form given by the
        // caller keeps its own fields in front and has only ZRI added.
        EXPECT_EQ(Names(*post), (std::vector<std::string>{"_now", "ZRI"}));
        EXPECT_EQ(get->method, "GET");
        EXPECT_TRUE(get->fields.empty());
        EXPECT_EQ(withForm->method, "POST");
        EXPECT_EQ(Names(*withForm), (std::vector<std::string>{"name", "big", "ZRI"}));
        EXPECT_EQ(withForm->fields[0].second, "Ann & Bob");
        EXPECT_EQ(withForm->fields[2].second, std::to_string(lastId));
        ASSERT_NE(withForm->headers.Find("X-Korvo"), nullptr);
        EXPECT_EQ(withForm->headers.Find("X-Korvo")->AsString(), "7");
        // The body of more than a million bytes must not bring in an Expect header, which would
        // make the client wait for the server's go-ahead before it sends the body.
        EXPECT_EQ(withForm->headers.Find("Expect"), nullptr);
    }
}

TEST_F(NetTest, SecureFormsSendOnlyTheSealedFields) {
    NEED_SERVER();
    std::optional<Echo> echo;
    platform::WebForm form;
    form.AddField("score", 12);
    Request* request = RequestManager::CreateRequest();
    // Asks for text although the reply is JSON: in secure mode a JSON reply has to be sealed, and
    // the echo server answers in plain text. The reply is therefore parsed by the test itself.
    request->SetSecureMode(true)->SetResponseType(Request::ResponseType::Text)->SetUrl(Https() + "/echo")->SetFormData(form);
    std::string replyText;
    request->SetSuccessCallback([&](const Request::ReplyValue& v) { replyText = std::get<std::string>(v); });
    ASSERT_TRUE(RunUntil([&] { return !replyText.empty(); }));
    const Korvo::MiniJSON::Value reply = Korvo::MiniJSON::Json::Deserialize(replyText);
    echo = ReadEcho(reply.AsDict());
    // Neither score nor ZRI may appear by name outside the sealed part; both are found again
    // below, after decryption.
    EXPECT_EQ(Names(*echo), (std::vector<std::string>{"_E", "_H", "_P"}));
    EXPECT_EQ(echo->fields[0].second, "1");
    EXPECT_EQ(echo->fields[1].second, "application/x-www-form-urlencoded");
    const std::string plain = Korvo::ConvertUtil::DecryptData(echo->fields[2].second, {}, false);
    // The decrypted text is an ordinary encoded form, so the same parser reads it back.
    const platform::WebForm inner = platform::WebForm::Parse(plain);
    EXPECT_EQ(inner.Field("score"), "12");
    EXPECT_EQ(inner.Field("ZRI"), std::to_string(Request::getLastRequestID()));
}

TEST_F(NetTest, ARetryAfterAFirstTimeOutCarriesTheTimeOutFields) {
    NEED_SERVER();
    // Shorter than the 2000 ms that the server takes for the first answer to a key, so the first
    // pass runs out of time and the second is answered at once. The key has to be fresh for this
    // to hold.
    Request::SetTimeOutOverrideForTests(0.5);
    const std::string key = Key("late");
    platform::WebForm form;
    form.AddField("a", "1");
    std::optional<Echo> echo;
    std::vector<HttpError> asked;
    RequestManager::GetJson(Method::Post, Http() + "/echo?first_ms=2000&key=" + key, form, false, 0,
                            [&](const Dict& d) { echo = ReadEcho(d); }, {},
                            [&](Request* r) {
                                asked.push_back(r->error());
                                // The limit is 0, so the second pass is owed to this answer alone.
                                r->Retry(true);
                            });
    ASSERT_TRUE(RunUntil([&] { return echo.has_value(); }));
    EXPECT_EQ(asked, std::vector<HttpError>{HttpError::RequestTimeout});
    // The time-out fields come after the fields of the first pass, which are sent again unchanged
    // and in the same order.
    EXPECT_EQ(Names(*echo), (std::vector<std::string>{"a", "ZRI", "FZE", "FZERT", "FZEUT"}));
    EXPECT_EQ(echo->fields[2].second, "1");
}

TEST_F(NetTest, ATransferThatFailsWhileOfflineReportsOffline) {
    NEED_SERVER();
    Request::SetTimeOutOverrideForTests(0.5);
    Outcome out;
    RequestManager::GetText(Method::Get, Http() + "/slow?ms=1500", std::nullopt, 0, out.Text(), out.Failure());
    // The transfer has to start while the device is still online; switched off earlier, the
    // request would fail without sending and the test would show nothing new.
    for (int i = 0; i < 3; ++i) Frame();
    platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable);
    ASSERT_TRUE(RunUntil([&] { return out.Done(); }));
    // The pass ends by the time-out of 0.5 s, well before the answer at 1500 ms, but what is
    // reported depends on the network at that moment: Offline, not RequestTimeout.
    EXPECT_EQ(out.failures, std::vector<HttpError>{HttpError::Offline});
}

TEST_F(NetTest, RetryLimitsBoundTheSentPasses) {
    NEED_SERVER();
    for (const int limit : {0, 1, 3}) {
        const std::string key = Key("limit");
        Outcome out;
        RequestManager::GetText(Method::Get, Http() + "/count/" + key + "?status=500", std::nullopt, limit, out.Text(),
                                out.Failure());
        ASSERT_TRUE(RunUntil([&] { return out.Done(); })) << limit;
        EXPECT_EQ(out.failures, std::vector<HttpError>{HttpError::InternalServerError}) << limit;
        // The limit counts passes, not repeats after the first: 3 gives three hits, 1 gives one,
        // and 0 still gives one.
        EXPECT_EQ(ServerText(Http() + "/hits/" + key), std::to_string(limit < 1 ? 1 : limit)) << limit;
        EXPECT_EQ(LiveRequests(), 0u);
    }
    // No limit: a new pass after every failed one, until the owner ends it.
    const std::string key = Key("endless");
    Outcome out;
    Request* request = RequestManager::CreateRequest()->SetUrl(Http() + "/count/" + key + "?status=500")->SetRetryLimit(-1);
    request->SetFailureCallback(out.Failure());
    // Without a limit the request doesn't end by itself, so the pointer stays good for reading the
    // count and for the Kill below.
    ASSERT_TRUE(RunUntil([&] { return request->retryCount() >= 4; }));
    request->Kill();
    for (int i = 0; i < 5; ++i) Frame();
    // All those failed passes were kept from the callback, and ending the request doesn't report
    // them either.
    EXPECT_TRUE(out.failures.empty());
    EXPECT_EQ(LiveRequests(), 0u);
}

TEST_F(NetTest, FontAddressesAndForbiddenFailAfterOnePass) {
    NEED_SERVER();
    // A limit of 3 would allow three passes, so a single hit shows that these cases aren't
    // repeated. In the first, "/font/" stands in the query, which means that the whole address is
    // searched and not just its path.
    for (const std::string query : {"?status=500&p=/font/", "?status=403"}) {
        const std::string key = Key("once");
        Outcome out;
        RequestManager::GetText(Method::Get, Http() + "/count/" + key + query, std::nullopt, 3, out.Text(), out.Failure());
        ASSERT_TRUE(RunUntil([&] { return out.Done(); })) << query;
        EXPECT_EQ(out.failures.size(), 1u);
        EXPECT_EQ(ServerText(Http() + "/hits/" + key), "1") << query;
    }
}

TEST_F(NetTest, FailuresAreLoggedWithoutTheQuery) {
    NEED_SERVER();
    std::vector<std::string> warnings;
    const auto sink = platform::Log::AddSink([&](const platform::LogMessage& m) {
        if (m.level == platform::LogLevel::Warning) warnings.push_back(m.text);
    });
    Outcome out;
    const std::string base = Http();
    const std::string withUser = "http://ann:pw@" + base.substr(std::string("http://").size());
    RequestManager::GetText(Method::Get, withUser + "/status/500?token=s3cret", std::nullopt, 0, out.Text(), out.Failure());
    const bool done = RunUntil([&] { return out.Done(); });
    // The sink writes into a local vector, so it is removed before the first ASSERT that could
    // leave the test early.
    platform::Log::RemoveSink(sink);
    ASSERT_TRUE(done);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[KORVO::Request] ProcError(id=" + std::to_string(Request::getLastRequestID()) +
                               "):: url = " + base + "/status/500");
}

TEST_F(NetTest, TextRepliesArriveTrimmedInsideAFrame) {
    NEED_SERVER();
    Outcome out;
    RequestManager::GetText(Https() + "/text", out.Text(), out.Failure());
    EXPECT_FALSE(out.Done());  // never inside the call
    ASSERT_TRUE(RunUntil([&] { return out.Done(); }));
    EXPECT_EQ(out.text, "hello");
    // Recorded by the callback itself, as the state at that moment can't be read afterwards.
    EXPECT_TRUE(out.inFrame);
    EXPECT_EQ(LiveRequests(), 0u);
}

TEST_F(NetTest, JsonRepliesByContent) {
    NEED_SERVER();
    // An "error" entry makes a failure unless it is empty. The text "1" means Unauthorized here,
    // although ClassifyErrorText reads it as Offline. Valid JSON that isn't an object, such as
    // [1], fails just like broken JSON.
    const struct {
        const char* body;
        std::optional<HttpError> failure;  // none: a success
    } cases[] = {
        {R"({"error":"1"})", HttpError::Unauthorized},
        {R"({"error":2})", HttpError::InternalServerError},
        {R"({"error":"","v":1})", std::nullopt},
        {R"({"_tm":"soon"})", std::nullopt},
        {"[1]", HttpError::InternalServerError},
        {"hello", HttpError::InternalServerError},
        {R"({"a":)", HttpError::InternalServerError},
    };
    for (const auto& c : cases) {
        int successes = 0;
        std::vector<HttpError> failures;
        RequestManager::GetJson(Http() + "/json?body=" + platform::UrlEscape(c.body), [&](const Dict&) { ++successes; },
                                [&](HttpError e) { failures.push_back(e); });
        ASSERT_TRUE(RunUntil([&] { return successes + failures.size() > 0; })) << c.body;
        // Time for a second callback to arrive, so the exact counts below also rule out a request
        // that reports twice.
        for (int i = 0; i < 3; ++i) Frame();
        if (c.failure) {
            EXPECT_EQ(successes, 0) << c.body;
            EXPECT_EQ(failures, std::vector<HttpError>{*c.failure}) << c.body;
        } else {
            EXPECT_EQ(successes, 1) << c.body;
            EXPECT_TRUE(failures.empty()) << c.body;
        }
        EXPECT_EQ(LiveRequests(), 0u) << c.body;
    }
}

TEST_F(NetTest, SecureJsonRepliesAreDecrypted) {
    NEED_SERVER();
    const std::string sealed = Korvo::ConvertUtil::EncryptData(R"({"v":7})", {}, false);
    // The same JSON is sent once sealed and once plain: a secure request must refuse the plain one
    // and not fall back to reading it.
    for (const std::string& body : {sealed, std::string(R"({"v":7})")}) {
        std::optional<Dict> reply;
        std::vector<HttpError> failures;
        RequestManager::GetJson(Http() + "/json?body=" + platform::UrlEscape(body), std::nullopt, true,
                                [&](const Dict& d) { reply = d; }, [&](HttpError e) { failures.push_back(e); });
        ASSERT_TRUE(RunUntil([&] { return reply || !failures.empty(); }));
        if (body == sealed) {
            ASSERT_TRUE(reply.has_value());
            EXPECT_EQ(reply->Find("v")->AsInt(), 7);
        } else {
            EXPECT_EQ(failures, std::vector<HttpError>{HttpError::InternalServerError});  // not sealed
        }
    }
}

TEST_F(NetTest, LatencyRecordsCarryTheServerTime) {
    NEED_SERVER();
    RequestManager::useRecordRTT = true;
    bool done = false;
    RequestManager::GetJson(Http() + "/json", [&](const Dict&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    const std::string text = RequestManager::GetLatency();
    // Three commas mean exactly one record of four parts, since a second record would bring three
    // more.
    ASSERT_EQ(std::count(text.begin(), text.end(), ','), 3) << text;
    // Takes the two characters after the first comma, so in a text that begins "17,5," it compares
    // "5,". The comma is included so that 50 or 51 wouldn't pass.
    EXPECT_EQ(text.substr(text.find(',') + 1, 2), "5,") << text;
    EXPECT_EQ(RequestManager::GetLatency(), "");
}

TEST_F(NetTest, ByteRepliesArriveWhole) {
    NEED_SERVER();
    // An empty optional means no reply yet, which a plain size of 0 couldn't tell from an empty
    // reply.
    std::optional<std::size_t> size;
    RequestManager::GetByte(Https() + "/big?bytes=300000&length=0", [&](const std::vector<std::uint8_t>& b) { size = b.size(); });
    ASSERT_TRUE(RunUntil([&] { return size.has_value(); }));
    EXPECT_EQ(*size, 300000u);
}

TEST_F(NetTest, TexturesDecodeToImages) {
    NEED_SERVER();
    std::optional<platform::sdl::Image> image;
    std::vector<HttpError> failures;
    RequestManager::GetTexture(Https() + "/png", [&](const platform::sdl::Image& i) { image = i; });
    // A transfer that succeeds is not enough: bytes that don't decode as a picture have to reach
    // the failure callback.
    RequestManager::GetTexture(Https() + "/text", [&](const platform::sdl::Image&) { FAIL() << "text is no picture"; },
                               [&](HttpError e) { failures.push_back(e); });
    ASSERT_TRUE(RunUntil([&] { return image && !failures.empty(); }));
    EXPECT_EQ(image->Width(), 3);
    EXPECT_EQ(image->Height(), 2);
    // Rows are counted from the bottom: in a picture 2 pixels high, y = 1 is the top row and y = 0
    // the lower one.
    EXPECT_EQ(image->Pixel(0, 1), (platform::sdl::Rgba{255, 0, 0, 255}));  // top left
    EXPECT_EQ(image->Pixel(1, 0), (platform::sdl::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(failures, std::vector<HttpError>{HttpError::InternalServerError});
}

TEST_F(NetTest, KillEndsARunningRequestSilently) {
    NEED_SERVER();
    Outcome out;
    Request* request = RequestManager::CreateRequest()->SetUrl(Http() + "/slow?ms=1500");
    request->SetFailureCallback(out.Failure())->SetSuccessCallback([&](const Request::ReplyValue&) { ++out.successes; });
    // Five frames let the transfer begin but take far less than the 1500 ms of the answer, so Kill
    // meets a request that is really running.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(platform::WebRequest::ActiveCount(), 1u);
    request->Kill();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(platform::WebRequest::ActiveCount(), 0u);
    EXPECT_EQ(LiveRequests(), 0u);
    // Sleeps past the moment when the server would have answered, then steps frames again, so that
    // a late reply would get its chance to call back.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(out.Done());

    // Killed before the engine started it: nothing is sent.
    const std::string key = Key("unstarted");
    Request* unstarted = RequestManager::CreateRequest()->SetUrl(Http() + "/count/" + key);
    unstarted->Kill();
    for (int i = 0; i < 5; ++i) Frame();
    // The count on the server is what proves it: without callbacks, a pass sent by mistake would
    // go unnoticed on this side.
    EXPECT_EQ(ServerText(Http() + "/hits/" + key), "0");
}

}  // namespace
}  // namespace korvo_net_test
