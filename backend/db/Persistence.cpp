/*
 * Keeps the tree in an SQLite file as one snapshot row and a log of the writes made after it. Open
 * creates the tables and prepares the insert, Load hands the snapshot and then the newer log rows
 * to its callbacks, and SaveSnapshot folds the log into a new snapshot. All of them share
 * lastSeq_, the number of the last write known. Load sets it, so it has to run after Open and
 * before the first Append, or new rows would clash with stored ones.
 */
#include "backend/db/Persistence.h"

#include "backend/server/ServerLog.h"

#include <sqlite3.h>

namespace backend {

using engine::Json;

namespace {

// Statements are finalized on every path out.
struct Statement {
    sqlite3_stmt* s = nullptr;
    // Finalizing null does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(s); }
};

std::string Column(sqlite3_stmt* s, int i)
{
    // The text is fetched before its size, since sqlite3_column_bytes then counts that same text.
    // An SQL NULL gives an empty string.
    const unsigned char* text = sqlite3_column_text(s, i);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, i)))
                : std::string();
}

} // namespace

Persistence::Persistence(std::filesystem::path file) : file_(std::move(file)) {}

Persistence::~Persistence() { Close(); }

void Persistence::Close()
{
    // The statement goes first: sqlite3_close refuses while one is still open. Both pointers are
    // cleared, so closing twice does no harm.
    sqlite3_finalize(append_);
    append_ = nullptr;
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

engine::Error Persistence::Failure(const std::string& what) const
{
    // Reads the connection's latest error, so call this before any other SQLite call replaces it.
    std::string message = "Database store: " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "not open");
    ServerLog(message);
    return engine::Fail(message);
}

engine::Result<void> Persistence::Exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        // SQLite allocated the message; it is copied above before being freed.
        sqlite3_free(error);
        ServerLog("Database store: " + message);
        return engine::Fail("Database store: " + message);
    }
    return engine::Ok();
}

engine::Result<void> Persistence::Open()
{
    Close();
    std::error_code ec;
    // An error here is not reported by itself; a missing directory makes the open below fail.
    if (file_.has_parent_path())
        std::filesystem::create_directories(file_.parent_path(), ec);
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
            nullptr) != SQLITE_OK)
        return Failure("cannot open " + file_.string());
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // WAL with NORMAL sync: a commit is in the file (the OS holds it) before Append returns, which is what a
    // killed process needs; only a power loss could take the last commits.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
             "CREATE TABLE IF NOT EXISTS db_snapshot (id INTEGER PRIMARY KEY CHECK (id = 1), seq INTEGER NOT NULL, "
             "tree TEXT NOT NULL)",
             "CREATE TABLE IF NOT EXISTS db_log (seq INTEGER PRIMARY KEY, operation TEXT NOT NULL, "
             "path TEXT NOT NULL, value TEXT NOT NULL)"}) {
        if (auto r = Exec(sql); !r)
            return r;
    }
    if (sqlite3_prepare_v2(db_, "INSERT INTO db_log (seq, operation, path, value) VALUES (?, ?, ?, ?)", -1, &append_,
            nullptr) != SQLITE_OK)
        return Failure("cannot prepare the log");
    return engine::Ok();
}

