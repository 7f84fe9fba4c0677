/*
 * Turns a POST call into a coroutine that sends it, sorts the outcome by transport result and HTTP
 * status, and answers the caller's callback. Both public senders pack their arguments into one
 * Call for RunCall. A 200 with a JSON object goes to the callback, a 401 with retries left goes to
 * FirebaseLogin for a new token and a re-send, and the other outcomes end in HandleApiFailed. That
 * function answers first, then reports to analytics and may start a log upload, where the saved
 * upload time stops a failed upload from starting the next one.
 */
#include "game/foundation/UtilsRest.h"

#include "game/account/FirebaseLogin.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/RestHooks.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsFeedback.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsSecrets.h"
#include "game/foundation/UtilsTime.h"

#include "engine/core/Future.h"
#include "engine/io/Prefs.h"
#include "services/Services.h"
#include "services/http/Client.h"

#include <charconv>
#include <exception>
#include <utility>

namespace quillora::Utils {

namespace {

namespace http = services::http;

// One request as the caller asked for it; a re-send after a token refresh repeats it unchanged.
struct Call {
    std::string url;
    engine::Json data;
    ApiCallback callback;
    OptionalTexts fileNames;
    OptionalTexts filePaths;
    // How many 401 replies may still lead to a token refresh; a re-send gets one less.
    int retryCount = 0;
    // Set by the entry point and not derived from the file lists, because a form may carry only
    // its data field.
    bool multipart = false;
};

std::string LastSegment(const std::string& url)
{
    const size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::string BodyText(const engine::Json& data) { return data.is_null() ? std::string() : engine::Dump(data); }

// Reads the token and uid at the moment the request is built, so a call made after a refresh
// carries the token that Globals holds by then.
void AddClientHeaders(http::Headers& headers)
{
    headers.emplace_back("Authorization-Token", Globals::SignInToken);
    headers.emplace_back("User-ID", Config::Uid());
    headers.emplace_back("Device-ID", GetDeviceIdentifier());
    headers.emplace_back("App-Version", Globals::AppVersion);
    headers.emplace_back("App-Platform", Constants::AppPlatform);
}

// A callback that throws has still had its one reply: the rest of the reply handling goes on.
void Answer(const ApiCallback& callbackFunc, const std::string& reply)
{
    if (!callbackFunc)
        return;
    try {
        callbackFunc(reply);
    } catch (const std::exception& e) {
        LogError(std::string("Api callback failed: ") + e.what());
    } catch (...) {
        LogError("Api callback failed");
    }
}

// Missing, null and "" count as no code; any other value, even 0 or false, counts as present and
// leaves the reply untouched.
bool IsSuccessMissing(const engine::Json& reply)
{
    auto it = reply.find("success");
    if (it == reply.end() || it->is_null())
        return true;
    return it->is_string() && it->get_ref<const std::string&>().empty();
}

// Falls back to 0, which lies far outside the 12-hour window, so an unreadable value permits an
// upload. The text must be a number to its last character: "123x" gives 0, as does a number too
// large for int64_t.
int64_t ReadLastUploadTime()
{
    const std::string text = engine::Prefs::GetString(LastLogsUploadedTimeKey, "0");
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void SendDebugEvent(const std::string& rawReply, const std::string& url)
{
    // The reply goes to analytics and the log as it arrived, except for its tokens.
    const std::string masked = MaskSecrets(rawReply);
    // Caught here so that a failing report cannot keep RunCall from answering the callback
    // afterwards.
    try {
        SendAnalyticsEvent("ApiFailed", masked, url);
        LogProd("Sending debug data: " + masked);
    } catch (...) {
        LogError("Failed to send debug event");
    }
}

// Takes the Call by value, so the coroutine frame owns everything it needs across the suspensions;
// a reference could outlive its target while the reply is awaited.
engine::Routine RunCall(Call call)
{
    const std::string segment = LastSegment(call.url);
    const std::string body = BodyText(call.data);

    http::Request request;
    request.method = http::Method::Post;
    request.url = call.url;
    if (call.multipart) {
        LogProd("Calling api: " + segment + " with data: " + MaskSecrets(body));
        const size_t names = call.fileNames ? call.fileNames->size() : 0;
        const size_t paths = call.filePaths ? call.filePaths->size() : 0;
        // Equal counts are what makes the same index valid in both lists in the loop below. With
        // no lists at all both counts are 0 and the loop touches neither optional.
        if (names != paths) {
            LogError("Api " + segment + ": " + std::to_string(names) + " file names for " + std::to_string(paths) +
                     " files");
            // The failure still comes from the frame loop, as every reply does, never inside the caller's start.
            co_await engine::NextFrame();
            HandleApiFailed(call.callback, 0, call.url);
            co_return;
        }
        request.form.push_back(http::FormField{"data", body, std::nullopt, std::nullopt});
        for (size_t i = 0; i < names; ++i)
            request.form.push_back(
                http::FormField{(*call.fileNames)[i], {}, (*call.fileNames)[i], (*call.filePaths)[i]});
    } else {
        LogProd("Calling api: " + segment);
        if (!call.data.is_null())
            LogProd("will send data: " + MaskSecrets(body));
        request.headers.emplace_back("Content-Type", "application/json");
        request.body.assign(body.begin(), body.end());
    }
    AddClientHeaders(request.headers);

    // The request is moved away, but call still holds the address, the data and the file lists,
    // which the 401 branch needs for the re-send.
    const http::Response response = co_await services::Services::Http().Send(std::move(request));

    LogProd("response: " + MaskSecrets(response.body));
    if (response.kind == http::ResultKind::DataProcessingError)
        LogError("Api " + segment + " was not sent: " + response.error);

    // A connection error that nevertheless carries status 200 is not stopped here and goes through
    // the body check below.
    if (response.kind == http::ResultKind::ConnectionError && response.status != 200) {
        RestHooks::Toast(Constants::Messages::NoInternet);
        HandleApiFailed(call.callback, response.status, call.url);
        co_return;
    }

    if (response.status == 200) {
        auto parsed = engine::ParseJson(response.body);
        if (!parsed || !parsed->is_object()) {
            // Nothing in it can be handed on as an envelope: the caller gets the client-made failure reply.
            LogError("Api " + segment + " replied 200 without a JSON object");
            HandleApiFailed(call.callback, 200, call.url);
            co_return;
        }
        // The text is rebuilt only when the success code had to be added; otherwise the callback
        // gets the body exactly as it came.
        std::string reply = response.body;
        if (IsSuccessMissing(*parsed)) {
            (*parsed)["success"] = Constants::ErrorCodes::SuccessCodeMissing;
            reply = engine::Dump(*parsed);
            SendDebugEvent(response.body, call.url);
        }
        Answer(call.callback, reply);
        co_return;
    }

    if (response.status == 401) {
        // With retryCount 1 the first 401 refreshes and re-sends with 0; a second 401 then skips
        // this block, shows the toast and fails.
        if (call.retryCount > 0) {
            LogProd("Auth token expired. Renewing now");
            FirebaseLogin* login = FirebaseLogin::Instance();
            if (!login) {
                LogError("No sign-in component to renew the token");
                HandleApiFailed(call.callback, 401, call.url);
                co_return;
            }
            // A form without files is still a form: empty lists (not none) make the re-send multipart too.
            if (call.multipart && !call.fileNames) {
                call.fileNames.emplace();
                call.filePaths.emplace();
            }
            if (!call.callback) {
                login->ForceRefreshIdToken(call.url, std::move(call.data), nullptr, std::move(call.fileNames),
                                           std::move(call.filePaths), call.retryCount - 1);
                co_return;
            }
            // The re-send runs on the sign-in component; its reply comes back here, so that it is dropped with
            // this routine when the caller's component is gone by then.
            engine::Promise<std::string> relay;
            const engine::Future<std::string> relayed = relay.GetFuture();
            login->ForceRefreshIdToken(
                call.url, std::move(call.data),
                [relay](const std::string& reply) mutable { relay.Complete(reply); }, std::move(call.fileNames),
                std::move(call.filePaths), call.retryCount - 1);
            co_await relayed;
            // Passes on whatever reply arrived, success or failure, without HandleApiFailed, so
            // this routine raises no failure event of its own for it.
            Answer(call.callback, relayed.GetValue());
            co_return;
        }
        RestHooks::Toast(Constants::Messages::TryAgain);
    }

    HandleApiFailed(call.callback, response.status, call.url);
}

} // namespace

engine::Routine SendPostRequest(std::string url, engine::Json data, ApiCallback callbackFunc, int retryCount)
{
    return RunCall(Call{std::move(url), std::move(data), std::move(callbackFunc), std::nullopt, std::nullopt,
                        retryCount, false});
}

engine::Routine SendPostRequestWithFile(std::string url, engine::Json data, ApiCallback callbackFunc,
                                        OptionalTexts fileNames, OptionalTexts filePaths, int retryCount)
{
    return RunCall(Call{std::move(url), std::move(data), std::move(callbackFunc), std::move(fileNames),
                        std::move(filePaths), retryCount, true});
}

// Repeats reason and errorCode inside data, so a callback that reads only that member finds them
// too.
std::string MakeApiFailedReply(long status)
{
    engine::Json data = engine::Json::object();
    data["reason"] = Constants::Messages::TryAgain;
    data["errorCode"] = status;
    engine::Json reply = engine::Json::object();
    reply["success"] = Constants::ErrorCodes::CloudApiCallFailed;
    reply["errorCode"] = status;
    reply["reason"] = Constants::Messages::TryAgain;
    reply["data"] = std::move(data);
    return engine::Dump(reply);
}

// Answers before reporting, so the caller's reply does not wait for analytics or the zipping of
// the logs.
void HandleApiFailed(const ApiCallback& callbackFunc, long status, const std::string& url)
{
    Answer(callbackFunc, MakeApiFailedReply(status));
    SendAnalyticsEvent("ApiFailed", std::to_string(status), url);
    UploadLogFiles(url, status);
}

void UploadLogFiles(const std::string& failedUrl, long status)
{
    // Before sign-in there is no user path to post to; the 12-hour window stays unused for the first real failure.
    if (Config::Uid().empty()) {
        LogProd("No signed-in player yet. Not uploading logs.");
        return;
    }
    const int64_t now = GetTimestamp();
    // With no saved time the difference is the whole clock value and the upload goes ahead; a
    // saved time later than now gives a negative difference and counts as recent.
    if (now - ReadLastUploadTime() < LogsUploadIntervalMillis) {
        LogProd("Logs were uploaded recently. Not uploading now.");
        return;
    }
    auto zipPath = Logger::ZipLogFiles();
    // The time is not yet stored at this point, so a failed zip leaves the window open for the
    // next failure.
    if (!zipPath) {
        LogError("Failed to upload log files. Aborting");
        return;
    }
    // Stored before the request goes out: if the upload fails, its own failure path finds an upload under way.
    engine::Prefs::SetString(LastLogsUploadedTimeKey, std::to_string(now));
    engine::Json body =
        FeedbackBody("Auto upload: code: " + std::to_string(status) + ", url: " + failedUrl, "", std::nullopt,
                     "apiFailed");
    RestHooks::Upload(SendFeedbackUrl(Config::Uid()), std::move(body), nullptr, std::vector<std::string>{"logs"},
                      std::vector<std::string>{*zipPath});
    LogProd("Uploading log files");
}

} // namespace quillora::Utils
