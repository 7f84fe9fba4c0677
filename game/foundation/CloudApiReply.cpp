/*
 * Reads a reply text into a success code and its payload.
 */
#include "game/foundation/CloudApiReply.h"

#include "game/foundation/Constants.h"

#include "engine/json/JsonView.h"

namespace quillora {

CloudApiReply CloudApiReply::Parse(const std::string& reply)
{
    CloudApiReply result;
    // Set before parsing, so the early return and a missing or non-numeric code leave this value,
    // not the member's default 0, which means done.
    result.success = Constants::ErrorCodes::SuccessCodeMissing;
    auto parsed = engine::ParseJson(reply);
    if (!parsed || !parsed->is_object())
        return result;
    const engine::JsonView view(*parsed);
    if (view["success"].IsNumber())
        result.success = view["success"].AsInt();
    if (parsed->contains("data"))
        result.data = (*parsed)["data"];
    return result;
}

std::string CloudApiReply::Reason() const { return engine::JsonView(data)["reason"].Text(); }

} // namespace quillora
