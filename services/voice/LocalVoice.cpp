#include "services/voice/LocalVoice.h"

#include "engine/core/Log.h"

namespace services::voice {

LocalVoice::LocalVoice() : journal_(std::make_shared<VoiceJournal>()) {}

void LocalVoice::Initialize(int logLevel)
{
    journal_->calls.push_back("Initialize(" + std::to_string(logLevel) + ")");
    journal_->initialized = true;
}

void LocalVoice::Uninitialize()
{
    journal_->calls.push_back("Uninitialize");
    journal_->initialized = false;
    sessions_.clear();
}

void LocalVoice::SetEchoCancellation(bool on)
{
    journal_->calls.push_back(std::string("SetEchoCancellation(") + (on ? "true" : "false") + ")");
    journal_->echoCancellation = on;
}

void LocalVoice::SetInputMuted(bool muted)
{
    journal_->calls.push_back(std::string("SetInputMuted(") + (muted ? "true" : "false") + ")");
    journal_->inputMuted = muted;
}

LoginSession& LocalVoice::GetLoginSession(const AccountId& account)
{
    auto& slot = sessions_[account.Key()];
    if (!slot)
        slot = std::make_unique<LocalLoginSession>(account, journal_);
    return *slot;
}

void LocalVoice::DropChannel(const ChannelId& channel)
{
    for (auto& [key, session] : sessions_)
        if (auto* found = session->FindChannel(channel))
            found->Drop();
}

} // namespace services::voice
