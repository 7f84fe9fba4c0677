/*
 * Runs the push connection as a loop over one HTTP client. The constructor restores a saved token
 * and goes to Connect, or to Register when there is none. A registration stores the token, answers
 * the waiting GetToken calls, raises the token event and opens the stream; a failed one goes
 * through RetryLater. Stream bytes become push messages in OnStreamData, and the end of the stream
 * leads to a later retry or, on a 404, to a new registration. token_ decides which step comes
 * next, and streamGeneration_ separates the current stream from replaced ones.
 */
#include "services/messaging/RemoteMessaging.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/json/JsonView.h"
#include "services/common/Deliver.h"
#include "services/http/Client.h"
#include "services/http/Url.h"

#include <algorithm>

namespace services::messaging {

RemoteMessaging::RemoteMessaging(http::Client& http, std::string pushUrl, std::filesystem::path dataFolder)
    : http_(http), url_(std::move(pushUrl))
{
    if (!dataFolder.empty())
        file_ = common::StateFile(std::move(dataFolder), "remote-messaging.json");
    if (auto document = file_.Load())
        token_ = engine::JsonView(*document)["token"].Text();
    if (token_.empty())
        Register();
    else
        Connect();
}

// life_ is ended before the abort, so callbacks bound to it are already cut off if aborting ends
// the stream at once.
RemoteMessaging::~RemoteMessaging()
{
    life_.Kill();
    stream_.Abort();
}

engine::Subscription RemoteMessaging::OnTokenReceived(engine::Owner owner, TokenListener listener)
{
    // token_ is handed over by reference and read a frame later, with life_ guarding that read.
    // When it is still empty then, the listener gets its first token from tokenEvent_ once
    // registration succeeds.
    return AddTokenListener(tokenEvent_, token_, life_, std::move(owner), std::move(listener));
}

engine::Subscription RemoteMessaging::OnMessageReceived(engine::Owner owner, MessageListener listener)
{
    return messages_.Add(std::move(owner), std::move(listener));
}

engine::Future<std::string> RemoteMessaging::GetToken(engine::Owner owner)
{
    if (!token_.empty()) {
        // The lambda holds a copy, so the answer is the token of this call even if token_ changes
        // before it runs.
        std::string token = token_;
        return common::Answer<std::string>(life_, std::move(owner),
                                           [token] { return engine::Future<std::string>::Completed(token); });
    }
    // Register settles the first promise; the second is the caller's, and the step between them is
    // tied to the owner.
    engine::Promise<std::string> promise;
    engine::Promise<std::string> forCaller;
    promise.GetFuture().Then(std::move(owner), [forCaller](const engine::Future<std::string>& done) {
        common::Settle(forCaller, done);
    });
    // Queued before Register, which returns at once if a request is already under way; that
    // request's response then answers this waiter too.
    tokenWaiters_.push_back(std::move(promise));
    Register();
    return forCaller.GetFuture();
}

engine::Future<void> RemoteMessaging::DeleteToken(engine::Owner owner)
{
    return common::Answer<void>(life_, std::move(owner), [this] {
        // The empty token is saved as well, so a restart registers anew. Raising the generation
        // before the abort makes OnStreamEnded ignore this stream's end instead of scheduling a
        // retry.
        token_.clear();
        Save();
        ++streamGeneration_;
        stream_.Abort();
        streamLive_ = false;
        engine::Log::Info("Messaging: token deleted");
        return engine::Future<void>::Completed();
    });
}

void RemoteMessaging::Register()
{
    if (registering_)
        return;
    registering_ = true;
    http::Request request;
    request.method = http::Method::Post;
    request.url = url_ + "/push/v1/register";
    request.headers = {{"Content-Type", "application/json"}};
    http_.Send(std::move(request), life_).Then([this](const http::Response& r) {
        // Cleared first, so a waiter that calls GetToken from its callback can start a new
        // request.
        registering_ = false;
        auto parsed = engine::ParseJson(r.body);
        std::string token =
            r.kind == http::ResultKind::Success && parsed ? engine::JsonView(*parsed)["token"].Text() : std::string();
        if (token.empty()) {
            engine::Log::Warning("Messaging: the push service did not register this device (" +
                                 std::string(http::ToString(r.kind)) + " " + std::to_string(r.status) + ")");
            // Moved out before settling, because a callback may add a new waiter to tokenWaiters_
            // during the loop.
            auto waiters = std::move(tokenWaiters_);
            tokenWaiters_.clear();
            for (auto& w : waiters)
                w.Fail("The push service did not register this device");
            RetryLater();
            return;
        }
        // Stored and saved before anybody is told, so listeners that read the token back see the
        // new one.
        token_ = token;
        Save();
        engine::Log::Info("Messaging: registered with the push service");
        auto waiters = std::move(tokenWaiters_);
        tokenWaiters_.clear();
        for (auto& w : waiters)
            w.Complete(token_);
        tokenEvent_.Raise(token_);
        Connect();
    });
}

void RemoteMessaging::Connect()
{
    if (token_.empty())
        return;
    // Taken before the abort: if stream 3 is replaced, the counter is already 4 when its end
    // arrives, and OnStreamEnded drops it.
    uint64_t generation = ++streamGeneration_;
    stream_.Abort();
    // Discards a half-read event of the old stream, which would otherwise run into the first bytes
    // of the new one.
    reader_.Reset();
    streamLive_ = false;
    http::Request request;
    request.url = url_ + "/push/v1/stream?token=" + http::Url::EscapeData(token_);
    request.headers = {{"Accept", "text/event-stream"}};
    request.onData = [this](std::string_view bytes) { OnStreamData(bytes); };
    stream_ = http_.Send(std::move(request), life_);
    stream_.Then([this, generation](const http::Response& r) { OnStreamEnded(r, generation); });
}

void RemoteMessaging::OnStreamData(std::string_view bytes)
{
    streamLive_ = true;
    // Any bytes, even without a complete event, count as a working stream and bring the pause back
    // to its shortest.
    retryFrames_ = kFirstRetryFrames;
    for (auto& event : reader_.Feed(bytes)) {
        if (event.event != "message")
            continue;
        auto parsed = engine::ParseJson(event.data);
        if (!parsed || !parsed->is_object()) {
            engine::Log::Warning("Messaging: ignored a push message that is not a JSON object");
            continue;
        }
        engine::JsonView message(*parsed);
        PushMessage push;
        push.messageId = message["messageId"].Text();
        push.from = message["from"].Text();
        for (auto [key, value] : message["data"].Items())
            push.data.emplace_back(key, value.Text());
        engine::Log::Info("Messaging: message received with " + std::to_string(push.data.size()) + " data pairs");
        messages_.Raise(std::move(push));
    }
}

void RemoteMessaging::OnStreamEnded(const http::Response& response, uint64_t generation)
{
    if (generation != streamGeneration_)
        return;  // replaced or deleted meanwhile
    streamLive_ = false;
    if (response.status == 404) {
        // The service no longer knows the token (a fresh backend): a new registration replaces it.
        engine::Log::Warning("Messaging: the push service does not know this device; registering again");
        // Saved empty before registering, so a restart in between does not come back with the
        // rejected token.
        token_.clear();
        Save();
        Register();
        return;
    }
    RetryLater();
}

void RemoteMessaging::RetryLater()
{
    // The current pause is used and the next one doubled: 30, 60, 120, 240, 480, 960, then 1800
    // frames, where the cap holds.
    int frames = retryFrames_;
    retryFrames_ = std::min(retryFrames_ * 2, kMaxRetryFrames);
    // Whether to register or connect is decided when the pause ends, since the token may have
    // changed during it.
    common::PostAfter(frames, life_, [this] {
        if (token_.empty())
            Register();
        else
            Connect();
    });
}

void RemoteMessaging::Save() const
{
    if (!file_.IsSet())
        return;
    if (auto saved = file_.Save(engine::Json{{"token", token_}}); !saved)
        engine::Log::Error("Messaging: cannot save the token: " + saved.error());
}

} // namespace services::messaging
