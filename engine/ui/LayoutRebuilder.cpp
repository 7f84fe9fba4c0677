/*
 * Forwards to Layout::Rebuild, so the subtree is laid out before returning.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Layout.h"

namespace engine {

void LayoutRebuilder::ForceRebuild(RectTransform& rect) { Layout::Rebuild(rect.gameObject()); }

} // namespace engine
