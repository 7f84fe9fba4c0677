#include "engine/io/Prefs.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <variant>
#include <vector>

namespace engine {

namespace {

// Each value is stored with its type: {"key": {"type": "int", "value": 3}, ...}, keys in first-set order.
// Floats are written as their shortest text and read back through it, which gives the exact float again.
using Value = std::variant<int, float, std::string>;

struct Entry {
    std::string key;
    Value value;
};

struct Store {
    std::vector<Entry> entries;  // first-set order; a handful of keys, so a linear search is the fast path
    bool dirty = false;
    bool loaded = false;
};

Store& RawState()
{
    static Store store;
    return store;
}

// Loads on first use if nobody called Load: a Save over a store that never read the file would wipe it.
Store& State()
{
    Store& store = RawState();
    if (!store.loaded)
        Prefs::Load();
    return store;
}

const char* TypeName(const Value& value)
{
    switch (value.index()) {
    case 0: return "int";
    case 1: return "float";
    default: return "string";
    }
}

bool SameValue(const Value& a, const Value& b)
{
    if (a.index() != b.index())
        return false;
    if (const float* fa = std::get_if<float>(&a))  // bitwise, so -0 and NaN payloads count as changes
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

Entry* Find(std::string_view key)
{
    auto& entries = State().entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    return it == entries.end() ? nullptr : &*it;
}

void Set(std::string_view key, Value value)
{
    if (Entry* entry = Find(key)) {
        if (SameValue(entry->value, value))
            return;
        entry->value = std::move(value);  // keeps its place
    } else {
        State().entries.push_back({std::string(key), std::move(value)});
    }
    State().dirty = true;
}

template<class T>
const T* Get(std::string_view key)
{
    const Entry* entry = Find(key);
    return entry ? std::get_if<T>(&entry->value) : nullptr;
}

Json ToJson(const std::vector<Entry>& entries)
{
    Json doc = Json::object();
    for (const Entry& entry : entries) {
        Json value;
        if (const int* i = std::get_if<int>(&entry.value))
            value = *i;
        else if (const float* f = std::get_if<float>(&entry.value))
            value = JsonFromFloat(*f);
        else
            value = std::get<std::string>(entry.value);
        doc[entry.key] = Json{{"type", TypeName(entry.value)}, {"value", std::move(value)}};
    }
    return doc;
}

// One stored entry, or nothing when its shape does not match its type tag.
std::optional<Value> ReadValue(JsonView item)
{
    std::string type = item["type"].Text();
    JsonView value = item["value"];
    if (type == "int" && value.IsNumber() && value.Raw()->is_number_integer())
        return value.AsInt();
    // A number beyond the float range would be read as infinite and then written as null: it is no float.
    if (type == "float" && value.IsNumber() && std::isfinite(value.AsFloat()))
        return value.AsFloat();
    if (type == "string" && value.IsString())
        return value.Text();
    return std::nullopt;
}

// The next Save rewrites the file, so what could not be read goes aside first: a player (or support) can still
// recover the settings from it. A rename moves a FIFO or a link as it is, without reading it.
void StartEmptyKeepingAside(const std::filesystem::path& path, const std::string& why)
{
    RawState().dirty = true;
    std::filesystem::path aside = path;
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(Files::Resolve(path), Files::Resolve(aside), ec);
    if (ec)
        Log::Error("Prefs start empty: " + why + "; it cannot be kept aside: " + ec.message());
    else
        Log::Error("Prefs start empty: " + why + "; the file is kept as '" + aside.string() + "'");
}

} // namespace

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

int Prefs::GetInt(std::string_view key, int defaultValue)
{
    const int* value = Get<int>(key);
    return value ? *value : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue)
{
    const float* value = Get<float>(key);
    return value ? *value : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue)
{
    const std::string* value = Get<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

void Prefs::DeleteKey(std::string_view key)
{
    auto& entries = State().entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries.end())
        return;
    entries.erase(it);
    State().dirty = true;
}

void Prefs::DeleteAll()
{
    if (State().entries.empty())
        return;
    State().entries.clear();
    State().dirty = true;
}

bool Prefs::Dirty() { return State().dirty; }

std::filesystem::path Prefs::FilePath() { return Files::PersistentDataPath() / "prefs.json"; }

Result<void> Prefs::Save()
{
    Store& store = State();
    if (!store.dirty)
        return Ok();
    if (!Files::PersistentDataPath().empty()) {
        // The data folder may not exist yet on a first run.
        if (auto created = Files::CreateFolder(Files::PersistentDataPath()); !created.ok()) {
            Log::Error("Prefs not saved: " + created.error());
            return created;
        }
    }
    auto written = Files::WriteAtomic(FilePath(), Dump(ToJson(store.entries)));
    if (!written.ok()) {
        Log::Error("Prefs not saved: " + written.error());
        return written;
    }
    store.dirty = false;
    return Ok();
}

void Prefs::Load()
{
    Store& store = RawState();
    store = Store{};
    store.loaded = true;
    std::filesystem::path path = FilePath();
    if (!Files::Exists(path))
        return;

    Result<std::string> text = Files::ReadAllText(path);
    if (!text.ok()) {
        StartEmptyKeepingAside(path, text.error());
        return;
    }
    Result<Json> doc = ParseJson(*text);
    if (!doc.ok() || !doc->is_object()) {
        StartEmptyKeepingAside(path, "'" + path.string() + "' is corrupt: " +
                                         (doc.ok() ? std::string("not an object") : doc.error()));
        return;
    }
    for (auto [key, item] : JsonView(*doc).Items()) {
        if (std::optional<Value> value = ReadValue(item)) {
            store.entries.push_back({key, std::move(*value)});
        } else {
            Log::Warning("Prefs: dropped malformed entry '" + key + "' from '" + path.string() + "'");
            store.dirty = true;
        }
    }
}

} // namespace engine
