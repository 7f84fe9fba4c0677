#pragma once

#include <functional>
#include <string_view>

namespace backend {

// An open text/event-stream reply. Every call on the server's strand.
class EventStream {
public:
    virtual ~EventStream() = default;
    // Queues "event: <event>\ndata: <data>\n\n". False once closed; a peer that does not read is cut off
    // when its queue passes the server's bound (then onClosed runs).
    virtual bool Send(std::string_view event, std::string_view data) = 0;
    // Ends the stream once what is queued has gone out.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Refuses the stream with a plain HTTP error ({"error": message}) when nothing was sent on it yet; closes
    // it otherwise.
    virtual void Refuse(int status, std::string_view message) { (void)status, (void)message, Close(); }

    std::function<void()> onClosed;  // runs once on the strand when the stream ends for any reason
};

} // namespace backend
