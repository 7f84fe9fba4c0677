#pragma once

// What must hold whatever bytes stand in the saved preferences file. Shared by the fuzzer and by the test that
// replays its corpus, so that an input the fuzzer once found stays checked the same way.

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace prefscheck {

struct Outcome {
    std::string broken;      // empty when every rule holds, else the first broken one
    bool keptAside = false;  // the file went aside as unreadable
};

// Writes the store as it stands, changed or not.
inline engine::Result<void> SaveAsItStands()
{
    engine::Prefs::SetInt("\x01probe", 0);  // a change that leaves the store as it was
    engine::Prefs::DeleteKey("\x01probe");
    return engine::Prefs::Save();
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    auto text = engine::Files::ReadAllText(path);
    return text ? *text : "<" + text.error() + ">";
}

// The rules, for `bytes` as prefs.json in `folder` (emptied first):
//   1. loading never throws nor crashes; a file that is not a JSON object goes aside as prefs.json.corrupt with its
//      bytes, and an object is never put aside;
//   2. what is saved after the load is a JSON object of typed entries ({"type", "value"} with "int", "float" or
//      "string");
//   3. saving, loading and saving again writes the same text: the store reads back what it wrote, bit for bit.
inline Outcome Check(std::string_view bytes, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    Outcome out;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    engine::Files::SetPersistentDataPath(folder);
    const fs::path file = engine::Prefs::FilePath();
    const fs::path aside = folder / "prefs.json.corrupt";
    if (auto written = engine::Files::WriteAllText(file, bytes); !written) {
        out.broken = "cannot write the input: " + written.error();
        return out;
    }

    engine::Prefs::Load();
    out.keptAside = fs::exists(aside, ec);
    // The store reads the text as ReadAllText gives it: without a leading byte order mark.
    std::string_view text = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
    auto input = engine::ParseJson(text);
    const bool isObject = input && input->is_object();
    if (isObject == out.keptAside)
        return {isObject ? "a JSON object was put aside" : "a file that is not a JSON object was not put aside",
                out.keptAside};
    if (out.keptAside) {
        auto kept = engine::Files::ReadAllBytes(aside);
        if (!kept || std::string_view(reinterpret_cast<const char*>(kept->data()), kept->size()) != bytes)
            return {"the file put aside does not hold the bytes that were there", true};
    }

    if (auto saved = SaveAsItStands(); !saved)
        return {"the first save failed: " + saved.error(), out.keptAside};
    const std::string first = ReadFile(file);
    auto doc = engine::ParseJson(first);
    if (!doc || !doc->is_object())
        return {"the save wrote no JSON object: " + first, out.keptAside};
    for (auto [key, entry] : engine::JsonView(*doc).Items()) {
        std::string type = entry["type"].Text();
        bool typed = entry.Count() == 2 && (type == "int" || type == "float" || type == "string");
        if (!typed || entry["value"].IsNull())
            return {"the save wrote an untyped entry for '" + key + "': " + entry.Dump(), out.keptAside};
    }

    engine::Prefs::Load();
    if (fs::exists(aside, ec) != out.keptAside)
        return {"the saved file did not load cleanly", out.keptAside};
    if (auto saved = SaveAsItStands(); !saved)
        return {"the second save failed: " + saved.error(), out.keptAside};
    if (ReadFile(file) != first)
        return {"the store did not read back what it wrote: " + first + " then " + ReadFile(file), out.keptAside};
    return out;
}

} // namespace prefscheck
