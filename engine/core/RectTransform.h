#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec.h"

#include <optional>
#include <string_view>

namespace engine {

// Position and size of an object in its parent's rect. It stores anchors, pivot, anchored position and size delta;
// the local position (pivot relative to the parent's pivot) is derived, and setting it rewrites the anchored
// position, so tweens and code may use either form on one object.
//
// Spaces: local units are the reference canvas space (1080 x 1920 on a phone). World space is screen pixels
// (origin bottom-left, y up): a root object sits in the canvas that covers the screen, scaled by the canvas scale.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    float z = 0;
    float eulerZ = 0;  // degrees, counter-clockwise; drawn, ignored by hit tests

    // Convenience set-ups.
    void SetStretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    void SetAnchor(Vec2 anchor, Vec2 anchoredPos, Vec2 size);

    // The rect in local space, relative to the pivot.
    Rect rect() const;
    Vec2 Size() const;
    void SetSize(Vec2 size);  // sizeDelta such that the rect has this size under its anchors

    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 position);

    // World space (screen pixels).
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    // Bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 corners[4]) const;
    Rect WorldRect() const;

    // Walks child names from this object ("A/B"); reaches inactive children.
    RectTransform* Find(std::string_view path) const;

    RectTransform* parent() const;
    void SetParent(RectTransform& newParent, bool keepWorldPosition = false);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;
    int childCount() const;
    RectTransform& GetChild(int index) const;

private:
    // The parent's rect in the parent's local space, or the screen canvas for a root.
    Rect ParentRect() const;
};

// Screen point to the local space of rect (relative to its pivot); none when the scale is degenerate.
std::optional<Vec2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen);

} // namespace engine
