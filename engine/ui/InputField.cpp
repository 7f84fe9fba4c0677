/*
 * Keeps one UTF-8 string that keys extend or shorten at its end only. ProcessKeys passes each
 * character through the limit and a validator, and a change refreshes the label before
 * onValueChanged is raised, so listeners find both up to date. The focus itself is held by
 * UiEvents; the field only asks for it or gives it up.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/gfx/Utf8.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"

namespace engine {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
char32_t ToUpper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

bool Contains(const std::string& s, char c) { return s.find(c) != std::string::npos; }

} // namespace

void InputField::SetText(std::string text, bool notify)
{
    // Compared before the move below, which leaves the parameter's content unspecified.
    bool changed = text != text_;
    text_ = std::move(text);
    UpdateLabel();
    if (notify && changed)
        onValueChanged.Raise(text_);
}

bool InputField::isFocused() const { return UiEvents::FocusedInput() == this; }

void InputField::Focus()
{
    if (IsInteractable())
        UiEvents::Focus(this);
}

void InputField::Unfocus()
{
    if (isFocused())
        UiEvents::Focus(nullptr);
}

// Judges c against the text so far, not as a finished entry, so a lone "-" is accepted as the
// start of a number.
char32_t InputField::Validate(char32_t c) const
{
    const std::string& t = text_;
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
        return c;
    case ContentType::Alphanumeric:
        return IsDigit(c) || IsAsciiLetter(c) ? c : 0;
    case ContentType::IntegerNumber:
    case ContentType::Pin:
        if (IsDigit(c))
            return c;
        return contentType == ContentType::IntegerNumber && c == U'-' && t.empty() ? c : 0;
    case ContentType::DecimalNumber:
        if (IsDigit(c))
            return c;
        if (c == U'-' && t.empty())
            return c;
        // A point may come before any digit, so "-.5" can be typed; a second point is rejected.
        return c == U'.' && !Contains(t, '.') ? c : 0;
    case ContentType::Name: {
        // Letters and single spaces between words; a word starts with a capital.
        bool wordStart = t.empty() || t.back() == ' ';
        if (c == U' ')
            return wordStart ? 0 : c;
        // Non-ASCII characters pass this test and are kept unchanged, since ToUpper alters only a
        // to z. An apostrophe is accepted inside a word and does not start a new one: "o'neil"
        // becomes "O'neil".
        if (!IsAsciiLetter(c) && c < 0x80)
            return c == U'\'' && !wordStart ? c : 0;
        return wordStart ? ToUpper(c) : c;
    }
    case ContentType::EmailAddress: {
        if (IsDigit(c) || IsAsciiLetter(c))
            return c;
        if (c == U'@')
            return t.empty() || Contains(t, '@') ? 0 : c;
        // A point may not come first or follow another point, but it may follow the @.
        if (c == U'.')
            return t.empty() || t.back() == '.' ? 0 : c;
        static constexpr std::u32string_view kAllowed = U"!#$%&'*+-/=?^_`{|}~";
        return kAllowed.find(c) != std::u32string_view::npos ? c : 0;
    }
    }
    return 0;
}

void InputField::ProcessKeys(std::u32string_view typed, int backspaces, bool enter)
{
    if (!readOnly && IsInteractable()) {
        // Each Backspace drops a whole code point, not a byte, and raises its own event; surplus
        // ones on an empty text do nothing.
        for (int i = 0; i < backspaces && !text_.empty(); ++i) {
            std::u32string points = Utf8::Decode(text_);
            points.pop_back();
            text_ = Utf8::Encode(points);
            UpdateLabel();
            onValueChanged.Raise(text_);
        }
        for (char32_t c : typed) {
            if (c < 0x20 || c == 0x7F)  // single line: control characters never enter the text
                continue;
            // Counted afresh for each character, because a listener may have replaced the text.
            int length = static_cast<int>(Utf8::Decode(text_).size());
            if (characterLimit > 0 && length >= characterLimit)
                continue;
            char32_t accepted = onValidateInput ? onValidateInput(text_, length, c) : Validate(c);
            if (accepted == 0)
                continue;
            Utf8::Append(text_, accepted);
            UpdateLabel();
            onValueChanged.Raise(text_);
            // Returning drops the remaining characters and Enter as well.
            if (!isFocused())  // a listener moved the focus away
                return;
        }
    }
    // Kept outside the block above, so Enter also ends the edit of a read-only field.
    if (enter && isFocused())
        UiEvents::Focus(nullptr);
}

void InputField::UpdateLabel()
{
    if (textComponent) {
        bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
        // One star per code point: a two-byte letter shows as one star.
        textComponent->SetText(masked ? std::string(Utf8::Decode(text_).size(), '*') : text_);
    }
    if (placeholder)
        placeholder->SetActive(text_.empty());
}

} // namespace engine
