/*
 * Runs the account-linking popup: it grows when enabled, shrinks when closed, and a provider
 * button leaves for Login with the chosen mode in Globals.
 */
#include "game/account/LinkAccount.h"

#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"

#include "engine/ui/Tween.h"

namespace quillora {

void LinkAccount::OnEnable()
{
    if (GoBtnLinkApple)
        GoBtnLinkApple->SetActive(false);
    if (GoBtnLinkGoogle)
        GoBtnLinkGoogle->SetActive(true);
    if (GoPopup) {
        // Starts from zero at every opening, because Close leaves the panel shrunk.
        GoPopup->transform().localScale = {0, 0, 0};
        engine::Tween::Scale(GoPopup, 1, kScaleSeconds);
    }
}

void LinkAccount::LinkGoogle()
{
    Utils::LogProd("Initiating link account with: Google");
    InitAccountLinking(Constants::SignInModes::Google);
}

void LinkAccount::LinkFacebook()
{
    Utils::LogProd("Initiating link account with: Facebook");
    InitAccountLinking(Constants::SignInModes::Facebook);
}

void LinkAccount::LinkApple()
{
    Utils::LogProd("Initiating link account with: Apple");
    InitAccountLinking(Constants::SignInModes::Apple);
}

void LinkAccount::InitAccountLinking(int linkType)
{
    // Both values are set before the scene load, since Login has no other word from here that this
    // is linking.
    Globals::IsUserAccountToBeLinked = true;
    Globals::AccountLinkType = linkType;
    Utils::LoadScene(Constants::SceneName::Login);
}

void LinkAccount::Close()
{
    if (!GoPopup) {
        gameObject().SetActive(false);
        return;
    }
    // The popup may be destroyed during the 0.5 s shrink, so the callback holds a Ref and tests
    // it. Switching off at once would hide the animation.
    engine::Ref<engine::GameObject> self(&gameObject());
    engine::Tween::Scale(GoPopup, 0, kScaleSeconds).OnComplete([self] {
        if (self)
            self->SetActive(false);
    });
}

} // namespace quillora
