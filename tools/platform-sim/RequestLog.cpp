/*
 * Writes the request log to a file opened for appending, or to standard output, one flushed line
 * per call.
 */
#include "RequestLog.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

// Only a file this constructor opened is owned and closed by the destructor. Standard output is
// never closed.
RequestLog::RequestLog(const std::string& path)
    : m_file(path.empty() ? stdout : std::fopen(path.c_str(), "a")), m_owned(!path.empty()) {
    if (m_file == nullptr) {
        throw std::runtime_error("cannot open the log '" + path + "': " + std::strerror(errno));
    }
}

RequestLog::~RequestLog() {
    if (m_owned) {
        std::fclose(m_file);
    }
}

void RequestLog::Write(const std::string& host, int port, const std::string& method,
                       const std::string& target, int status, const std::string* cookies) {
    std::string line = host + " " + std::to_string(port) + " " + method + " " + target + " " +
                       std::to_string(status);
    if (cookies != nullptr) {
        line += " cookie=[" + *cookies + "]";
    }
    line += "\n";
    // The line is built before taking the lock, so the mutex covers only the write and flush, and
    // lines from concurrent callers never interleave.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fflush(m_file);
}
