#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillora {

class EmojiPrefab;

// The scrollable emoji list of a guessing or drawing screen: the emojis the player owns (every emoji of the
// catalogue for an active VIP pass), the recently used ones first, and a buy-more tile last while some are
// missing. In solo guessing the player picks at most one emoji, which the solo screen sends with a correct guess;
// in a party round each tap sends at once, at most one per second, and a guesser may like the drawing once.
//
// The list builds when first shown and again on Init (the guessing screens call it after the shop closes, so that
// purchases appear). Building never reorders the player's record or the catalogue: it works on a copy.
class EmojisSelector : public engine::Singleton<EmojisSelector> {
public:
    enum class EmojisMode { PartyDrawing = 0, PartyGuessing = 1, SoloGuessing = 2 };

    // Where the list reaches the party screens and cloud calls; the party code points them at its components.
    // An empty hook is logged and skipped.
    struct PartyHooks {
        // PartyCloudApis::SendEmoji: the id under the round's emojis, keyed by the current Unix ms.
        std::function<void(int emojiId)> SendEmoji;
        // PartyCloudApis::SendDrawingLiked: true under the round's likes for the own uid.
        std::function<void()> SendDrawingLiked;
        // PartyDrawingPhaseHandler::ShowDrawingOptions and PartyGuessingPhaseHandler::ShowGuessingOptions: what
        // the close button goes back to.
        std::function<void()> ShowDrawingOptions;
        std::function<void()> ShowGuessingOptions;
    };
    static inline PartyHooks Party;
    // Every hook empty again (tests).
    static void ResetParty();

    static constexpr int MAX_IDS_TO_KEEP_IN_RECENT_LIST = 10;
    // The saved preference: ids as decimal texts joined by "_", newest first.
    static constexpr const char* RecentlyUsedEmojisKey = "recentlyUsedEmojis";

    // Scene data.
    EmojisMode emojisMode = EmojisMode::PartyGuessing;
    // The cell template; its root carries an EmojiPrefab.
    engine::Template PrefabEmoji;
    engine::Ref<engine::GameObject> GoTextWaitToSendEmoji;
    engine::Ref<engine::GameObject> GoBtnClose;
    // The like control, kept only in party guessing.
    engine::Ref<engine::GameObject> GoContainerDrawingFeedback;
    engine::Ref<engine::GameObject> GoContainerPurchaseMore;
    // The parent of the cells (and of the buy-more tile).
    engine::Ref<engine::GameObject> ParentScrollView;

    std::vector<engine::Ref<EmojiPrefab>> goInstantiatedEmojis;
    // The solo selection: cell index and emoji id, -1 for none.
    int lastSelectedEmojiIndex = -1;
    int selectedEmojiId = -1;
    bool isInited = false;
    bool isDrawingLiked = false;

    // (Re)builds the list.
    void Init();

    // Moves the id to the front of the saved recent list, which keeps at most MAX_IDS_TO_KEEP_IN_RECENT_LIST.
    static void AddToRecentlyUsedEmojis(int emojiId);
    // The saved recent list, newest first; none while it is empty. Entries that are not integers are skipped.
    static std::optional<std::vector<int>> GetRecentlyUsedEmojis();

    // The solo selection moves to that cell (the previous cell is unmarked); index -1 clears the selection.
    void MarkEmjoiIndexSelected(int index, int emojiId);
    int GetSoloSelectedEmjoiId() const { return selectedEmojiId; }

    // The wait hint for 1 s; a call while it shows changes nothing.
    void ShowWaitToSendEmojiMessage();
    // The buy-more tile: the coin shop.
    void ShowShop();
    // The close button: back to the party drawing or guessing options; nothing in solo guessing.
    void Close();
    // Once per list; a second like only says "You already liked the drawing".
    void LikeDrawing();

    void OnEnable() override;

private:
    // What the list shows, in order: the owned ids (or the catalogue), highest first, then the recent ids moved
    // to the front.
    static std::vector<int> EmojisToShow();
};

} // namespace quillora
