/*
 * Turns a byte stream into events. Feed cuts whole lines off partialLine_ and passes each to
 * TakeLine, which gathers one event in event_ and data_ until a blank line moves it to the output.
 * The unfinished line and event both survive between calls.
 */
#include "services/http/EventStreamReader.h"

namespace services::http {

std::vector<EventStreamReader::Event> EventStreamReader::Feed(std::string_view bytes)
{
    std::vector<Event> out;
    partialLine_.append(bytes);
    size_t start = 0;
    for (;;) {
        size_t end = partialLine_.find('\n', start);
        if (end == std::string::npos)
            break;
        std::string_view line(partialLine_.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        TakeLine(line, out);
        start = end + 1;
    }
    // Erased only after the loop, because start and the line views index into this buffer; the
    // tail without a newline waits for the next piece.
    partialLine_.erase(0, start);
    return out;
}

void EventStreamReader::Reset()
{
    partialLine_.clear();
    event_.clear();
    data_.clear();
    hasData_ = false;
}

void EventStreamReader::TakeLine(std::string_view line, std::vector<Event>& out)
{
    if (line.empty()) {
        if (hasData_ || !event_.empty())
            out.push_back({event_.empty() ? std::string("message") : event_, data_});
        event_.clear();
        data_.clear();
        hasData_ = false;
        return;
    }
    if (line.front() == ':')
        return;
    auto colon = line.find(':');
    std::string_view field = line.substr(0, colon);
    // A line without a colon is all field name, so a bare "data" adds an empty data line.
    std::string_view value = colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    if (field == "event") {
        event_ = std::string(value);
    } else if (field == "data") {
        // Tests the flag, not data_.empty(), so an empty first data line counts: "data:" then
        // "data: x" gives "\nx".
        if (hasData_)
            data_.push_back('\n');
        data_.append(value);
        hasData_ = true;
    }
}

} // namespace services::http
