/*
 * Builds the emoji list as one cell per id, keeps the solo selection, and stores the recently used
 * ids in the preferences. OnEnable builds once through Init, which later calls may repeat; each
 * build drops the old cells and the selection, asks EmojisToShow for the order, and gives each
 * cell its index and id. Cells report back through MarkEmjoiIndexSelected, which finds the
 * previous cell by that index. Party actions leave through the static hooks, so this code does not
 * depend on the party screens.
 */
#include "game/drawing/EmojisSelector.h"

#include "game/account/Metadata.h"
#include "game/drawing/EmojiPrefab.h"
#include "game/drawing/EmojisMapping.h"
#include "game/foundation/CallHook.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsLog.h"

#include "engine/io/Prefs.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace quillora {

namespace {

constexpr float kWaitHintSeconds = 1.0f;

// Reads the saved text part by part and drops what is not a whole int: "12_x_7" gives 12 and 7. An
// empty part or a number too large for int is dropped as well.
std::vector<int> ParseIds(std::string_view text)
{
    std::vector<int> ids;
    while (!text.empty()) {
        const size_t end = std::min(text.find('_'), text.size());
        const std::string_view part = text.substr(0, end);
        int id = 0;
        auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), id);
        // The second test rejects a part with trailing characters, such as "7a", from which
        // from_chars would still read 7.
        if (error == std::errc() && rest == part.data() + part.size())
            ids.push_back(id);
        // The last part has no separator, so end + 1 would pass the end of the text; remove_prefix
        // must not be given more than the size.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return ids;
}

std::string JoinIds(const std::vector<int>& ids)
{
    std::string text;
    for (int id : ids) {
        if (!text.empty())
            text += '_';
        text += std::to_string(id);
    }
    return text;
}

} // namespace

void EmojisSelector::ResetParty() { Party = {}; }

void EmojisSelector::OnEnable()
{
    // Later shows keep the cells and their selection. Init does not look at this flag, so a direct
    // call rebuilds the list.
    if (isInited)
        return;
    isInited = true;
    Init();
    if (emojisMode == EmojisMode::SoloGuessing && GoBtnClose)
        GoBtnClose->SetActive(false);
    if (emojisMode != EmojisMode::PartyGuessing && GoContainerDrawingFeedback)
        GoContainerDrawingFeedback->SetActive(false);
}

std::vector<int> EmojisSelector::EmojisToShow()
{
    std::vector<int> list;
    if (Globals::MyUser.VipPass.IsActive) {
        // Without metadata the list stays empty, and the build goes on with no cells.
        if (const Metadata* metadata = Metadata::Instance())
            list = metadata->GetAllEmojis();
        else
            Utils::LogError("EmojisSelector: no metadata to list the emojis of a VIP pass");
    } else {
        list = Globals::MyUser.Emojis;
    }
    std::stable_sort(list.begin(), list.end(), std::greater<int>());
    // Oldest recent id first, each moved to the front, so the newest ends first. An id the player does not own
    // (a pass that ended, a list from another account) is not offered.
    if (auto recent = GetRecentlyUsedEmojis()) {
        for (auto it = recent->rbegin(); it != recent->rend(); ++it) {
            auto at = std::find(list.begin(), list.end(), *it);
            // Rotating moves one id to the front and keeps the order of the rest. With 205, 101, 3
            // owned and the recent list 3, 101, the steps give 101, 205, 3 and then 3, 101, 205.
            if (at != list.end())
                std::rotate(list.begin(), at, at + 1);
        }
    }
    return list;
}

void EmojisSelector::Init()
{
    // Must be read before the clear below, since old cells are the only sign of an earlier build.
    // It stops the new cells from hiding their pictures at the start.
    const bool isReIniting = !goInstantiatedEmojis.empty();
    for (auto& cell : goInstantiatedEmojis)
        if (cell)
            engine::Destroy(cell->gameObject());
    goInstantiatedEmojis.clear();
    // The cells that showed the selection are gone, so the selection goes too: what the solo screen sends is
    // what the list shows.
    lastSelectedEmojiIndex = -1;
    selectedEmojiId = -1;

    const std::vector<int> emojis = EmojisToShow();
    // The old cells and the selection are already gone here, so this return leaves an empty list
    // and the buy-more tile as it was.
    if (!PrefabEmoji || !ParentScrollView) {
        Utils::LogError("EmojisSelector: no cell template or list to build");
        return;
    }
    for (size_t index = 0; index < emojis.size(); ++index) {
        engine::GameObject& cellObject = engine::Instantiate(PrefabEmoji, *ParentScrollView);
        EmojiPrefab* cell = cellObject.GetComponent<EmojiPrefab>();
        if (!cell) {
            Utils::LogError("EmojisSelector: the cell template has no EmojiPrefab");
            engine::Destroy(cellObject);
            continue;
        }
        engine::Json data = engine::Json::object();
        data["scrollViewIndex"] = static_cast<int>(index);
        data["emojiId"] = emojis[index];
        data["isReIniting"] = isReIniting;
        cell->SetData(data);
        goInstantiatedEmojis.emplace_back(*cell);
    }

    if (!GoContainerPurchaseMore)
        return;
    const EmojisMapping* mapping = EmojisMapping::Instance();
    // Only the counts are compared, not the ids. Without a mapping the answer is false, so the
    // tile stays on offer.
    const bool allShown = mapping && static_cast<int>(emojis.size()) == mapping->NumEmojis;
    GoContainerPurchaseMore->SetActive(!allShown);
    // The cells are created under the same parent, so the tile has to be moved behind them after
    // each build.
    if (!allShown)
        GoContainerPurchaseMore->transform().SetAsLastSibling();
}

