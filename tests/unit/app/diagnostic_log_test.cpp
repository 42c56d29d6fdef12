#include "base/DiagnosticLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// A disk the test holds: nothing is written until it lets go.
struct HeldDisk {
    std::mutex lock;
    std::condition_variable changed;
    bool held = true;
    bool writing = false;  // the writer is inside a write, stuck
    std::vector<std::string> lines;

    void WaitUntilWriting() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return writing; });
    }

    void LetGo() {
        {
            std::lock_guard<std::mutex> guard(lock);
            held = false;
        }
        changed.notify_all();
    }
};

class HeldSink : public DiagnosticLog::Sink {
public:
    explicit HeldSink(HeldDisk& disk) : m_disk(disk) {}
    std::int64_t Size() override { return 0; }
    bool Append(const std::string& bytes) override {
        std::unique_lock<std::mutex> guard(m_disk.lock);
        m_disk.writing = true;
        m_disk.changed.notify_all();
        m_disk.changed.wait(guard, [this] { return !m_disk.held; });
        m_disk.lines.push_back(bytes);
        return true;
    }
    bool Rotate() override { return true; }

private:
    HeldDisk& m_disk;
};

// The text after the time stamp, which every line starts with.
std::string Text(const std::string& line) {
    static const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (.*)\n)");
    std::smatch parts;
    return std::regex_match(line, parts, stamped) ? parts[1].str() : "unstamped: " + line;
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Text(line + "\n"));
    }
    return lines;
}

// The UI thread adds lines while the disk is stuck: every call returns, the lines keep their
// order, and what did not fit the queue is counted instead of waited for.
TEST(DiagnosticLog, AddingNeverWaitsForTheDisk) {
    HeldDisk disk;
    {
        DiagnosticLog log(std::make_unique<HeldSink>(disk), 1 << 20, 512);
        // Once the writer is stuck on the first line, the queue fills and the rest are counted.
        log.Add("line 0");
        disk.WaitUntilWriting();
        for (int i = 1; i < 2000; ++i) {
            log.Add("line " + std::to_string(i));
        }
        disk.LetGo();
    }  // the end writes what is queued
    ASSERT_EQ(disk.lines.size(), 1u + 512u + 1u);
    for (std::size_t i = 0; i < 513; ++i) {
        ASSERT_EQ(Text(disk.lines[i]), "line " + std::to_string(i));
    }
    EXPECT_EQ(disk.lines.back(), "1487 lines dropped\n");
}

// Past its size the file is set aside once and begun anew: two files at most, each within the
// bound, the newest lines last, one event a line whatever its text held, the user's alone.
TEST(DiagnosticLog, FileIsBoundedAndRotated) {
    TempDir dir;
    const std::string path = dir.path() + "/velkora.log";
    {
        DiagnosticLog log(LogFileSink(dir.wpath() + L"velkora.log"), 200);
        for (int i = 0; i < 30; ++i) {
            log.Add("event " + std::to_string(i) + (i == 29 ? "\nforged line" : ""));
        }
    }
    EXPECT_LE(std::filesystem::file_size(path), 200u);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), 200u);
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    std::vector<std::string> lines = Lines(path + ".1");
    for (const std::string& line : Lines(path)) {
        lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "event 29 forged line");
    const int first = 30 - static_cast<int>(lines.size());
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i], "event " + std::to_string(first + static_cast<int>(i)));
    }
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DiagnosticLog, TheClientsLogIsInTheGivenFolderWhileOpen) {
    TempDir dir;
    LogEvent("before");
    OpenClientLog(dir.wpath());
    LogEvent("start: version 3001");
    CloseClientLog();
    LogEvent("after");
    EXPECT_EQ(Lines(dir.path() + "/velkora.log"), std::vector<std::string>{"start: version 3001"});
}

}  // namespace
