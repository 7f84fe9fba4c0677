#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

// One connection to an SQLite file in WAL mode, for the small account and device tables: statements with bound
// parameters only (no outside text ever becomes SQL), errors as values.
class Sqlite {
public:
    using Value = std::variant<std::nullptr_t, int64_t, std::string>;
    using Row = std::vector<Value>;

    Sqlite() = default;
    ~Sqlite();
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    engine::Result<void> Open(const std::filesystem::path& file);
    bool IsOpen() const { return db_ != nullptr; }

    // Runs one statement (or several without parameters, for schemas).
    engine::Result<void> Exec(std::string_view sql, const std::vector<Value>& params = {});
    engine::Result<std::vector<Row>> Query(std::string_view sql, const std::vector<Value>& params = {});

    // Runs fn inside one transaction: committed when fn succeeds, rolled back otherwise.
    template<class Fn>
    engine::Result<void> Transaction(Fn&& fn)
    {
        if (auto begun = Exec("BEGIN IMMEDIATE"); !begun)
            return begun;
        engine::Result<void> done = fn();
        if (!done) {
            (void)Exec("ROLLBACK");
            return done;
        }
        if (auto committed = Exec("COMMIT"); !committed) {
            (void)Exec("ROLLBACK");
            return committed;
        }
        return {};
    }

    static int64_t Int(const Value& v);
    static std::string Text(const Value& v);

private:
    engine::Result<std::vector<Row>> Run(std::string_view sql, const std::vector<Value>& params, bool collect);

    sqlite3* db_ = nullptr;
};

} // namespace backend
