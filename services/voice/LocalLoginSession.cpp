#include "services/voice/LocalLoginSession.h"

#include "engine/core/Log.h"
#include "services/common/Deliver.h"

namespace services::voice {

using engine::Future;

LocalLoginSession::LocalLoginSession(AccountId account, std::shared_ptr<VoiceJournal> journal)
    : account_(std::move(account)), journal_(std::move(journal))
{
}

Future<void> LocalLoginSession::BeginLogin(std::string serverUri, std::string token, engine::Owner owner)
{
    journal_->calls.push_back("BeginLogin(" + account_.uid + ", " + serverUri + ")");
    journal_->tokensUsed.push_back(std::move(token));
    bool wasLoggedOut = state_ == LoginState::LoggedOut;
    if (wasLoggedOut)
        state_ = LoginState::LoggingIn;
    return common::Answer<void>(life_, std::move(owner), [this, wasLoggedOut] {
        if (!wasLoggedOut)
            return Future<void>::Faulted("Already logged in");
        if (!journal_->initialized) {
            state_ = LoginState::LoggedOut;
            return Future<void>::Faulted("Voice is not initialized");
        }
        if (journal_->failNextLogin) {
            std::string message = std::move(*journal_->failNextLogin);
            journal_->failNextLogin.reset();
            state_ = LoginState::LoggedOut;
            engine::Log::Warning("Voice: login of " + account_.uid + " failed: " + message);
            return Future<void>::Faulted(std::move(message));
        }
        state_ = LoginState::LoggedIn;
        engine::Log::Info("Voice: logged in as " + account_.uid);
        return Future<void>::Completed();
    });
}

void LocalLoginSession::Logout()
{
    journal_->calls.push_back("Logout(" + account_.uid + ")");
    for (auto& [key, channel] : channels_)
        if (channel->CurrentAudioState() != AudioState::Disconnected)
            channel->Drop();
    state_ = LoginState::LoggedOut;
}

ChannelSession& LocalLoginSession::GetChannelSession(const ChannelId& channel)
{
    auto& slot = channels_[channel.Key()];
    if (!slot)
        slot = std::make_unique<LocalChannelSession>(channel, *this, journal_);
    return *slot;
}

void LocalLoginSession::DeleteChannelSession(const ChannelId& channel)
{
    journal_->calls.push_back("DeleteChannelSession(" + channel.name + ")");
    channels_.erase(channel.Key());
}

LocalChannelSession* LocalLoginSession::FindChannel(const ChannelId& channel)
{
    auto it = channels_.find(channel.Key());
    return it == channels_.end() ? nullptr : it->second.get();
}

} // namespace services::voice