void EmojisSelector::AddToRecentlyUsedEmojis(int emojiId)
{
    const std::string saved = engine::Prefs::GetString(RecentlyUsedEmojisKey, "");
    if (saved.empty()) {
        engine::Prefs::SetString(RecentlyUsedEmojisKey, std::to_string(emojiId));
        return;
    }
    std::vector<int> ids = ParseIds(saved);
    // Removing the id before inserting it keeps the list free of a second copy: using 7 with
    // "3_7_9" saved stores "7_3_9".
    ids.erase(std::remove(ids.begin(), ids.end(), emojiId), ids.end());
    ids.insert(ids.begin(), emojiId);
    // The cut falls at the end, where the oldest ids are: a new id on a full list of 10 makes 11,
    // and the last one goes.
    if (ids.size() > static_cast<size_t>(MAX_IDS_TO_KEEP_IN_RECENT_LIST))
        ids.resize(static_cast<size_t>(MAX_IDS_TO_KEEP_IN_RECENT_LIST));
    engine::Prefs::SetString(RecentlyUsedEmojisKey, JoinIds(ids));
}

std::optional<std::vector<int>> EmojisSelector::GetRecentlyUsedEmojis()
{
    const std::string saved = engine::Prefs::GetString(RecentlyUsedEmojisKey, "");
    if (saved.empty())
        return std::nullopt;
    return ParseIds(saved);
}

void EmojisSelector::MarkEmjoiIndexSelected(int index, int emojiId)
{
    if (index < 0) {
        lastSelectedEmojiIndex = -1;
        selectedEmojiId = -1;
        return;
    }
    // A cell marks itself before it reports, so only a different previous cell needs unmarking.
    // MarkUnselected does not report back, so this cannot loop.
    if (lastSelectedEmojiIndex >= 0 && lastSelectedEmojiIndex != index &&
        static_cast<size_t>(lastSelectedEmojiIndex) < goInstantiatedEmojis.size())
        if (auto& previous = goInstantiatedEmojis[static_cast<size_t>(lastSelectedEmojiIndex)])
            previous->MarkUnselected();
    lastSelectedEmojiIndex = index;
    selectedEmojiId = emojiId;
}

void EmojisSelector::ShowWaitToSendEmojiMessage()
{
    // Returning while the hint shows also avoids scheduling a second hide, so the hint's second
    // runs from the first refused tap.
    if (!GoTextWaitToSendEmoji || GoTextWaitToSendEmoji->activeSelf())
        return;
    GoTextWaitToSendEmoji->SetActive(true);
    Invoke("HideWaitToSendEmojiMessage", kWaitHintSeconds, [this] {
        if (GoTextWaitToSendEmoji)
            GoTextWaitToSendEmoji->SetActive(false);
    });
}

void EmojisSelector::ShowShop()
{
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->ShowShop();
    else
        Utils::LogError("EmojisSelector: no scene shell to show the shop");
}

void EmojisSelector::Close()
{
    switch (emojisMode) {
    case EmojisMode::PartyDrawing:
        CallHook(Party.ShowDrawingOptions, "EmojisSelector", "ShowDrawingOptions");
        break;
    case EmojisMode::PartyGuessing:
        CallHook(Party.ShowGuessingOptions, "EmojisSelector", "ShowGuessingOptions");
        break;
    case EmojisMode::SoloGuessing:
        break;
    }
}

void EmojisSelector::LikeDrawing()
{
    if (isDrawingLiked) {
        if (Toast* toast = Toast::Instance())
            toast->Show("You already liked the drawing");
        return;
    }
    // Set without waiting for any result from the hook, so a repeat tap takes the branch above.
    isDrawingLiked = true;
    CallHook(Party.SendDrawingLiked, "EmojisSelector", "SendDrawingLiked");
}

} // namespace quillora
