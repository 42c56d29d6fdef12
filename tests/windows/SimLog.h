// What platform-sim logged for the test that with-platform-sim.sh started it for.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestFolder.h"

namespace win32_testing {

inline std::string ReadText(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The request log: "host port METHOD target status" lines; empty outside with-platform-sim.sh.
inline std::string SimLog() {
    const char* log = std::getenv("VELKORA_SIM_LOG");
    return log == nullptr ? std::string()
                          : ReadText(WindowsPath(
                                std::wstring(log, log + std::char_traits<char>::length(log))));
}

// The targets of the statistics reports in the log, oldest first.
inline std::vector<std::string> ReportTargets() {
    const std::string log = SimLog();
    const std::string marker = " GET /controller/istat.controller.php?";
    std::vector<std::string> targets;
    for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const std::size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end == std::string::npos ? end : end - at);
        targets.push_back(line.substr(5, line.rfind(' ') - 5));
    }
    return targets;
}

}  // namespace win32_testing
