/*
 * Keeps one push token in memory and in a state file, and passes tokens and messages to listeners.
 * Token changes go through MakeToken or a clear, followed by Save, so the file follows token_.
 * Rotation events and messages are posted to the main thread, while GetToken and DeleteToken reply
 * through common::Answer.
 */
#include "services/messaging/LocalMessaging.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/json/JsonView.h"
#include "services/common/Deliver.h"
#include "services/common/IdSource.h"

namespace services::messaging {

LocalMessaging::LocalMessaging(std::filesystem::path dataFolder)
{
    // With an empty folder file_ gets no path here, and Save returns early while it is unset.
    if (!dataFolder.empty())
        file_ = common::StateFile(std::move(dataFolder), "messaging.json");
    if (auto document = file_.Load()) {
        // Only a text is a token this stand-in could have saved; anything else makes a new one.
        engine::JsonView saved = engine::JsonView(*document)["token"];
        if (saved.IsString())
            token_ = saved.Text();
    }
    // Also true after DeleteToken, which saves an empty token: the next start makes a new one.
    if (token_.empty()) {
        MakeToken();
        Save();
    }
}

engine::Subscription LocalMessaging::OnTokenReceived(engine::Owner owner, TokenListener listener)
{
    return AddTokenListener(tokenEvent_, token_, life_, std::move(owner), std::move(listener));
}

engine::Subscription LocalMessaging::OnMessageReceived(engine::Owner owner, MessageListener listener)
{
    return messages_.Add(std::move(owner), std::move(listener));
}

engine::Future<std::string> LocalMessaging::GetToken(engine::Owner owner)
{
    calls_.push_back("GetToken");
    // The prepared failure is used up by the call itself, so just one GetToken fails, and it
    // leaves token_ alone.
    if (failNextGetToken_) {
        std::string message = std::move(*failNextGetToken_);
        failNextGetToken_.reset();
        return common::Answer<std::string>(life_, std::move(owner), [message = std::move(message)] {
            return engine::Future<std::string>::Faulted(message);
        });
    }
    return common::Answer<std::string>(life_, std::move(owner), [this] {
        // Tested inside the callback, so it sees token_ as it is when the answer is made. A new
        // token is saved and raised to listeners before the future completes; an existing one is
        // returned without an event.
        if (token_.empty()) {
            MakeToken();
            Save();
            tokenEvent_.Raise(token_);
        }
        return engine::Future<std::string>::Completed(token_);
    });
}

engine::Future<void> LocalMessaging::DeleteToken(engine::Owner owner)
{
    calls_.push_back("DeleteToken");
    return common::Answer<void>(life_, std::move(owner), [this] {
        token_.clear();
        Save();
        engine::Log::Info("Messaging: token deleted");
        return engine::Future<void>::Completed();
    });
}

void LocalMessaging::DeliverMessage(PushMessage message)
{
    // The lambda is mutable so that the captured message can be moved on into Arrive.
    engine::MainThread::Post([this, message = std::move(message)]() mutable { Arrive(std::move(message)); }, life_);
}

void LocalMessaging::RotateToken()
{
    // The new token is in force and saved before this returns; only the event waits.
    MakeToken();
    Save();
    engine::Log::Info("Messaging: token rotated");
    engine::MainThread::Post(
        [this] {
            // Reads token_ when the callback runs: a token deleted meanwhile raises nothing, and
            // after two quick rotations both callbacks raise the newer one.
            if (!token_.empty())
                tokenEvent_.Raise(token_);
        },
        life_);
}

void LocalMessaging::Arrive(PushMessage message)
{
    // Logged before the move below empties the message, and by pair count only, without the
    // contents.
    engine::Log::Info("Messaging: message received with " + std::to_string(message.data.size()) + " data pairs" +
                      (message.notificationOpened ? " (opened)" : ""));
    messages_.Raise(std::move(message));
}

void LocalMessaging::MakeToken() { token_ = common::IdSource::Hex(22) + ":" + common::IdSource::Hex(64); }

void LocalMessaging::Save() const
{
    if (!file_.IsSet())
        return;
    // A failed save is logged and otherwise ignored; token_ stays in use for this run.
    if (auto saved = file_.Save(engine::Json{{"token", token_}}); !saved)
        engine::Log::Error("Messaging: cannot save the token: " + saved.error());
}

} // namespace services::messaging