engine::Result<void> Persistence::Load(const std::function<engine::Result<void>(const Json&)>& restore,
    const std::function<engine::Result<void>(const PersistedWrite&)>& replay)
{
    if (!db_)
        return Failure("load");
    // Stays 0 without a snapshot, which makes the query below take the whole log, as Append
    // numbers from 1.
    int64_t snapshotSeq = 0;
    {
        Statement st;
        if (sqlite3_prepare_v2(db_, "SELECT seq, tree FROM db_snapshot WHERE id = 1", -1, &st.s, nullptr) != SQLITE_OK)
            return Failure("cannot read the snapshot");
        Json tree;
        if (sqlite3_step(st.s) == SQLITE_ROW) {
            snapshotSeq = sqlite3_column_int64(st.s, 0);
            auto parsed = engine::ParseJson(Column(st.s, 1));
            if (!parsed)
                return Failure("the snapshot is not JSON (" + parsed.error() + ")");
            tree = std::move(*parsed);
        }
        if (auto r = restore(tree); !r)
            return r;
    }
    // Starts from the snapshot, because the log may be empty. With a snapshot at 500 and rows 501
    // and 502, this ends at 502 with two writes since the snapshot; with no rows the next write is
    // 501.
    lastSeq_ = snapshotSeq;
    sinceSnapshot_ = 0;
    Statement st;
    if (sqlite3_prepare_v2(db_, "SELECT seq, operation, path, value FROM db_log WHERE seq > ? ORDER BY seq", -1, &st.s,
            nullptr) != SQLITE_OK)
        return Failure("cannot read the log");
    sqlite3_bind_int64(st.s, 1, snapshotSeq);
    int step;
    while ((step = sqlite3_step(st.s)) == SQLITE_ROW) {
        PersistedWrite w;
        lastSeq_ = sqlite3_column_int64(st.s, 0);
        w.operation = Column(st.s, 1);
        w.path = Column(st.s, 2);
        auto value = engine::ParseJson(Column(st.s, 3));
        if (!value)
            return Failure("write " + std::to_string(lastSeq_) + " is not JSON");
        w.value = std::move(*value);
        if (auto r = replay(w); !r)
            return r;
        ++sinceSnapshot_;
    }
    // The loop also stops on an error, which must not pass for the end of the log.
    if (step != SQLITE_DONE)
        return Failure("cannot read the log");
    return engine::Ok();
}

engine::Result<void> Persistence::Append(const PersistedWrite& write)
{
    if (!append_)
        return Failure("append");
    std::string value = engine::Dump(write.value);
    // SQLite does not accept new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(append_);
    sqlite3_bind_int64(append_, 1, lastSeq_ + 1);
    sqlite3_bind_text(append_, 2, write.operation.data(), static_cast<int>(write.operation.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(append_, 3, write.path.data(), static_cast<int>(write.path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(append_, 4, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(append_);
    sqlite3_reset(append_);
    if (rc != SQLITE_DONE)
        return Failure("cannot append a write");
    // Advanced only after success, so a failed insert leaves no gap and its number is used again.
    ++lastSeq_;
    ++sinceSnapshot_;
    return engine::Ok();
}

engine::Result<void> Persistence::SaveSnapshot(const Json& tree)
{
    if (!db_)
        return Failure("snapshot");
    // Both statements share one transaction. A process killed in between leaves the old snapshot
    // with its full log, never a new snapshot half done or a log cut short without one.
    if (auto r = Exec("BEGIN IMMEDIATE"); !r)
        return r;
    std::string text = engine::Dump(tree);
    bool ok = false;
    {
        Statement st;
        // The id is fixed at 1, so the new row replaces the old one.
        if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO db_snapshot (id, seq, tree) VALUES (1, ?, ?)", -1, &st.s,
                nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(st.s, 1, lastSeq_);
            sqlite3_bind_text(st.s, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(st.s) == SQLITE_DONE;
        }
    }
    if (ok) {
        Statement st;
        // Drops just the writes that the snapshot's number covers, the same bound Load uses to
        // skip rows.
        ok = sqlite3_prepare_v2(db_, "DELETE FROM db_log WHERE seq <= ?", -1, &st.s, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_int64(st.s, 1, lastSeq_);
            ok = sqlite3_step(st.s) == SQLITE_DONE;
        }
    }
    if (!ok) {
        // Built before the rollback, which would overwrite the error text.
        auto failure = Failure("cannot save the snapshot");
        (void)Exec("ROLLBACK");
        return failure;
    }
    if (auto r = Exec("COMMIT"); !r)
        return r;
    // Reset only after the commit, so a failed snapshot keeps its count.
    sinceSnapshot_ = 0;
    return engine::Ok();
}

} // namespace backend
