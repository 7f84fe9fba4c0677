#pragma once

#include "engine/core/Vec.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

// The desktop front end: a window that shows the logical screen scaled to fit, and feeds the mouse as the
// primary touch, Escape as the back key, typed text, focus and minimise as application focus and pause, and
// closing as a quit request.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with the reason in error) when no display can be opened.
    bool Open(const std::string& title, int width, int height, std::string& error);
    bool IsOpen() const;

    void PollEvents();
    void Present(const Texture& framebuffer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
