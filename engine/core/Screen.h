#pragma once

#include "engine/core/Vec.h"

namespace engine {

// The logical screen: pixels, origin bottom-left. It is independent of any window, which shows it scaled.
class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static float Dpi() { return dpi_; }
    static RectInt SafeArea() { return safeArea_.Empty() ? RectInt{0, 0, width_, height_} : safeArea_; }

    static void SetSize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }
    static void SetDpi(float dpi) { dpi_ = dpi; }
    static void SetSafeArea(RectInt area) { safeArea_ = area; }

    // The canvas scaler shared by every root canvas: scale = 2^lerp(log2(w/refW), log2(h/refH), match).
    static Vec2 ReferenceResolution() { return reference_; }
    static void SetReferenceResolution(Vec2 reference) { reference_ = reference; }
    static float MatchWidthOrHeight() { return match_; }
    static void SetMatchWidthOrHeight(float match) { match_ = match; }
    static float CanvasScale();
    // The root canvas size in reference units.
    static Vec2 CanvasSize();

    static void Reset()
    {
        width_ = 1080;
        height_ = 1920;
        dpi_ = 420;
        safeArea_ = {};
        reference_ = {1080, 1920};
        match_ = 0;
    }

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline float dpi_ = 420;
    static inline RectInt safeArea_{};
    static inline Vec2 reference_{1080, 1920};
    static inline float match_ = 0;
};

} // namespace engine
