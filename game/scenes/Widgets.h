#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Vec.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/TextLayout.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

// Small makers for the widgets that scene builders lay out in the 1080 x 1920 reference space. Each makes one
// child of parent, anchored at a point of the parent (0..1 on each axis) with its centre offset by at.
namespace quillora::scenes::Widgets {

engine::GameObject& Panel(engine::GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 at,
                          engine::Vec2 size);
// A full-size child.
engine::GameObject& Stretched(engine::GameObject& parent, std::string name);
engine::Image& AddImage(engine::GameObject& object, engine::Color color, bool raycastTarget = true);
engine::Text& AddText(engine::GameObject& object, std::string text, float fontSize, engine::Color color,
                      engine::HorizontalAlign horizontal = engine::HorizontalAlign::Center,
                      engine::VerticalAlign vertical = engine::VerticalAlign::Middle);
// An image with a button, and a full-size label child named labelName (not a hit target, so the press lands on
// the button).
engine::GameObject& Button(engine::GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 at,
                           engine::Vec2 size, engine::Color color, std::string labelName, std::string label,
                           float fontSize);

} // namespace quillora::scenes::Widgets
