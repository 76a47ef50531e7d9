#include "foundation/net/request_util.h"

#include "foundation/asset_files.h"
#include "foundation/convert_util.h"
#include "foundation/net/request_cache.h"
#include "foundation/net/request_manager.h"
#include "foundation/seam_slot.h"
#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/task_runner.h"
#include "platform/runtime/errors.h"
#include "platform/sdl/image.h"

namespace Korvo {

namespace {

using platform::FileSystem;

class LoggedRequestFailureReport final : public RequestFailureReport {
public:
    void FetchFailed(const std::string& code, const std::string& reason, const std::string& url) override {
        platform::Log::Warning("[KORVO::RequestUtil] " + reason + ":: " + code + " url = " + url);
    }
};

using ReportSlot = SeamSlot<RequestFailureReport, LoggedRequestFailureReport>;

bool StartsWithHttp(const std::string& url) { return url.rfind("http", 0) == 0; }

void Report(const std::string& code, const std::string& reason, const std::string& url) {
    ReportSlot::Current()->FetchFailed(code, reason, RequestUtil::ReportedUrl(url));
}

// The file of the persistent-data folder that a local address names, if there is one. Local
// addresses are confined to that folder: anything leading out is not a local file.
std::optional<request_cache::Path> LocalFile(const std::string& url) {
    if (StartsWithHttp(url) || url.empty()) return std::nullopt;
    try {
        const auto file = asset_files::RealPath(FileSystem::PersistentDataPath(), url);
        if (FileSystem::FileExists(file)) return file;
    } catch (const platform::ArgumentException&) {
    }
    return std::nullopt;
}

void Answer(const RequestUtil::TextCallback& callback, const std::optional<std::string>& text) {
    if (callback) callback(text);
}

void RequestText(const std::string& url, std::optional<request_cache::Path> cacheFile,
                 RequestUtil::TextCallback callback) {
    RequestManager::GetText(
        url,
        [cacheFile, callback](const std::string& text) {
            if (cacheFile) {
                if (static_cast<std::int64_t>(text.size()) > request_cache::MaxBytes()) {
                    Answer(callback, std::nullopt);  // over the cache's limit: neither kept nor served
                    return;
                }
                request_cache::WriteText(*cacheFile, text);  // a failed write leaves no entry
            }
            Answer(callback, text);
        },
        [callback](Request::HttpError) { Answer(callback, std::nullopt); });
}

using TextureWidget = platform::Handle<platform::ui::Texture>;

std::optional<platform::sdl::Image> Decode(const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    try {
        return platform::sdl::Image::Decode(*bytes);
    } catch (const platform::IOException&) {
        return std::nullopt;
    }
}

bool Show(const TextureWidget& widget, platform::sdl::Image picture) {
    if (!widget) return false;
    widget->SetMainTexture(std::make_shared<const platform::sdl::Image>(std::move(picture)));
    return true;
}

void RequestTexture(const std::string& url, std::optional<request_cache::Path> cacheFile, TextureWidget widget,
                    RequestUtil::TextureCallback callback) {
    auto answer = [callback](bool shown) {
        if (callback) callback(shown);
    };
    RequestManager::GetTexture(
        url,
        [cacheFile, widget, answer](const platform::sdl::Image& picture) {
            if (cacheFile) {
                std::vector<std::uint8_t> png;
                try {
                    png = picture.EncodePng();
                } catch (const std::exception&) {
                }
                if (static_cast<std::int64_t>(png.size()) > request_cache::MaxBytes()) {
                    answer(false);  // over the cache's limit: neither kept nor shown
                    return;
                }
                if (!png.empty()) request_cache::Write(*cacheFile, png);
            }
            answer(Show(widget, picture));
        },
        [answer](Request::HttpError) { answer(false); });
}

struct ByteJob {
    std::shared_ptr<platform::WebRequest> www;
    std::shared_ptr<ByteTask::State> state;
    std::optional<CancellationToken> token;
    std::string reason;
};

void Settle(ByteJob& job) {
    ByteTask::State& state = *job.state;
    if (!job.www->IsDone()) {
        job.www->Abort();
        state.faulted = true;
        state.error = "canceled";
    } else if (job.www->IsHttpError() || job.www->IsNetworkError()) {
        Report(std::to_string(job.www->ResponseCode()), job.reason, job.www->Url());
        state.faulted = true;
        state.error = job.www->Error();
    } else {
        state.body = job.www->Body();
    }
    state.completed = true;
}

// One wait and no early return: the job, kept by the frame, is reached through a plain pointer.
platform::Routine RunByteTransfer(std::shared_ptr<ByteJob> job) {
    ByteJob* watched = job.get();
    co_await platform::WaitUntil([watched] {
        return watched->www->IsDone() || (watched->token && watched->token->IsCancellationRequested());
    });
    Settle(*watched);
}

ByteTask StartByteTransfer(const std::string& url, std::optional<CancellationToken> token,
                           std::optional<platform::WebForm> form) {
    auto job = std::make_shared<ByteJob>();
    job->state = std::make_shared<ByteTask::State>();
    job->www = form ? platform::WebRequest::Post(url, *form) : platform::WebRequest::Get(url);
    job->reason = token ? "RequestUtil.ByteAsync2: internal onFailure" : "RequestUtil.ByteAsync1: internal onFailure";
    job->token = std::move(token);
    job->www->SetTimeout(RequestUtil::BYTE_ASYNC_TIME_OUT);
    job->www->Send();
    ByteTask task(job->state);
    platform::TaskRunner::Start(RunByteTransfer(std::move(job)), "RequestUtil.ByteAsync");
    return task;
}

}  // namespace

std::shared_ptr<RequestFailureReport> RequestFailureReport::Current() { return ReportSlot::Current(); }
std::shared_ptr<RequestFailureReport> RequestFailureReport::Install(std::shared_ptr<RequestFailureReport> impl) {
    return ReportSlot::Install(std::move(impl));
}

bool ByteTask::IsCompleted() const { return state_->completed; }
bool ByteTask::IsFaulted() const { return state_->faulted; }
const std::string& ByteTask::ErrorMessage() const { return state_->error; }
const std::vector<std::uint8_t>& ByteTask::Result() const {
    if (!state_->completed || state_->faulted)
        throw platform::InvalidOperationException("the byte task has no result: " +
                                                  (state_->completed ? state_->error : std::string("not completed")));
    return state_->body;
}

std::string RequestUtil::GetCacheFilepath(const std::string& url, const std::string& path) {
    std::string folder = path.empty() ? FileSystem::PersistentDataPath().string()
                                      : asset_files::RealPath(FileSystem::PersistentDataPath(), path).string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + ConvertUtil::MD5(url);
}

bool RequestUtil::IsCached(const std::string& url) {
    return StartsWithHttp(url) && request_cache::Holds(request_cache::Resolve(GetCacheFilepath(url)));
}

bool RequestUtil::IsCachedFile(const std::string& filename) {
    return !filename.empty() && request_cache::Holds(request_cache::Resolve(GetCacheFilepath(filename)));
}

void RequestUtil::RemoveCacheFile(const std::string& cacheFilepath) {
    request_cache::Remove(request_cache::Resolve(cacheFilepath));
}

void RequestUtil::Text(const std::string& url, TextCallback callback) {
    Text(url, GetCacheFilepath(url), std::move(callback));
}

void RequestUtil::Text(const std::string& url, const std::string& cacheFilepath, TextCallback callback) {
    std::optional<request_cache::Path> cacheFile;
    if (!cacheFilepath.empty()) cacheFile = request_cache::Resolve(cacheFilepath);
    if (const auto local = LocalFile(url)) {
        Answer(callback, asset_files::ReadText(*local));
        return;
    }
    if (cacheFile) {
        if (auto cached = request_cache::ReadText(*cacheFile)) {
            Answer(callback, cached);
            return;
        }
    }
    RequestText(url, cacheFile, std::move(callback));
}

void RequestUtil::TextWithoutCache(const std::string& url, TextCallback callback) {
    RequestText(url, std::nullopt, std::move(callback));
}

void RequestUtil::Texture(const std::string& url, platform::ui::Texture* widget, TextureCallback callback) {
    Texture(url, GetCacheFilepath(url), widget, std::move(callback));
}

void RequestUtil::Texture(const std::string& url, const std::string& cacheFilepath, platform::ui::Texture* widget,
                          TextureCallback callback) {
    std::optional<request_cache::Path> cacheFile;
    if (!cacheFilepath.empty()) cacheFile = request_cache::Resolve(cacheFilepath);
    const TextureWidget handle(widget);
    if (const auto local = LocalFile(url)) {
        auto picture = Decode(asset_files::ReadBytes(*local));
        const bool shown = picture && Show(handle, std::move(*picture));
        if (callback) callback(shown);
        return;
    }
    if (cacheFile) {
        if (auto cached = request_cache::Read(*cacheFile)) {
            if (auto picture = Decode(cached)) {
                const bool shown = Show(handle, std::move(*picture));
                if (callback) callback(shown);
                return;
            }
            request_cache::Remove(*cacheFile);  // whole but not a picture: fetched again
        }
    }
    RequestTexture(url, cacheFile, handle, std::move(callback));
}

void RequestUtil::Byte(const std::string& url, ByteCallback callback) {
    RequestManager::GetByte(
        url,
        [callback](const std::vector<std::uint8_t>& bytes) {
            if (callback) callback(bytes);
        },
        [url, callback](Request::HttpError error) {
            Report(std::to_string(static_cast<std::int32_t>(error)), "RequestUtil.Byte: internal onFailure", url);
            if (callback) callback(std::nullopt);
        });
}

void RequestUtil::Api(const std::string& url, Form data, JsonCallback callback) {
    Api(url, std::move(data), std::nullopt, false, std::move(callback));
}

void RequestUtil::Api(const std::string& url, Form data, bool secure, JsonCallback callback) {
    Api(url, std::move(data), std::nullopt, secure, std::move(callback));
}

void RequestUtil::Api(const std::string& url, Form data, std::optional<Headers> headers, JsonCallback callback) {
    Api(url, std::move(data), std::move(headers), false, std::move(callback));
}

void RequestUtil::Api(const std::string& url, Form data, std::optional<Headers> headers, bool secure,
                      JsonCallback callback) {
    auto onSuccess = [callback](const MiniJSON::Dict& reply) {
        if (callback) callback(reply);
    };
    auto onFailure = [callback](Request::HttpError) {
        if (callback) callback(std::nullopt);
    };
    if (headers) {
        RequestManager::GetJson(url, std::move(data), std::move(*headers), secure, onSuccess, onFailure);
    } else {
        RequestManager::GetJson(Request::HttpMethod::Post, url, std::move(data), secure, 0, onSuccess, onFailure);
    }
}

ByteTask RequestUtil::ByteAsync(const std::string& url) { return StartByteTransfer(url, std::nullopt, std::nullopt); }
ByteTask RequestUtil::ByteAsync(const std::string& url, CancellationToken token) {
    return StartByteTransfer(url, std::move(token), std::nullopt);
}
ByteTask RequestUtil::ByteAsync(const std::string& url, platform::WebForm form) {
    return StartByteTransfer(url, std::nullopt, std::move(form));
}
ByteTask RequestUtil::ByteAsync(const std::string& url, CancellationToken token, platform::WebForm form) {
    return StartByteTransfer(url, std::move(token), std::move(form));
}

std::string RequestUtil::ReportedUrl(const std::string& url) { return platform::UrlForLog(url); }

}  // namespace Korvo
