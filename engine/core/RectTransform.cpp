/*
 * Derives rects, local positions and screen-pixel positions from anchors, pivot, anchored position
 * and size delta, and inverts the same formulas to set them. Nothing derived is cached: queries
 * walk up the parents to a root, where the screen canvas acts as the parent, so a change to an
 * ancestor shows in the next call. The remaining methods look up children by name, reparent and
 * reorder siblings.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"

#include <algorithm>

namespace engine {

namespace {

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

} // namespace

// With pivot 0.5, left 10 and right 30, sizeDelta.x is -40 and anchoredPosition.x is 5 - 15 = -10;
// a parent 100 wide then gives a width of 60. The pivot is read here, so set it first.
void RectTransform::SetStretch(float left, float bottom, float right, float top)
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // Offsets from the parent's edges; the pivot's placement follows from them.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

void RectTransform::SetAnchor(Vec2 anchor, Vec2 anchoredPos, Vec2 size)
{
    anchorMin = anchor;
    anchorMax = anchor;
    anchoredPosition = anchoredPos;
    sizeDelta = size;
}

Rect RectTransform::ParentRect() const
{
    if (auto* p = parent())
        return p->rect();
    // The canvas rect is centred on zero to match position(), which puts a root's origin at the
    // screen centre.
    Vec2 canvas = Screen::CanvasSize();
    return {-canvas.x / 2, -canvas.y / 2, canvas.x, canvas.y};
}

Vec2 RectTransform::Size() const
{
    Rect pr = ParentRect();
    return {pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x, pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void RectTransform::SetSize(Vec2 size)
{
    Rect pr = ParentRect();
    // Inverts Size(): under anchors 0 to 1 in a parent 200 wide, a width of 150 stores -50. With
    // equal anchors the size is stored as it is.
    sizeDelta = {size.x - pr.width * (anchorMax.x - anchorMin.x), size.y - pr.height * (anchorMax.y - anchorMin.y)};
}

Rect RectTransform::rect() const
{
    Vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec3 RectTransform::localPosition() const
{
    Rect pr = ParentRect();
    // The pivot picks the reference point between the anchors. In a parent 200 wide with pivot
    // 0.5, anchors at 1 and an anchoredPosition.x of -20 give -100 + 200 - 20 = 80.
    Vec2 ref = Lerp(anchorMin, anchorMax, pivot);
    return {pr.x + pr.width * ref.x + anchoredPosition.x, pr.y + pr.height * ref.y + anchoredPosition.y, z};
}

void RectTransform::SetLocalPosition(Vec3 p)
{
    Rect pr = ParentRect();
    Vec2 ref = Lerp(anchorMin, anchorMax, pivot);
    anchoredPosition = {p.x - (pr.x + pr.width * ref.x), p.y - (pr.y + pr.height * ref.y)};
    z = p.z;
}

Vec3 RectTransform::lossyScale() const
{
    Vec3 base;
    if (auto* p = parent()) {
        base = p->lossyScale();
    } else {
        float s = Screen::CanvasScale();
        base = {s, s, s};
    }
    return base.Scale(localScale);
}

Vec3 RectTransform::position() const
{
    Vec3 local = localPosition();
    if (auto* p = parent())
        return p->position() + p->lossyScale().Scale(local);
    float s = Screen::CanvasScale();
    Vec3 centre{Screen::Width() / 2.0f, Screen::Height() / 2.0f, 0};
    return centre + local * s;
}

void RectTransform::SetPosition(Vec3 world)
{
    Vec3 origin;
    Vec3 scale;
    if (auto* p = parent()) {
        origin = p->position();
        scale = p->lossyScale();
    } else {
        float s = Screen::CanvasScale();
        origin = {Screen::Width() / 2.0f, Screen::Height() / 2.0f, 0};
        scale = {s, s, s};
    }
    // A zero scale cannot be inverted, so on that axis the object goes to the parent's origin.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    Vec3 d = world - origin;
    SetLocalPosition({div(d.x, scale.x), div(d.y, scale.y), world.z});
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const
{
    Rect r = rect();
    Vec3 pos = position();
    Vec3 s = lossyScale();
    corners[0] = pos + Vec3{r.x * s.x, r.y * s.y, 0};
    corners[1] = pos + Vec3{r.x * s.x, r.yMax() * s.y, 0};
    corners[2] = pos + Vec3{r.xMax() * s.x, r.yMax() * s.y, 0};
    corners[3] = pos + Vec3{r.xMax() * s.x, r.y * s.y, 0};
}

Rect RectTransform::WorldRect() const
{
    Vec3 c[4];
    GetWorldCorners(c);
    // Opposite corners suffice because no rotation is applied. A negative scale swaps them, hence
    // min and max.
    float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
    float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// An empty path yields this object's own transform. The first child with a matching name is taken
// at each level, without going back to try a later sibling of the same name.
RectTransform* RectTransform::Find(std::string_view path) const
{
    const GameObject* current = &gameObject();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto& child : current->children())
            if (child->name == part) {
                next = child.get();
                break;
            }
        if (!next)
            return nullptr;
        current = next;
    }
    return &current->transform();
}

RectTransform* RectTransform::parent() const
{
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

void RectTransform::SetParent(RectTransform& newParent, bool keepWorldPosition)
{
    GameObject& self = gameObject();
    // The walk starts at the new parent itself, so passing this object is caught too.
    for (GameObject* o = &newParent.gameObject(); o; o = o->parent())
        if (o == &self) {
            Log::Error("SetParent: an object cannot become a child of itself or its descendants");
            return;
        }
    // Read before the move, since position() depends on the current parent.
    Vec3 world = position();
    Lifecycle::Reparent(self, &newParent.gameObject());
    if (keepWorldPosition)
        SetPosition(world);
}

namespace {

std::vector<std::unique_ptr<GameObject>>& SiblingList(GameObject& self)
{
    if (auto* p = self.parent())
        return const_cast<std::vector<std::unique_ptr<GameObject>>&>(p->children());
    return Lifecycle::RootsOf(self);
}

} // namespace

int RectTransform::GetSiblingIndex() const
{
    auto& list = SiblingList(gameObject());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &gameObject())
            return static_cast<int>(i);
    return 0;
}

void RectTransform::SetSiblingIndex(int index)
{
    auto& list = SiblingList(gameObject());
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == index)
        return;
    // index is the final place, counted after the removal: moving A to 2 in A B C D leaves B C D,
    // then gives B C A D.
    auto moved = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(moved));
}

void RectTransform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList(gameObject()).size()) - 1); }
void RectTransform::SetAsFirstSibling() { SetSiblingIndex(0); }

int RectTransform::childCount() const { return static_cast<int>(gameObject().children().size()); }

RectTransform& RectTransform::GetChild(int index) const { return gameObject().children().at(index)->transform(); }

std::optional<Vec2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen)
{
    Vec3 pos = rect.position();
    Vec3 s = rect.lossyScale();
    if (s.x == 0 || s.y == 0)
        return std::nullopt;
    // Undoes the offset and scale of the rect: with pos.x 500 and scale 2, screen x 600 gives 50.
    return Vec2{(screen.x - pos.x) / s.x, (screen.y - pos.y) / s.y};
}

} // namespace engine
