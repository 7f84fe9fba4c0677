/*
 * Drives input fields the way a user does: a click gives focus, typed characters pass the filters,
 * and Enter or a press elsewhere ends the edit. The fixture builds a complete field and records
 * its change and end events in one list per field, indexed by order of creation. The key helpers
 * feed Input and run a frame, so text, label and events can be checked straight after them.
 * Positions, limits and deletions are counted in code points, which is why many samples contain
 * characters of several bytes.
 */
#include "UiFixture.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace enginetest;

namespace {

class UiInputFieldTest : public UiTest {
protected:
    // Builds a 400 x 80 field with its label and placeholder and starts recording its events. The
    // first field made in a test reports into changes[0] and ends[0], the second into index 1.
    InputField& Field(const std::string& name, Vec2 centre)
    {
        auto& o = Box(name, centre, {400, 80});
        auto& label = GameObject::Create("Text", o);
        label.transform().SetStretch();
        auto& text = label.AddComponent<Text>();
        // The label fills the field; with raycasts off, the press lands on the field's own image.
        text.raycastTarget = false;
        auto& placeholder = GameObject::Create("Placeholder", o);
        auto& field = o.AddComponent<InputField>();
        field.textComponent = &text;
        field.placeholder = &placeholder;
        // The lists must grow before the handlers are added, because each handler captures the
        // index of the last entry. An index stays right when a later field makes the outer vector
        // reallocate; a reference to the entry would not.
        changes.emplace_back();
        ends.emplace_back();
        subs.push_back(field.onValueChanged.Add([this, i = changes.size() - 1](const std::string& s) {
            changes[i].push_back(s);
        }));
        subs.push_back(field.onEndEdit.Add([this, i = ends.size() - 1](const std::string& s) { ends[i].push_back(s); }));
        return field;
    }
    void Type(std::u32string_view s)
    {
        Input::Type(s);
        Frames(1);
    }
    void Backspace()
    {
        Input::KeyBackspace();
        Frames(1);
    }
    void Enter()
    {
        Input::KeyEnter();
        Frames(1);
    }
    static std::string Label(InputField& f) { return f.textComponent->text(); }

