#pragma once

#include "services/voice/LocalChannelSession.h"
#include "services/voice/LoginSession.h"
#include "services/voice/VoiceJournal.h"

#include <map>
#include <memory>
#include <string>

namespace services::voice {

class LocalLoginSession : public LoginSession {
public:
    LocalLoginSession(AccountId account, std::shared_ptr<VoiceJournal> journal);

    engine::Future<void> BeginLogin(std::string serverUri, std::string token, engine::Owner owner) override;
    void Logout() override;
    LoginState State() const override { return state_; }
    ChannelSession& GetChannelSession(const ChannelId& channel) override;
    void DeleteChannelSession(const ChannelId& channel) override;
    const AccountId& Account() const override { return account_; }

    // The channel's stand-in (controls), null when there is no session of it.
    LocalChannelSession* FindChannel(const ChannelId& channel);
    size_t ChannelCount() const { return channels_.size(); }

private:
    AccountId account_;
    std::shared_ptr<VoiceJournal> journal_;
    LoginState state_ = LoginState::LoggedOut;
    std::map<std::string, std::unique_ptr<LocalChannelSession>> channels_;
    engine::Lifetime life_;
};

} // namespace services::voice
