#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Text;

// A single-line text entry. A click focuses it; while focused, typed (and pasted) characters are appended one by
// one, each through the character limit and then the validator; Backspace removes the last character; Enter or
// losing the focus ends the edit. Text set from code bypasses the limit and the validation.
class InputField : public Selectable {
public:
    enum class ContentType { Standard, Alphanumeric, IntegerNumber, DecimalNumber, Name, EmailAddress, Password, Pin };

    int characterLimit = 0;  // in code points; 0 = no limit
    ContentType contentType = ContentType::Standard;
    bool readOnly = false;
    // Called with the text so far, the insert position (in code points) and the character; 0 rejects it, anything
    // else is inserted instead. When set it replaces the content type's own validation.
    std::function<char32_t(const std::string& text, int pos, char32_t c)> onValidateInput;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    // Shows the text (masked for Password and Pin); the placeholder is active while the text is empty.
    Ref<Text> textComponent;
    Ref<GameObject> placeholder;

    const std::string& text() const { return text_; }
    // No event unless notify (then onValueChanged when the text changed).
    void SetText(std::string text, bool notify = false);

    bool isFocused() const;
    void Focus();
    // Ends the edit (onEndEdit) if focused.
    void Unfocus();

    // The focused field's keys of this frame, from the pointer router: Backspaces first, then the typed characters,
    // then Enter.
    void ProcessKeys(std::u32string_view typed, int backspaces, bool enter);

    void Awake() override { UpdateLabel(); }

protected:
    void OnClick() override { Focus(); }

private:
    friend class UiEvents;
    void EndEdit() { onEndEdit.Raise(text_); }
    // The character to append, or 0 to reject it.
    char32_t Validate(char32_t c) const;
    void UpdateLabel();

    std::string text_;
};

} // namespace engine
