#pragma once

#include "backend/server/HttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <type_traits>

namespace backendtest {

// Runs fn on the server's strand and waits for it (bounded), so a test's own reads and writes never race a request
// or a timer.
template<class Fn>
auto OnStrandOf(backend::HttpServer& http, Fn fn) -> decltype(fn())
{
    std::promise<decltype(fn())> done;
    auto result = done.get_future();
    http.Post([&] {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            done.set_value();
        } else {
            done.set_value(fn());
        }
    });
    EXPECT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return result.get();
}

} // namespace backendtest
