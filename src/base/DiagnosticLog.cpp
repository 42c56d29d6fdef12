/*
 * A bounded, asynchronous log. Add only queues timestamped lines under m_lock. One writer thread,
 * started by the constructor, takes the whole queue, writes it through its Sink without holding
 * the lock, and rotates the sink when a write would pass the byte limit. The destructor sets
 * m_closing and joins the writer, which returns only once the queue is empty and the drop count
 * has been written. A single process-wide instance, guarded by its own mutex, backs OpenClientLog,
 * CloseClientLog and LogEvent.
 */
#include "base/DiagnosticLog.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "base/TextUtil.h"
#include "platform/log_file.h"
#include "platform/text.h"

namespace {

class FileSink : public DiagnosticLog::Sink {
public:
    explicit FileSink(std::wstring path) : m_path(std::move(path)) {}
    std::int64_t Size() override { return plat::FileSize(m_path); }
    bool Append(const std::string& bytes) override { return plat::AppendToFile(m_path, bytes); }
    bool Rotate() override { return plat::RenameOver(m_path, m_path + L".1"); }

private:
    std::wstring m_path;
};

std::mutex g_clientLogLock;
std::unique_ptr<DiagnosticLog> g_clientLog;

}  // namespace

DiagnosticLog::DiagnosticLog(std::unique_ptr<Sink> sink, std::size_t maxBytes,
                             std::size_t maxQueued)
    : m_sink(std::move(sink)), m_maxBytes(maxBytes), m_maxQueued(maxQueued) {
    // Started last, once every member it reads exists, because Write takes m_lock at once.
    m_writer = std::thread(&DiagnosticLog::Write, this);
}

DiagnosticLog::~DiagnosticLog() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closing = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

void DiagnosticLog::Add(const std::string& text) {
    // The time is taken when the line is added, so a line keeps the moment of its event, not the
    // moment it is written.
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_closing) {
            return;
        }
        // Dropping keeps the queue at maxQueued lines at most, however fast lines come.
        if (m_queue.size() >= m_maxQueued) {
            ++m_dropped;
            return;
        }
        m_queue.push_back(Line{now, text});
    }
    m_changed.notify_one();
}

void DiagnosticLog::Write() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_closing || !m_queue.empty() || m_dropped > 0; });
        if (m_queue.empty() && m_dropped == 0) {
            return;  // closing, and everything is written
        }
        std::deque<Line> lines;
        // Swapping out the queue lets the lock be released during the disk writes, so Add never
        // waits for them.
        lines.swap(m_queue);
        const std::size_t dropped = std::exchange(m_dropped, 0);
        guard.unlock();
        for (const Line& line : lines) {
            std::string text = line.text;
            // One event, one line, whatever a value held.
            for (char& c : text) {
                if (c == '\n' || c == '\r') {
                    c = ' ';
                }
            }
            const std::wstring stamp = FormatLocalTime(L"%Y-%m-%d %H:%M:%S ", line.seconds);
            WriteLine(plat::ToUtf8(stamp) + text + "\n");
        }
        if (dropped > 0) {
            WriteLine(std::to_string(dropped) + " lines dropped\n");
        }
        guard.lock();
    }
}

void DiagnosticLog::WriteLine(const std::string& bytes) {
    // -1 means the sink's size has not yet been read; a missing file, reported as -1, counts as 0.
    if (m_size < 0) {
        m_size = std::max<std::int64_t>(m_sink->Size(), 0);
    }
    // Only a non-empty file is rotated, so a line larger than maxBytes still goes into a fresh
    // file instead of rotating each time. Example: 262100 bytes written plus a 100-byte line
    // exceeds 262144, so the sink rotates first.
    if (m_size > 0 && static_cast<std::size_t>(m_size) + bytes.size() > m_maxBytes) {
        m_sink->Rotate();
        m_size = std::max<std::int64_t>(m_sink->Size(), 0);
    }
    // The size grows only by what was actually appended.
    if (m_sink->Append(bytes)) {
        m_size += static_cast<std::int64_t>(bytes.size());
    }
}

std::unique_ptr<DiagnosticLog::Sink> LogFileSink(const std::wstring& path) {
    return std::make_unique<FileSink>(path);
}

void OpenClientLog(const std::wstring& folder) {
    if (folder.empty()) {
        return;
    }
    // Built outside the global lock; if a log is already open, this one is discarded and its
    // writer joined.
    auto log = std::make_unique<DiagnosticLog>(LogFileSink(folder + L"velkora.log"));
    std::lock_guard<std::mutex> guard(g_clientLogLock);
    if (!g_clientLog) {
        g_clientLog = std::move(log);
    }
}

void CloseClientLog() {
    std::unique_ptr<DiagnosticLog> log;
    {
        std::lock_guard<std::mutex> guard(g_clientLogLock);
        // Moved out so the destructor, which waits for the writer to finish, runs after the lock
        // is released; LogEvent then finds no log.
        log = std::move(g_clientLog);
    }
}

void LogEvent(const std::string& text) {
    // Holding the lock across Add keeps CloseClientLog from destroying the log during the call.
    std::lock_guard<std::mutex> guard(g_clientLogLock);
    if (g_clientLog) {
        g_clientLog->Add(text);
    }
}
