#pragma once

#include "services/voice/LocalLoginSession.h"
#include "services/voice/Voice.h"
#include "services/voice/VoiceJournal.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace services::voice {

// The voice chat stand-in. Login and connect answer on the next frame unless scripted to fail; the audio state
// then steps one frame at a time. No audio moves; the mute state and the tokens used are recorded, never logged.
class LocalVoice : public Voice {
public:
    LocalVoice();

    void Initialize(int logLevel) override;
    void Uninitialize() override;
    bool IsInitialized() const override { return journal_->initialized; }
    void SetEchoCancellation(bool on) override;
    void SetInputMuted(bool muted) override;
    bool IsInputMuted() const override { return journal_->inputMuted; }
    LoginSession& GetLoginSession(const AccountId& account) override;
    size_t LoginSessionCount() const override { return sessions_.size(); }

    // --- controls ---
    void FailNextLogin(std::string message) { journal_->failNextLogin = std::move(message); }
    void FailNextConnect(std::string message) { journal_->failNextConnect = std::move(message); }
    // Drops the channel in every session that has it.
    void DropChannel(const ChannelId& channel);

    // "Initialize(2)", "SetInputMuted(true)", "BeginLogin(uid, uri)", "BeginConnect(name, ...)" ... in call order.
    const std::vector<std::string>& Calls() const { return journal_->calls; }
    const std::vector<std::string>& TokensUsed() const { return journal_->tokensUsed; }
    bool EchoCancellation() const { return journal_->echoCancellation; }

private:
    std::shared_ptr<VoiceJournal> journal_;
    std::map<std::string, std::unique_ptr<LocalLoginSession>> sessions_;
};

} // namespace services::voice
