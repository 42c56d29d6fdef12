// The client's diagnostic log: one line per event that matters (the start, each transfer and its
// result, update decisions, refused folders, errors), for a client started from a desktop menu,
// whose standard error goes nowhere. Lines carry no personal data beyond what the reports send:
// no query of an address, no user name, no page content.
//
// Adding a line only queues it; a thread of the log's own writes it, so no caller, the UI thread
// above all, waits for the disk. The file is bounded: past its size it is set aside as ".1"
// (replacing the older one) and begun anew.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class DiagnosticLog {
public:
    // Where the lines go; the file behind the platform's interface in the client, the test's own
    // in a test.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual std::int64_t Size() = 0;  // -1: nothing there yet
        virtual bool Append(const std::string& bytes) = 0;
        // Sets the current file aside; what follows starts a new one.
        virtual bool Rotate() = 0;
    };

    static constexpr std::size_t kMaxBytes = 256 * 1024;
    static constexpr std::size_t kMaxQueued = 512;

    DiagnosticLog(std::unique_ptr<Sink> sink, std::size_t maxBytes = kMaxBytes,
                  std::size_t maxQueued = kMaxQueued);
    // Writes what is queued, then ends the writer.
    ~DiagnosticLog();
    DiagnosticLog(const DiagnosticLog&) = delete;
    DiagnosticLog& operator=(const DiagnosticLog&) = delete;

    // From any thread; returns at once. A line that finds the queue full is dropped and counted,
    // and the count written once there is room.
    void Add(const std::string& text);

private:
    struct Line {
        std::int64_t seconds;
        std::string text;
    };
    void Write();
    void WriteLine(const std::string& bytes);

    std::unique_ptr<Sink> m_sink;
    const std::size_t m_maxBytes;
    const std::size_t m_maxQueued;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Line> m_queue;
    std::size_t m_dropped = 0;
    bool m_closing = false;
    std::int64_t m_size = -1;  // the writer's own
    std::thread m_writer;
};

// The sink of a log file: lines appended to path, set aside as path + ".1".
std::unique_ptr<DiagnosticLog::Sink> LogFileSink(const std::wstring& path);

// The client's log, in the data folder ("velkora.log", and "velkora.log.1" before it). Open once
// the folder is known; LogEvent before it and after CloseClientLog writes nothing.
void OpenClientLog(const std::wstring& folder);
void CloseClientLog();
void LogEvent(const std::string& text);
