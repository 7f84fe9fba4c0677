/*
 * Translates a query to and from REST parameters whose values are JSON text. ToRest writes order,
 * bounds and limit from the fields. FromRest replays the parameters through the ordinary builders,
 * so conflicts are caught by the same checks as in code, and malformed text is recorded with Fail.
 */
#include "services/db/QueryParams.h"

#include "engine/json/Json.h"

namespace services::db {

using engine::Json;

std::vector<QueryParams::RestParameter> QueryParams::ToRest() const
{
    std::vector<RestParameter> out;
    switch (order_) {
    case Order::Default: break;
    case Order::Key: out.emplace_back("orderBy", R"("$key")"); break;
    case Order::Value: out.emplace_back("orderBy", R"("$value")"); break;
    case Order::Child: {
        std::string path;
        // Segments a and b become "a/b", with no leading slash.
        for (auto& s : childPath_)
            path += (path.empty() ? "" : "/") + s;
        out.emplace_back("orderBy", engine::Dump(Json(path)));
        break;
    }
    }
    auto bound = [&](std::string name, const Bound& b) {
        out.emplace_back(name, engine::Dump(Node::BuildJson(b.value.get())));
        if (b.key)
            out.emplace_back(name + "Key", engine::Dump(Json(*b.key)));
    };
    // EqualTo stores the same value and key in both bounds, so the start bound alone describes the
    // pair.
    if (equal_) {
        bound("equalTo", start_);
    } else {
        if (start_.set)
            bound(start_.inclusive ? "startAt" : "startAfter", start_);
        if (end_.set)
            bound(end_.inclusive ? "endAt" : "endBefore", end_);
    }
    if (limit_)
        out.emplace_back(limitLast_ ? "limitToLast" : "limitToFirst", std::to_string(limit_));
    return out;
}

QueryParams QueryParams::FromRest(const std::function<const std::string*(std::string_view)>& get)
{
    QueryParams q;
    // False means absent or malformed, but only malformed text marks the query invalid. `value` is
    // written on success only.
    auto parse = [&](std::string_view name, Json& value) {
        const std::string* text = get(name);
        if (!text)
            return false;
        auto parsed = engine::ParseJson(*text);
        if (!parsed) {
            q.Fail(std::string(name) + " is not JSON");
            return false;
        }
        value = std::move(*parsed);
        return true;
    };
    Json value;
    if (parse("orderBy", value)) {
        if (!value.is_string())
            q.Fail("orderBy must be a JSON string");
        else if (value == "$key")
            q = q.OrderByKey();
        else if (value == "$value")
            q = q.OrderByValue();
        else
            q = q.OrderByChild(value.get<std::string>());
    }
    auto key = [&](std::string_view bound) -> std::optional<std::string> {
        Json k;
        if (!parse(std::string(bound) + "Key", k))
            return std::nullopt;
        if (!k.is_string()) {
            q.Fail(std::string(bound) + "Key must be a JSON string");
            return std::nullopt;
        }
        return k.get<std::string>();
    };
    // The key is read before the builder copies `q`, so a problem recorded there carries over into
    // the result. Sending both startAt and startAfter ends as "two start bounds".
    if (parse("equalTo", value))
        q = q.EqualTo(value, key("equalTo"));
    if (parse("startAt", value))
        q = q.StartAt(value, key("startAt"));
    if (parse("startAfter", value))
        q = q.StartAfter(value, key("startAfter"));
    if (parse("endAt", value))
        q = q.EndAt(value, key("endAt"));
    if (parse("endBefore", value))
        q = q.EndBefore(value, key("endBefore"));
    for (bool last : {false, true}) {
        const char* name = last ? "limitToLast" : "limitToFirst";
        if (!parse(name, value))
            continue;
        // The type test comes first, so 10.5 is refused before any conversion, and the range is
        // checked in 64 bits before narrowing to int. Giving both limits fails in the builder.
        if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 1000000)
            q.Fail(std::string(name) + " must be a whole number from 1");
        else
            q = last ? q.LimitToLast(static_cast<int>(value.get<int64_t>()))
                     : q.LimitToFirst(static_cast<int>(value.get<int64_t>()));
    }
    return q;
}

} // namespace services::db
