#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services::http {

// Splits a text/event-stream body into its events as the pieces arrive: "event:" names one (default
// "message"), "data:" lines are joined with "\n", a blank line ends it; comments (":") and other fields are
// skipped. A piece may end anywhere, even inside a line.
class EventStreamReader {
public:
    struct Event {
        std::string event;
        std::string data;
    };

    // The events the piece completed, in order.
    std::vector<Event> Feed(std::string_view bytes);
    // Forgets a partly read event (a new connection starts clean).
    void Reset();

private:
    void TakeLine(std::string_view line, std::vector<Event>& out);

    std::string partialLine_;
    std::string event_;
    std::string data_;
    bool hasData_ = false;
};

} // namespace services::http
