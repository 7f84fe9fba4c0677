#pragma once

#include "engine/json/Json.h"
#include "engine/json/JsonView.h"

#include <string>

namespace quillora {

// A REST reply of the solo family as the screens read it: the envelope's "success" code (the client's failure code
// when the text is no envelope) and its "data".
class SoloReply {
public:
    explicit SoloReply(const std::string& text);

    int Code() const { return code_; }
    bool Ok() const { return code_ == 0; }
    engine::JsonView Data() const { return engine::JsonView(envelope_)["data"]; }
    // "data"."reason" as text.
    std::string Reason() const { return Data()["reason"].Text(); }

    // The server's answer when the room no longer exists.
    static constexpr int kRoomDeleted = 20;

private:
    engine::Json envelope_;
    int code_ = 0;
};

} // namespace quillora
