/*
 * Small builders that the scene templates are put together from. Panel and Stretched create a
 * child object and place it, AddImage and AddText put a graphic on an existing object, and Button
 * combines them. They return references to what they made, so callers can keep adjusting it.
 */
#include "game/scenes/Widgets.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace quillora::scenes::Widgets {

// The anchor is a fraction of the parent, with {0, 0} at the bottom left and {1, 1} at the top
// right; at is the offset from that point.
engine::GameObject& Panel(engine::GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 at,
                          engine::Vec2 size)
{
    engine::GameObject& object = engine::GameObject::Create(std::move(name), parent);
    object.transform().SetAnchor(anchor, at, size);
    return object;
}

engine::GameObject& Stretched(engine::GameObject& parent, std::string name)
{
    engine::GameObject& object = engine::GameObject::Create(std::move(name), parent);
    object.transform().SetStretch();
    return object;
}

engine::Image& AddImage(engine::GameObject& object, engine::Color color, bool raycastTarget)
{
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = raycastTarget;
    return image;
}

engine::Text& AddText(engine::GameObject& object, std::string text, float fontSize, engine::Color color,
                      engine::HorizontalAlign horizontal, engine::VerticalAlign vertical)
{
    auto& label = object.AddComponent<engine::Text>();
    label.SetText(std::move(text));
    label.fontSize = fontSize;
    label.color = color;
    label.horizontal = horizontal;
    label.vertical = vertical;
    // Text never takes hits, so a press on a caption reaches the graphic behind it. Button relies
    // on this.
    label.raycastTarget = false;
    return label;
}

engine::GameObject& Button(engine::GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 at,
                           engine::Vec2 size, engine::Color color, std::string labelName, std::string label,
                           float fontSize)
{
    // The background image takes the press and the caption is a stretched child named labelName.
    // Callers that need the caption must find it by that name, as only the button object is
    // returned.
    engine::GameObject& button = Panel(parent, std::move(name), anchor, at, size);
    AddImage(button, color);
    button.AddComponent<engine::Button>();
    AddText(Stretched(button, std::move(labelName)), std::move(label), fontSize, engine::Color::white);
    return button;
}

} // namespace quillora::scenes::Widgets
