#include "engine/ui/ScrollList.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

namespace {

struct Bounds {
    Rect view;
    Rect content;
    Vec2 hidden;  // how far the content overhangs the viewport on each axis (screen pixels, >= 0)
};

Bounds Measure(const RectTransform& viewport, const RectTransform& content)
{
    Bounds b;
    b.view = viewport.WorldRect();
    b.content = content.WorldRect();
    b.hidden = {std::max(0.0f, b.content.width - b.view.width), std::max(0.0f, b.content.height - b.view.height)};
    return b;
}

// The screen offset that brings the content to the normalized position on one axis.
float OffsetX(const Bounds& b, float n) { return (b.view.x - n * b.hidden.x) - b.content.x; }
float OffsetY(const Bounds& b, float n) { return (b.view.y - n * b.hidden.y) - b.content.y; }

} // namespace

Vec2 ScrollList::normalizedPosition() const
{
    if (!content)
        return {0, 1};
    Bounds b = Measure(transform(), *content);
    Vec2 n{0, 1};
    if (b.hidden.x > 0)
        n.x = std::clamp((b.view.x - b.content.x) / b.hidden.x, 0.0f, 1.0f);
    if (b.hidden.y > 0)
        n.y = std::clamp((b.view.y - b.content.y) / b.hidden.y, 0.0f, 1.0f);
    return n;
}

void ScrollList::SetNormalizedPosition(Vec2 n)
{
    if (!content)
        return;
    Bounds b = Measure(transform(), *content);
    // An axis whose content fits has nowhere to go and keeps its place.
    Vec2 offset{b.hidden.x > 0 ? OffsetX(b, std::clamp(n.x, 0.0f, 1.0f)) : 0,
                b.hidden.y > 0 ? OffsetY(b, std::clamp(n.y, 0.0f, 1.0f)) : 0};
    MoveContentTo(offset, content->anchoredPosition);
}

void ScrollList::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
void ScrollList::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }

void ScrollList::MoveContentTo(Vec2 screenOffset, Vec2 startAnchored)
{
    RectTransform* parent = content->parent();
    Vec3 scale = parent ? parent->lossyScale() : content->lossyScale();
    if (scale.x != 0)
        content->anchoredPosition.x = startAnchored.x + screenOffset.x / scale.x;
    if (scale.y != 0)
        content->anchoredPosition.y = startAnchored.y + screenOffset.y / scale.y;
}

void ScrollList::MoveContent(Vec2 screenDelta)
{
    if (!content)
        return;
    Bounds b = Measure(transform(), *content);
    Vec2 d{0, 0};
    if (horizontal && b.hidden.x > 0) {
        // The content's left edge may range over [view.x - hidden, view.x].
        float x = std::clamp(b.content.x + screenDelta.x, b.view.x - b.hidden.x, b.view.x);
        d.x = x - b.content.x;
    }
    if (vertical && b.hidden.y > 0) {
        float y = std::clamp(b.content.y + screenDelta.y, b.view.y - b.hidden.y, b.view.y);
        d.y = y - b.content.y;
    }
    MoveContentTo(d, content->anchoredPosition);
}

void ScrollList::Scroll(float steps)
{
    if (!content || steps == 0)
        return;
    float s = transform().lossyScale().y * scrollSensitivity * steps;
    // Towards the top means the content moves down; towards the left, right.
    MoveContent({horizontal && !vertical ? s : 0, vertical ? -s : 0});
}

void ScrollList::OnBeginDrag(const PointerEvent& e)
{
    if (!content)
        return;
    dragging_ = true;
    dragStartPointer = e.position;
    dragStartAnchored = content->anchoredPosition;
}

void ScrollList::OnDrag(const PointerEvent& e)
{
    if (!dragging_ || !content)
        return;
    // Back to where the drag began, then the whole pointer offset through the clamp, so the content tracks the
    // pointer exactly once it comes back inside the bounds.
    content->anchoredPosition = dragStartAnchored;
    MoveContent(e.position - dragStartPointer);
}

} // namespace engine
