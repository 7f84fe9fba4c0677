/*
 * Wraps one SQLite connection: callers pass SQL with typed values and get back rows or an error.
 * Open comes first; until then statements only return an error. Query, and Exec with parameters,
 * go through Run, which prepares, binds, steps and finalizes one statement, while Exec without
 * parameters hands the whole text to SQLite. The connection is opened without SQLite's own mutex,
 * so two threads must not use it at the same time.
 */
#include "backend/sqlite/Sqlite.h"

#include <sqlite3.h>

namespace backend {

namespace {

constexpr int kBusyTimeoutMillis = 5000;

engine::Error Failure(sqlite3* db, std::string_view what)
{
    return engine::Fail(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

} // namespace

Sqlite::~Sqlite()
{
    if (db_)
        sqlite3_close_v2(db_);
}

engine::Result<void> Sqlite::Open(const std::filesystem::path& file)
{
    if (db_)
        return engine::Fail("The database is already open");
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is read before the close. SQLite can hand
        // back a handle even when opening fails, and that handle has to be closed too.
        auto error = Failure(db_, "Cannot open " + file.string());
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return error;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMillis);
    // Several connections share the file (the database tree, accounts, devices): WAL lets them, and a commit
    // that returned is on disk.
    if (auto wal = Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"); !wal)
        return wal;
    return {};
}

engine::Result<void> Sqlite::Exec(std::string_view sql, const std::vector<Value>& params)
{
    // sqlite3_exec runs all statements in the text, where Run compiles just the first. With no
    // open database the call falls through to Run for its error.
    if (params.empty() && db_) {
        std::string text(sql);
        char* message = nullptr;
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string why = message ? message : "unknown error";
            sqlite3_free(message);
            return engine::Fail("SQLite: " + why);
        }
        return {};
    }
    auto ran = Run(sql, params, false);
    if (!ran)
        return engine::Fail(ran.error());
    return {};
}

engine::Result<std::vector<Sqlite::Row>> Sqlite::Query(std::string_view sql, const std::vector<Value>& params)
{
    return Run(sql, params, true);
}

engine::Result<std::vector<Sqlite::Row>> Sqlite::Run(std::string_view sql, const std::vector<Value>& params,
                                                      bool collect)
{
    if (!db_)
        return engine::Fail("The database is not open");
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
        return Failure(db_, "SQLite prepare");
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{statement};

    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] binds at index 1.
        int at = static_cast<int>(i + 1);
        int bound = SQLITE_OK;
        if (auto* n = std::get_if<int64_t>(&params[i]))
            bound = sqlite3_bind_int64(statement, at, *n);
        else if (auto* s = std::get_if<std::string>(&params[i]))
            bound = sqlite3_bind_text(statement, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else
            bound = sqlite3_bind_null(statement, at);
        if (bound != SQLITE_OK)
            return Failure(db_, "SQLite bind");
    }

    std::vector<Row> rows;
    for (;;) {
        int step = sqlite3_step(statement);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            return Failure(db_, "SQLite step");
        // Rows are dropped but stepping goes on to the end, so the statement takes its full
        // effect.
        if (!collect)
            continue;
        Row row;
        int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_NULL: row.emplace_back(nullptr); break;
            case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(statement, c))); break;
            default: {
                // The text is fetched before its length, because fetching may convert the value
                // and change the byte count. A REAL of 2.5 arrives as the string "2.5"; an empty
                // blob gives a null pointer with length 0.
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                int length = sqlite3_column_bytes(statement, c);
                row.emplace_back(std::string(text ? text : "", static_cast<size_t>(length)));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Nothing is converted: the text "12" gives 0, just as NULL does.
int64_t Sqlite::Int(const Value& v)
{
    if (auto* n = std::get_if<int64_t>(&v))
        return *n;
    return 0;
}

std::string Sqlite::Text(const Value& v)
{
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    return {};
}

} // namespace backend
