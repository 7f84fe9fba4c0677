#pragma once

#include <concepts>
#include <type_traits>

namespace engine {

// A colour with float channels r, g, b, a (engine::Color and look-alikes).
template<class C>
concept ColorLike = requires(C& c) {
    requires std::same_as<std::remove_cvref_t<decltype(c.r)>, float>;
    requires std::same_as<std::remove_cvref_t<decltype(c.g)>, float>;
    requires std::same_as<std::remove_cvref_t<decltype(c.b)>, float>;
    requires std::same_as<std::remove_cvref_t<decltype(c.a)>, float>;
};

// A widget with a public colour member (Image, Text).
template<class T>
concept HasColor = requires(T& t) { requires ColorLike<std::remove_cvref_t<decltype(t.color)>>; };

// Something with a public float alpha member (CanvasGroup).
template<class T>
concept HasAlpha = requires(T& t) { requires std::same_as<std::remove_cvref_t<decltype(t.alpha)>, float>; };

} // namespace engine
