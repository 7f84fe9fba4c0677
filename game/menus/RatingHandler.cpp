/*
 * Answers the buttons of the fun prompt. Each one ends by hiding the prompt, after yes has raised
 * the shell's rating question or no has shown the feedback form.
 */
#include "game/menus/RatingHandler.h"

#include "game/foundation/Constants.h"
#include "game/foundation/SceneHandler.h"

namespace quillora {

void RatingHandler::BtnYesClicked()
{
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->AskQuestion("Feedback", Constants::Messages::AskToRate, 2, "Yes", "No", Constants::PopupType::RateUs);
    gameObject().SetActive(false);
}

void RatingHandler::BtnNoClicked()
{
    if (PopupShareFeedback)
        PopupShareFeedback->SetActive(true);
    gameObject().SetActive(false);
}

void RatingHandler::BtnCloseClicked() { gameObject().SetActive(false); }

} // namespace quillora
