// A busy machine for tests that look for races: one spinning process per processor, each ending
// by itself after a time limit and stopped by its id when the load goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace e2e {

class CpuLoad {
public:
    explicit CpuLoad(std::chrono::seconds limit);
    ~CpuLoad();
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

private:
    std::vector<pid_t> m_workers;
};

}  // namespace e2e
