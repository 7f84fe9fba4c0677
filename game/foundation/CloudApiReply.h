#pragma once

#include "engine/json/Json.h"

#include <string>

namespace quillora {

// A reply text of the REST client read as its envelope: "success" (0 means done) and "data", whose "reason" is
// the text to show on a refusal. A text that is no JSON object, or one without a numeric "success", never reads
// as done: it gets Constants::ErrorCodes::SuccessCodeMissing.
struct CloudApiReply {
    int success = 0;
    engine::Json data = engine::Json::object();

    static CloudApiReply Parse(const std::string& reply);
    // data.reason, "" when absent.
    std::string Reason() const;
};

} // namespace quillora
