/*
 * Connects the engine to an SDL window. PollEvents turns SDL events into Input and App calls, and
 * Present copies a framebuffer into a streaming texture and draws it centred with its proportions
 * kept. Both rely on the viewport rectangle: Present draws into it, and pointer positions are
 * mapped back through it, so it has to follow the window size. Open creates the window and
 * renderer, and until there is a renderer Present returns without drawing.
 */
#include "engine/window/Window.h"

#include "engine/core/App.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Utf8.h"
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texW = 0, texH = 0;
    SDL_Rect viewport{};
    std::vector<uint8_t> staging;

    // Children go before their parents: the texture belongs to the renderer and the renderer draws
    // to the window. SDL_Quit comes last because it shuts down the video subsystem they all need.
    ~Impl()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Window pixels to logical screen pixels (origin bottom-left).
    Vec2 ToScreen(int x, int y) const
    {
        // An empty viewport, as before Open, would divide by zero below.
        if (viewport.w <= 0 || viewport.h <= 0)
            return {0, 0};
        float sx = static_cast<float>(x - viewport.x) / viewport.w * Screen::Width();
        float sy = static_cast<float>(y - viewport.y) / viewport.h * Screen::Height();
        // With an 800x600 screen shown in a 400x300 viewport at (0, 50), window point (200, 125)
        // gives sx 400 and sy 150, so the result is (400, 450). Points on the bars are not
        // clamped: y 20 in the window gives 660, above the top edge.
        return {sx, Screen::Height() - sy};
    }

    void UpdateViewport()
    {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        // The smaller ratio makes the whole screen fit. An 800x600 screen in a 1000x600 output
        // gets scale 1 and a bar of 100 pixels on the left and right.
        float scale = std::min(static_cast<float>(w) / Screen::Width(), static_cast<float>(h) / Screen::Height());
        viewport.w = static_cast<int>(Screen::Width() * scale);
        viewport.h = static_cast<int>(Screen::Height() * scale);
        viewport.x = (w - viewport.w) / 2;
        viewport.y = (h - viewport.h) / 2;
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because the unique_ptr needs the full type to delete it.
Window::~Window() = default;

bool Window::Open(const std::string& title, int width, int height, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE);
    if (!impl_->window) {
        error = SDL_GetError();
        // Balances the SDL_InitSubSystem above, since SDL counts the references to each subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
    if (!impl_->renderer) {
        error = SDL_GetError();
        return false;
    }
    // SDL sends SDL_TEXTINPUT events only while text input is on, and PollEvents takes typed
    // characters from those alone.
    SDL_StartTextInput();
    impl_->UpdateViewport();
    return true;
}

bool Window::IsOpen() const { return impl_->window != nullptr; }

void Window::PollEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: App::RequestQuit(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                Input::PointerDown(impl_->ToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                Input::PointerUp(impl_->ToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION: Input::PointerMove(impl_->ToScreen(e.motion.x, e.motion.y)); break;
        case SDL_MOUSEWHEEL: Input::Scroll(static_cast<float>(e.wheel.y)); break;
        case SDL_TEXTINPUT: Input::Type(Utf8::Decode(e.text.text)); break;
        // These keys produce no text event, so they are read here. The repeat flag is not checked,
        // so holding backspace keeps calling KeyBackspace.
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                Input::KeyBack();
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                Input::KeyEnter();
            else if (e.key.keysym.sym == SDLK_BACKSPACE)
                Input::KeyBackspace();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: App::QueueFocus(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: App::QueueFocus(false); break;
            case SDL_WINDOWEVENT_MINIMIZED: App::QueuePause(true); break;
            case SDL_WINDOWEVENT_RESTORED: App::QueuePause(false); break;
            // Updated at once, so mouse events later in the same poll are mapped with the new
            // size.
            case SDL_WINDOWEVENT_SIZE_CHANGED: impl_->UpdateViewport(); break;
            default: break;
            }
            break;
        default: break;
        }
    }
}

void Window::Present(const Texture& fb)
{
    auto& d = *impl_;
    if (!d.renderer || fb.width() <= 0 || fb.height() <= 0)
        return;
    // The texture is kept while the framebuffer size stays the same. If creation fails, the null
    // texture makes the next call try again.
    if (!d.texture || d.texW != fb.width() || d.texH != fb.height()) {
        if (d.texture)
            SDL_DestroyTexture(d.texture);
        // ABGR8888 names a packed 32-bit value, so on little-endian machines the bytes in memory
        // run R, G, B, A.
        d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, fb.width(),
                                      fb.height());
        d.texW = fb.width();
        d.texH = fb.height();
    }
    if (!d.texture)
        return;
    void* pixels = nullptr;
    int pitch = 0;
    // SDL may pad rows, so the destination steps by pitch while only rowBytes are copied. With
    // height 3, window row 0 takes framebuffer row 2. If the lock fails, the texture is drawn with
    // what it already holds.
    if (SDL_LockTexture(d.texture, nullptr, &pixels, &pitch) == 0) {
        // Our rows are bottom-up; the window's are top-down.
        const size_t rowBytes = static_cast<size_t>(fb.width()) * 4;
        for (int y = 0; y < fb.height(); ++y)
            std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch, fb.Row(fb.height() - 1 - y),
                        rowBytes);
        SDL_UnlockTexture(d.texture);
    }
    d.UpdateViewport();
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    // The copy below covers only the viewport, so this clear is what paints the bars black.
    SDL_RenderClear(d.renderer);
    SDL_RenderCopy(d.renderer, d.texture, nullptr, &d.viewport);
    SDL_RenderPresent(d.renderer);
}

} // namespace engine
