#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

// One accepted database write as it is kept: time stamps already resolved, so a replay gives the same tree.
struct PersistedWrite {
    std::string operation;  // "set", "update" or "remove"
    std::string path;
    engine::Json value;     // set: the value; update: {"a/b": value}; remove: null
};

// The database tree on disk, in SQLite (WAL): the last snapshot of the whole tree, and every write after it in
// order. Each Append is committed before it returns, so a write acknowledged after it survives the process
// being killed. Every kSnapshotInterval writes the caller saves a new snapshot, which drops the log before it.
class Persistence {
public:
    static constexpr int64_t kSnapshotInterval = 4096;

    explicit Persistence(std::filesystem::path file);
    ~Persistence();
    Persistence(const Persistence&) = delete;
    Persistence& operator=(const Persistence&) = delete;

    // Opens (or creates) the file and its tables.
    engine::Result<void> Open();
    // Hands the snapshot (null when none) to `restore`, then every later write, in order, to `replay`.
    engine::Result<void> Load(const std::function<engine::Result<void>(const engine::Json& tree)>& restore,
        const std::function<engine::Result<void>(const PersistedWrite&)>& replay);
    engine::Result<void> Append(const PersistedWrite& write);
    bool SnapshotDue() const { return sinceSnapshot_ >= kSnapshotInterval; }
    // Replaces the snapshot by `tree` (the state after every appended write) and drops the log it covers.
    engine::Result<void> SaveSnapshot(const engine::Json& tree);

    const std::filesystem::path& File() const { return file_; }

private:
    engine::Result<void> Exec(const char* sql);
    engine::Error Failure(const std::string& what) const;
    void Close();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* append_ = nullptr;
    int64_t lastSeq_ = 0;
    int64_t sinceSnapshot_ = 0;
};

} // namespace backend
