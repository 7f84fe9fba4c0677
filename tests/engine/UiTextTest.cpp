/*
 * Checks how text is split into characters, how single characters are recoloured, and how the
 * measured size reaches a size fitter. MakeText puts a text with known font size, colour and one
 * icon on the canvas. Character count, colours and preferred size are read right after a change,
 * with no frame between, while the fitted rect needs the layout pass of the next frame.
 */
#include "UiFixture.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace enginetest;

namespace {

class UiTextTest : public UiTest {
protected:
    Text& MakeText(const std::string& s)
    {
        auto& o = GameObject::Create("Text", *canvas);
        o.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {800, 200});
        auto& t = o.AddComponent<Text>();
        Sprite icon;
        icon.rect = {0, 0, 32, 32};
        // One icon is enough for the tag with index 0 to resolve.
        t.icons = {icon};
        t.fontSize = 40;
        t.color = Color::black;
        t.SetText(s);
        return t;
    }
};

// One row of the counting table: visible has one entry per counted character, so its size is also
// the expected count.
struct CountCase {
    const char* name;
    std::string text;
    bool richText;
    std::vector<bool> visible;
};

TEST_F(UiTextTest, CharactersAreCountedAfterTagsAndAnIconIsOne)
{
    // In the first case the tags vanish and leave a, b, the space, c and the icon: five
    // characters, of which the space counts but is not visible. In plain mode "<b>x</b>" stays
    // eight characters.
    const CountCase cases[] = {
        {"colour and bold tags, a space and an icon", "<color=#FF0000>ab</color> <b>c</b><sprite index=0>", true,
         {true, true, false, true, true}},
        {"plain mode shows tags as typed", "<b>x</b>", false, std::vector<bool>(8, true)},
        {"an unknown tag shows as typed", "<i>", true, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = MakeText("");
        t.richText = c.richText;
        t.SetText(c.text);  // valid at once, no frame needed
        // Stops the test on a wrong count, since the loop below uses the same index into the
        // expected list.
        ASSERT_EQ(t.CharacterCount(), static_cast<int>(c.visible.size()));
        for (int i = 0; i < t.CharacterCount(); ++i)
            EXPECT_EQ(t.IsCharacterVisible(i), c.visible[static_cast<size_t>(i)]) << i;
        Destroy(t.gameObject());
    }
}

TEST_F(UiTextTest, CharacterColoursShowOnceAppliedAndClearWithNewTextOrBaseColour)
{
    auto& t = MakeText("<color=#FF0000>ab</color>c");
    const Color red{1, 0, 0, 1};
    const Color32 green{0, 255, 0, 128};
    // Goes through the text's layout on each call, so every check sees the state after the latest
    // change.
    auto colorOf = [&](int i) { return t.Layout().Characters()[static_cast<size_t>(i)].color; };

    t.SetCharacterColor(0, green);
    // Index 2 is the c: tags take up no index.
    t.SetCharacterColor(2, green);
    EXPECT_EQ(colorOf(0), red);  // recorded, not yet shown
    t.ApplyCharacterColors();
    EXPECT_EQ(colorOf(0).ToColor32(), green);
    EXPECT_EQ(colorOf(1), red);
    EXPECT_EQ(colorOf(2).ToColor32(), green);

    // Font size and rect changes rebuild the layout but keep the applied colours.
    t.fontSize = 30;  // a new layout keeps them
    t.transform().sizeDelta = {600, 200};
    EXPECT_EQ(colorOf(2).ToColor32(), green);

    // Even the same string counts as new text: the tag colour and the base colour come back.
    t.SetText("<color=#FF0000>ab</color>c");
    EXPECT_EQ(colorOf(0), red);
    EXPECT_EQ(colorOf(2), Color::black);

    t.SetCharacterColor(1, green);
    t.ApplyCharacterColors();
    EXPECT_EQ(colorOf(1).ToColor32(), green);
    // A new base colour also drops applied colours. Character 1 falls back to its red tag, which
    // beats the base, and character 2 takes the new white.
    t.color = Color::white;
    EXPECT_EQ(colorOf(1), red);
    EXPECT_EQ(colorOf(2), Color::white);
}

TEST_F(UiTextTest, PreferredSizeFollowsTheTextAndASizeFitterUsesIt)
{
    auto& t = MakeText("short");
    Vec2 shortSize = t.PreferredSize();
    t.SetText("a much longer line of text");
    EXPECT_GT(t.PreferredSize().x, shortSize.x);
    EXPECT_GT(shortSize.y, 0);
    t.SetText("one\ntwo");
    // The factor 1.5 separates a real second line from a slight change in height.
    EXPECT_GT(t.PreferredSize().y, shortSize.y * 1.5f);

    auto& fitter = t.gameObject().AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // The fitter replaces the 800 x 200 rect during this frame's layout pass.
    Frames(1);
    Vec2 size = t.transform().Size();
    EXPECT_NEAR(size.x, t.PreferredSize().x, 1e-3);
    EXPECT_NEAR(size.y, t.PreferredSize().y, 1e-3);
}

} // namespace
