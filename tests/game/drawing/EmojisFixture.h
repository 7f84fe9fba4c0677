#pragma once

#include "DrawingFixture.h"

#include "game/account/Metadata.h"
#include "game/drawing/EmojiPrefab.h"
#include "game/drawing/EmojisMapping.h"
#include "game/drawing/EmojisSelector.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/EmojisSelectorTemplate.h"
#include "game/scenes/SceneShellTemplate.h"
#include "game/scenes/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drawingtest {

// An emoji list the way a guessing screen shows it: the run-long toast, and the scene "EmojiScreen" with its shell
// (toast container, a shop), the metadata's emoji list, an emoji table and the parent "EmojisScreen" under which
// each test places a list with its mode. The table's pictures are named "Emoji <tier>.<element>"; with the tier
// lengths 4, 10, 6 and 4 it holds 20 emojis (ids 1-3, 101-109, 201-205, 301-303). Every call into the party code
// is recorded in `calls`.
class EmojisTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        quillora::EmojisSelector::ResetParty();
        auto& party = quillora::EmojisSelector::Party;
        party.SendEmoji = [this](int id) { calls.push_back("SendEmoji " + std::to_string(id)); };
        party.SendDrawingLiked = [this] { calls.push_back("SendDrawingLiked"); };
        party.ShowDrawingOptions = [this] { calls.push_back("ShowDrawingOptions"); };
        party.ShowGuessingOptions = [this] { calls.push_back("ShowGuessingOptions"); };

        engine::SceneManager::Register("Boot", [](engine::Scene& scene) { quillora::scenes::BuildAppShellRoot(scene); });
        engine::SceneManager::Register("EmojiScreen", [this](engine::Scene& scene) {
            engine::GameObject& canvas = scene.CreateRoot("Canvas");
            canvas.AddComponent<engine::Canvas>();
            canvas.transform().SetStretch();
            auto& metadata = canvas.AddComponent<quillora::Metadata>();
            metadata.emojisCodesList = catalogue;
            engine::GameObject& table = engine::GameObject::Create("EmojisMapping", canvas);
            auto& mapping = table.AddComponent<quillora::EmojisMapping>();
            mapping.PrefabEmojisTier0 = Pictures(0, 4);
            mapping.PrefabEmojisTier1 = Pictures(1, 10);
            mapping.PrefabEmojisTier2 = Pictures(2, 6);
            mapping.PrefabEmojisTier3 = Pictures(3, 4);
            quillora::scenes::Widgets::Stretched(canvas, "EmojisScreen");
            auto* shell = quillora::scenes::BuildSceneShell(canvas).GetComponent<quillora::SceneHandler>();
            auto& shop = quillora::scenes::Widgets::Stretched(canvas, "Shop");
            shop.SetActive(false);
            shell->GoShop = shop;
        });
        app->LoadScene("Boot");
    }

    void TearDown() override
    {
        quillora::EmojisSelector::ResetParty();
        DrawingTest::TearDown();
    }

    // Every id of the table, highest first, as the metadata lists them.
    std::vector<int> catalogue{303, 302, 301, 205, 204, 203, 202, 201, 109, 108,
                               107, 106, 105, 104, 103, 102, 101, 3,   2,   1};

    static std::vector<engine::Template> Pictures(int tier, int count)
    {
        std::vector<engine::Template> pictures;
        for (int element = 0; element < count; ++element) {
            std::string name = "Emoji " + std::to_string(tier) + "." + std::to_string(element);
            pictures.emplace_back([name](engine::GameObject& parent) -> engine::GameObject& {
                engine::GameObject& picture = engine::GameObject::Create(name, parent);
                picture.AddComponent<engine::Image>().raycastTarget = false;
                return picture;
            });
        }
        return pictures;
    }

    // Loads the screen and shows a list in that mode; the layout places it in the next frame.
    quillora::EmojisSelector& ShowList(quillora::EmojisSelector::EmojisMode mode)
    {
        app->LoadScene("EmojiScreen");
        engine::Instantiate([mode](engine::GameObject& parent) -> engine::GameObject& {
            return quillora::scenes::BuildEmojisSelector(parent, mode);
        }, *engine::GameObject::Find("EmojisScreen"));
        app->RunFrames(1);
        return *quillora::EmojisSelector::Instance();
    }

    // The cells on screen in list order.
    static std::vector<quillora::EmojiPrefab*> Cells()
    {
        std::vector<quillora::EmojiPrefab*> cells;
        engine::GameObject* content = engine::GameObject::Find("ContentEmojis");
        if (!content)
            return cells;
        for (auto& child : content->children())
            if (auto* cell = child->GetComponent<quillora::EmojiPrefab>(); cell && !child->IsDestroyPending())
                cells.push_back(cell);
        return cells;
    }
    static std::vector<int> ShownIds()
    {
        std::vector<int> ids;
        for (auto* cell : Cells())
            ids.push_back(cell->emojiId);
        return ids;
    }
    // Which cells show their picture: "1" shown, "0" hidden, "-" none.
    static std::string PicturesShown()
    {
        std::string out;
        for (auto* cell : Cells())
            out += !cell->goInstantiatedEmoji ? '-' : cell->goInstantiatedEmoji->activeSelf() ? '1' : '0';
        return out;
    }
    // The buy-more tile: "last", "hidden" or "misplaced".
    static std::string PurchaseMore()
    {
        engine::GameObject* content = engine::GameObject::Find("ContentEmojis");
        engine::RectTransform* tile = content ? content->transform().Find("ContainerPurchaseMore") : nullptr;
        if (!tile || !tile->gameObject().activeSelf())
            return "hidden";
        return tile->GetSiblingIndex() == content->transform().childCount() - 1 ? "last" : "misplaced";
    }

    void TapCell(size_t index)
    {
        auto cells = Cells();
        ASSERT_LT(index, cells.size());
        app->Press(cells[index]->transform().WorldRect().center());
        app->Release();
    }

    // The cells' selection marks: "1" selected, "0" not.
    static std::string Marks()
    {
        std::string out;
        for (auto* cell : Cells())
            out += cell->GoImageSelected && cell->GoImageSelected->activeSelf() ? '1' : '0';
        return out;
    }

    static void SetRecent(const std::string& text) { engine::Prefs::SetString("recentlyUsedEmojis", text); }
    static std::string Recent() { return engine::Prefs::GetString("recentlyUsedEmojis", ""); }

    std::string ToastShown() const { return app->TextOf("TextToast"); }

    std::vector<std::string> calls;
};

} // namespace drawingtest
