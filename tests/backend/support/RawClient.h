#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace backendtest {

// A plain blocking TCP client for what an HTTP library hides: streams read piece by piece, peers that never
// read, hand-made requests. Every wait is bounded by a deadline.
class RawClient {
public:
    explicit RawClient(uint16_t port, int receiveBuffer = 0);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    bool Write(std::string_view bytes);
    // Reads until `text` has arrived (true) or the deadline or the peer's close (false). Everything read so
    // far stays in Received().
    bool ReadUntil(std::string_view text, std::chrono::milliseconds deadline = std::chrono::seconds(10));
    // True when the peer closes within the deadline.
    bool ReadToClose(std::chrono::milliseconds deadline = std::chrono::seconds(10));
    const std::string& Received() const { return received_; }
    // Drops what was read up to and including the first `text`.
    void Consume(std::string_view text);
    void Close();

private:
    int fd_ = -1;
    std::string received_;
    bool peerClosed_ = false;
};

// "GET <path> HTTP/1.1" with the event-stream accept header, as a streaming client sends it.
std::string StreamRequest(std::string_view target);

} // namespace backendtest
