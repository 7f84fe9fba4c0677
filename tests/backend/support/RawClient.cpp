/*
 * Implements the test TCP client over POSIX sockets. Bytes from the peer pile up in received_,
 * where ReadUntil searches and Consume cuts, so a test can step through a stream one event at a
 * time. A descriptor of -1 stands for no connection, and the methods check it rather than fail.
 */
#include "tests/backend/support/RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace backendtest {

RawClient::RawClient(uint16_t port, int receiveBuffer)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0)
        return;
    // Set before connect, because TCP agrees on window scaling during the handshake. A small
    // buffer makes a peer that does not read fill up sooner.
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        Close();
}

RawClient::~RawClient() { Close(); }

void RawClient::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool RawClient::Write(std::string_view bytes)
{
    while (fd_ >= 0 && !bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return fd_ >= 0;
}

bool RawClient::ReadUntil(std::string_view text, std::chrono::milliseconds deadline)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    // The buffer is searched before the socket is looked at, so text that arrived earlier is found
    // even after the peer closed.
    while (received_.find(text) == std::string::npos) {
        if (fd_ < 0 || peerClosed_)
            return false;
        // The time left is worked out anew on each pass, so interrupts or a trickle of bytes
        // cannot stretch the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd_, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        char buf[16384];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        // Zero is an orderly close and a negative value an error such as a reset; both count as
        // the peer being gone.
        if (n <= 0) {
            peerClosed_ = true;
            return received_.find(text) != std::string::npos;
        }
        received_.append(buf, static_cast<size_t>(n));
    }
    return true;
}

bool RawClient::ReadToClose(std::chrono::milliseconds deadline)
{
    // A marker that never arrives: reads until the close or the deadline.
    ReadUntil(std::string_view("\x01\x02\x03 never sent \x03\x02\x01"), deadline);
    // ReadUntil answers false for a close and for a timeout alike, so the flag tells them apart.
    return peerClosed_;
}

void RawClient::Consume(std::string_view text)
{
    size_t at = received_.find(text);
    if (at != std::string::npos)
        received_.erase(0, at + text.size());
}

std::string StreamRequest(std::string_view target)
{
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
}

} // namespace backendtest