    std::vector<std::vector<std::string>> changes, ends;
    // Declared after the lists the handlers write to, so the subscriptions are destroyed before
    // them.
    std::vector<Subscription> subs;
};

TEST_F(UiInputFieldTest, AClickFocusesAndKeysEditTheText)
{
    auto& field = Field("Name", {540, 960});
    // No field has the focus yet, so the characters are dropped.
    Type(U"ignored");
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(field.placeholder->activeSelf());

    Click({540, 960});
    EXPECT_EQ(UiEvents::FocusedInput(), &field);
    Type(U"hé");
    EXPECT_EQ(field.text(), "hé");
    // One change is raised per character, not one per Type call.
    EXPECT_EQ(changes[0], (std::vector<std::string>{"h", "hé"}));
    EXPECT_EQ(Label(field), "hé");
    EXPECT_FALSE(field.placeholder->activeSelf());
    Backspace();  // a whole code point, not a byte
    EXPECT_EQ(field.text(), "h");
    Backspace();
    Backspace();  // nothing left: no change to report
    EXPECT_EQ(field.text(), "");
    // Two characters typed and two removed give four changes: "h", "hé", "h" and "". The third
    // Backspace adds none.
    EXPECT_EQ(changes[0].size(), 4u);
    EXPECT_TRUE(field.placeholder->activeSelf());
    // The field is still focused, so no edit has ended, even with the text back to empty.
    EXPECT_TRUE(ends[0].empty());
}

// One row of the filter table. A limit of 0 means no limit; text is what the field stores and
// label what it shows, which differ for the masked types.
struct FilterCase {
    const char* name;
    int limit;
    InputField::ContentType type;
    bool upperCaseValidator;
    std::u32string typed;
    std::string text;
    std::string label;
};

TEST_F(UiInputFieldTest, TypedCharactersPassTheLimitThenTheValidator)
{
    using CT = InputField::ContentType;
    // Rejected characters are skipped one by one and typing goes on after them. With limit 3,
    // "--a-b-c-d" drops each dash, keeps A, B and C, and then has no room left for d. The password
    // "pä ss" shows five asterisks for its five code points, although it takes six bytes.
    const FilterCase cases[] = {
        {"limit counts code points", 5, CT::Standard, false, U"héllo wörld", "héllo", "héllo"},
        {"limit with four-byte characters", 2, CT::Standard, false, U"😀😀😀", "😀😀", "😀😀"},
        {"validator upper-cases letters, keeps digits, rejects the rest", 0, CT::Standard, true, U"ab-12 c!", "AB12C",
         "AB12C"},
        {"rejected characters do not use up the limit", 3, CT::Standard, true, U"--a-b-c-d", "ABC", "ABC"},
        {"integer: a leading minus only", 0, CT::IntegerNumber, false, U"-12-3a", "-123", "-123"},
        {"decimal: one point", 0, CT::DecimalNumber, false, U"1.2.3", "1.23", "1.23"},
        {"alphanumeric", 0, CT::Alphanumeric, false, U"a b_c9", "abc9", "abc9"},
        {"pin: digits, masked", 0, CT::Pin, false, U"12a34", "1234", "****"},
        {"password: anything, masked", 0, CT::Password, false, U"pä ss", "pä ss", "*****"},
        {"line breaks never enter", 0, CT::Standard, false, U"a\nb\tc", "abc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& field = Field("Field", {540, 960});
        field.characterLimit = c.limit;
        field.contentType = c.type;
        if (c.upperCaseValidator)
            field.onValidateInput = [](const std::string&, int, char32_t ch) -> char32_t {
                // Returning a different character replaces the typed one: 'b' becomes 98 - 97 + 65
                // = 66, which is 'B'.
                if (ch >= U'a' && ch <= U'z')
                    return ch - U'a' + U'A';
                // Returning 0 rejects the character.
                return (ch >= U'0' && ch <= U'9') || (ch >= U'A' && ch <= U'Z') ? ch : 0;
            };
        Click({540, 960});
        Type(c.typed);
        EXPECT_EQ(field.text(), c.text);
        EXPECT_EQ(Label(field), c.label);
        // The field is destroyed while it still has the focus, so the next case also relies on its
        // click to focus the new field at the same place.
        Destroy(field.gameObject());
        Frames(1);
    }
}

TEST_F(UiInputFieldTest, ValidatorSeesTheTextAndThePosition)
{
    auto& field = Field("Code", {540, 960});
    std::vector<std::pair<std::string, int>> seen;
    field.onValidateInput = [&](const std::string& text, int pos, char32_t ch) -> char32_t {
        seen.emplace_back(text, pos);
        return ch;
    };
    // Setting the text from code does not run the validator: seen ends up with entries for the two
    // typed characters alone.
    field.SetText("é");
    Click({540, 960});
    Type(U"ab");
    // The validator gets the text as it was before the insertion. The position after "é" is 1,
    // although that character is two bytes long.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"é", 1}, {"éa", 2}}));
}

TEST_F(UiInputFieldTest, EditEndsOnEnterAndOnFocusLoss)
{
    auto& first = Field("First", {540, 1200});
    auto& second = Field("Second", {540, 700});

    Click({540, 1200});
    Type(U"one");
    Click({540, 1200});  // pressing the focused field keeps the focus
    EXPECT_TRUE(first.isFocused());
    Enter();
    // A single entry also shows that the second click on the focused field did not end the edit.
    EXPECT_EQ(ends[0], (std::vector<std::string>{"one"}));
    EXPECT_EQ(UiEvents::FocusedInput(), nullptr);
    // Enter has taken the focus away, so this character goes nowhere.
    Type(U"x");
    EXPECT_EQ(first.text(), "one");

    Click({540, 1200});
    Click({540, 700});  // focusing another field ends the first
    // Losing the focus reports the text again although nothing was typed since the last end.
    EXPECT_EQ(ends[0], (std::vector<std::string>{"one", "one"}));
    EXPECT_TRUE(second.isFocused());
    Type(U"two");
    Press({100, 100});  // a press on empty space
    // Checked before the release: the press alone ends the edit.
    EXPECT_EQ(ends[1], (std::vector<std::string>{"two"}));
    EXPECT_EQ(UiEvents::FocusedInput(), nullptr);
    Release({100, 100});
    // Ending the second field raised nothing more on the first.
    EXPECT_EQ(ends[0].size(), 2u);
}

TEST_F(UiInputFieldTest, CodeSetTextBypassesFiltersAndReadOnlyBlocksEdits)
{
    auto& field = Field("Field", {540, 960});
    field.characterLimit = 2;
    field.contentType = InputField::ContentType::IntegerNumber;
    field.SetText("abcdef");
    EXPECT_EQ(field.text(), "abcdef");
    EXPECT_EQ(Label(field), "abcdef");
    // Without the second argument SetText raises no change, whatever the new text is.
    EXPECT_TRUE(changes[0].empty());
    field.SetText("12", true);
    EXPECT_EQ(changes[0], (std::vector<std::string>{"12"}));

    field.readOnly = true;
    Click({540, 960});
    // A read-only field still takes the focus, and Enter still reports its unchanged text as the
    // end of an edit.
    EXPECT_TRUE(field.isFocused());
    Type(U"3");
    Backspace();
    EXPECT_EQ(field.text(), "12");
    Enter();
    EXPECT_EQ(ends[0], (std::vector<std::string>{"12"}));
}

} // namespace
