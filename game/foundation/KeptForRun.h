#pragma once

namespace engine {
class Component;
}

namespace quillora {

// The wake-up of a component kept for the whole run. The one instance keeps its object across scene loads (a
// root object itself; as a child it lives with the kept root it sits on) and gets true; a later copy removes
// itself and gets false.
bool KeepForRun(engine::Component& component, bool isTheInstance);

} // namespace quillora
