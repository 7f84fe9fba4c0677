#include "game/foundation/Logger.h"

#include "game/foundation/Globals.h"

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Subscription.h"
#include "engine/io/AppendWriter.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/io/Zip.h"
#include "services/Services.h"
#include "services/crash/Crash.h"

#include <utility>
#include <vector>

namespace quillora {

namespace fs = std::filesystem;

namespace {

// The index after the last one starts again at 10, which the retention rule never deletes (appended to).
constexpr int kLastLogIndex = 999999;
constexpr int kIndexAfterLast = 10;

struct LoggerState {
    bool isInited = false;
    engine::AppendWriter writer;
    fs::path logFilePath;
    engine::Subscription capture;
    std::vector<std::string> pending;
};

LoggerState& S()
{
    static LoggerState state;
    return state;
}

std::string TimeStamp()
{
    return engine::DateTime::FromUnixMillisUtc(engine::Clock::NowUnixMillis()).Format("HH:mm:ss.fff");
}

// The crash reporter's log gets the same lines, while the reporter is marked available (nothing in the game marks it
// yet). Lines held before a file opens are mirrored when they are logged, not again when they are written.
void MirrorToCrashReporter(const std::string& line)
{
    if (Globals::IsCrashlyticsAvailable)
        services::Services::Crash().Log(line);
}

// A write that fails (disk full) loses that line only; reporting it through the engine log would feed the
// capture and write again into the same failing file.
void Emit(std::string line)
{
    MirrorToCrashReporter(line);
    LoggerState& s = S();
    if (s.writer.IsOpen()) {
        (void)s.writer.WriteLine(line);
        return;
    }
    if (s.pending.size() < Logger::kMaxPendingLines)
        s.pending.push_back(std::move(line));
}

void WriteAppLine(std::string_view tag, std::string_view text)
{
    std::string line = TimeStamp();
    line.append(": ").append(tag).append(": ").append(text);
    Emit(engine::Log::EscapeControls(line));
}

const char* EngineTypeName(engine::LogLevel level)
{
    switch (level) {
    case engine::LogLevel::Info: return "Log";
    case engine::LogLevel::Warning: return "Warning";
    case engine::LogLevel::Error: return "Error";
    }
    return "Log";
}

void CaptureEngineLine(const std::string& message, const std::string& trace, engine::LogLevel level)
{
    std::string line = TimeStamp();
    line.append(": ").append(EngineTypeName(level)).append(": ").append(message).append(" ").append(trace);
    Emit(engine::Log::EscapeControls(line));
}

void StartCapture() { S().capture = engine::Log::AddListener(&CaptureEngineLine); }
void StopCapture() { S().capture.Reset(); }

fs::path LogFileFor(const fs::path& dir, int index) { return dir / (std::to_string(index) + ".log"); }

void ApplyRetention(const fs::path& dir, int index)
{
    const int oldest = index - Logger::NUM_LOG_FILES_TO_KEEP;
    if (oldest <= Logger::NUM_FIRST_N_LOG_FILES_TO_KEEP)
        return;
    const fs::path old = LogFileFor(dir, oldest);
    if (!engine::Files::Exists(old))
        return;
    engine::Log::Info("Deleting log file: " + old.string());
    if (auto deleted = engine::Files::Delete(old); !deleted)
        engine::Log::Error(deleted.error());
}

// Opens the file numbered by the saved index and moves the index on. Lines held while no file was open go in
// first, so they keep their order.
void InitWriter()
{
    LoggerState& s = S();
    const fs::path dir = Logger::LogsDir();
    if (auto created = engine::Files::CreateFolder(dir); !created)
        engine::Log::Error(created.error());

    const int index = engine::Prefs::GetInt(Logger::prefName, 1);
    const fs::path path = LogFileFor(dir, index);
    engine::Log::Info("Quillora: Writing logs to file: " + path.string());
    ApplyRetention(dir, index);
    engine::Prefs::SetInt(Logger::prefName, index == kLastLogIndex ? kIndexAfterLast : index + 1);

    s.logFilePath = path;
    if (auto opened = s.writer.Open(path); !opened) {
        engine::Log::Error(opened.error());
        return;
    }
    std::vector<std::string> held = std::exchange(s.pending, {});
    for (const std::string& line : held)
        (void)s.writer.WriteLine(line);
}

} // namespace

void Logger::Init()
{
    LoggerState& s = S();
    if (s.isInited)
        return;
    s.isInited = true;
    InitWriter();
    StartCapture();
    LogInfo("--- Starting ---");
    LogInfo("UTC datetime: " + engine::DateTime::UtcNow().Format("dddd, dd MMMM yyyy HH:mm:ss"));
}

bool Logger::IsInited() { return S().isInited; }

void Logger::LogInfo(std::string_view text) { WriteAppLine("INFO", text); }
void Logger::LogError(std::string_view text) { WriteAppLine("ERROR", text); }
void Logger::LogTest(std::string_view text) { WriteAppLine("TEST", text); }

engine::Result<std::string> Logger::ZipLogFiles()
{
    LoggerState& s = S();
    const fs::path zipPath = ZipPath();
    const fs::path dir = LogsDir();
    (void)engine::Files::Delete(zipPath);  // a leftover that cannot go fails the zip below, which reports it
    engine::Log::Info("Creating zip file: " + zipPath.string() + ", from dir: " + dir.string());
    StopCapture();
    s.writer.Close();
    engine::Result<void> zipped = engine::Zip::CreateFromFolder(dir, zipPath);
    // Whatever became of the archive, the log goes on: a failed upload must not silence the rest of the run.
    if (s.isInited) {
        InitWriter();
        StartCapture();
    }
    if (!zipped)
        return engine::Fail(zipped.error());
    return zipPath.string();
}

void Logger::Rotate()
{
    LoggerState& s = S();
    if (!s.isInited)
        return;
    LogInfo("Rotating log file");
    // The capture stays on: what the engine logs until the next file is open is held and written there.
    s.writer.Close();
    InitWriter();
}

fs::path Logger::LogsDir() { return engine::Files::PersistentDataPath() / "Logs"; }
fs::path Logger::LogFilePath() { return S().logFilePath; }
fs::path Logger::ZipPath() { return engine::Files::PersistentDataPath() / "logs.zip"; }

void Logger::Reset()
{
    LoggerState& s = S();
    StopCapture();
    s.writer.Close();
    s.logFilePath.clear();
    s.pending.clear();
    s.isInited = false;
}

} // namespace quillora
