/*
 * Builds one cell's picture from the data the list hands over, switches that picture on and off as
 * the cell scrolls, and turns a tap into a solo selection or a party send. SetData has to run
 * first: until it has made a picture, the repeating visibility check returns at once. A solo tap
 * reports to the selector, which in turn unmarks the previously chosen cell. The party send gate
 * is a Globals flag, so every cell shares it.
 */
#include "game/drawing/EmojiPrefab.h"

#include "game/drawing/EmojisMapping.h"
#include "game/drawing/EmojisSelector.h"
#include "game/foundation/CallHook.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsVisibility.h"

#include "engine/json/JsonView.h"
#include "engine/ui/Image.h"

#include <string>

namespace quillora {

namespace {

constexpr float kSendGateSeconds = 1.0f;

bool IsPartyEmojiEventOn()
{
    return engine::JsonView(Globals::Metadata)["featureControl"]["sendPartyEmojiEvents"].AsBool();
}

} // namespace

EmojisSelector* EmojiPrefab::Selector() const
{
    // The selector above the cell wins over the singleton, so a tap reaches the list the cell sits
    // in. Callers test the result for null.
    if (EmojisSelector* own = gameObject().GetComponentInParent<EmojisSelector>())
        return own;
    return EmojisSelector::Instance();
}

void EmojiPrefab::SetData(const engine::Json& data)
{
    const engine::JsonView view(data);
    // Index and id are stored before the checks below, so a cell left without a picture still
    // reports them when tapped.
    scrollViewIndex = view["scrollViewIndex"].AsInt();
    emojiId = view["emojiId"].AsInt();
    const bool isReIniting = view["isReIniting"].AsBool();
    if (!GoContainerEmoji) {
        Utils::LogError("EmojiPrefab: the cell has no picture container");
        return;
    }
    // The width serves for both sides, so the picture is square even in an oblong container.
    const float size = GoContainerEmoji->transform().Size().x;
    const EmojisMapping* mapping = EmojisMapping::Instance();
    if (!mapping) {
        Utils::LogError("EmojiPrefab: no emoji table in the scene");
        return;
    }
    std::optional<engine::Template> picture = mapping->Get(emojiId);
    if (!picture) {
        Utils::LogError("Invalid emoji id: " + std::to_string(emojiId));
        return;
    }
    engine::GameObject& made = engine::Instantiate(*picture, *GoContainerEmoji);
    made.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {size, size});
    goInstantiatedEmoji = made;
    // On a first build cells 0 to 5 keep their picture and cell 6 onwards starts hidden until the
    // check finds it in view. A rebuild hides none here.
    if (!isReIniting && scrollViewIndex >= kPicturesShownAtFirst)
        made.SetActive(false);
}

void EmojiPrefab::OnEnable()
{
    InvokeRepeating("CheckVisibility", kFirstVisibilityCheckDelay, kVisibilityCheckInterval,
                    [this] { CheckVisibility(); });
}

void EmojiPrefab::OnDisable() { CancelInvoke("CheckVisibility"); }

void EmojiPrefab::CheckVisibility()
{
    if (!goInstantiatedEmoji)
        return;
    const bool visible = Utils::IsVisibleToMainCamera(transform());
    // Acting on changes alone spares a SetActive call on each tick. isVisible starts false, so a
    // first check that finds the cell out of view changes nothing.
    if (visible == isVisible)
        return;
    isVisible = visible;
    goInstantiatedEmoji->SetActive(visible);
}

void EmojiPrefab::OnClick()
{
    if (Globals::CurrentGameMode == Constants::GameMode::Solo)
        SoloClicked();
    else if (Globals::CurrentGameMode == Constants::GameMode::Party)
        PartyClicked();
}

void EmojiPrefab::SetSelected(bool selected)
{
    isSelected = selected;
    if (GoImageSelected)
        GoImageSelected->SetActive(selected);
    if (ImageSelectedBorder)
        ImageSelectedBorder->SetEnabled(selected);
}

void EmojiPrefab::MarkUnselected() { SetSelected(false); }

void EmojiPrefab::SoloClicked()
{
    SetSelected(!isSelected);
    EmojisSelector* selector = Selector();
    if (!selector)
        return;
    // The toggle has already happened: true hands the selection to this cell, false means the tap
    // took it back, and -1 clears it in the selector.
    if (isSelected)
        selector->MarkEmjoiIndexSelected(scrollViewIndex, emojiId);
    else
        selector->MarkEmjoiIndexSelected(-1, -1);
}

void EmojiPrefab::PartyClicked()
{
    if (!Globals::IsSendingEmojisAllowed) {
        if (EmojisSelector* selector = Selector())
            selector->ShowWaitToSendEmojiMessage();
        return;
    }
    // Closed before the send, so another tap within the second, on this or another cell, gets the
    // wait hint instead.
    Globals::IsSendingEmojisAllowed = false;
    Invoke("AllowSendingEmojis", kSendGateSeconds, [] { Globals::IsSendingEmojisAllowed = true; });
    CallHook(EmojisSelector::Party.SendEmoji, "EmojisSelector", "SendEmoji", emojiId);
    // This changes the saved list only; the cells on screen take the new order at the next Init.
    EmojisSelector::AddToRecentlyUsedEmojis(emojiId);
    if (IsPartyEmojiEventOn())
        Utils::SendAnalyticsEvent("PartyEmojiSent", std::to_string(emojiId));
}

} // namespace quillora
