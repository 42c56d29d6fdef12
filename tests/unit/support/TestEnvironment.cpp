/*
 * Registers, during static initialization, a googletest environment that creates one mkdtemp root
 * per test process with home, data, tmp and runtime folders, and points HOME, XDG_DATA_HOME,
 * TMPDIR and XDG_RUNTIME_DIR at them. TempDir makes each per-case folder below that root, so it
 * works only after the environment's SetUp has run. At the end the whole root is removed, retrying
 * while other processes still change files in it.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

// A function-local static is created on first use, so it can be called from any static initializer
// or test.
std::string& Root() {
    static std::string root;
    return root;
}

class ProcessEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "velkora-test-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create the test folder");
        }
        Root() = pattern;
        std::filesystem::create_directories(Root() + "/home");
        std::filesystem::create_directories(Root() + "/data");
        std::filesystem::create_directories(Root() + "/tmp");
        std::filesystem::create_directories(Root() + "/runtime");
        // Mode 0700, the owner-only access that the XDG base directory rules require for a runtime
        // folder.
        std::filesystem::permissions(Root() + "/runtime", std::filesystem::perms::owner_all);
        ::setenv("HOME", (Root() + "/home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (Root() + "/data").c_str(), 1);
        ::setenv("TMPDIR", (Root() + "/tmp").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (Root() + "/runtime").c_str(), 1);
    }
    // The web engine's own processes may still write and delete their files in the folder
    // while this one ends, and a file gone in the middle of the walk fails that walk: walk again.
    void TearDown() override {
        std::error_code error;
        for (int attempt = 0; attempt < 50; ++attempt) {
            // The comma expression runs remove_all, then tests the error it set. Up to 50 tries
            // 100 ms apart allow about 5 s.
            if (std::filesystem::remove_all(Root(), error), !error) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Reports the last error without throwing, so the run still ends.
        ADD_FAILURE() << "cannot remove " << Root() << ": " << error.message();
    }
};

// Runs before main; googletest takes ownership of the environment it is given.
const bool kRegistered = [] {
    ::testing::AddGlobalTestEnvironment(new ProcessEnvironment);
    return true;
}();

}  // namespace

TempDir::TempDir() {
    std::string pattern = Root() + "/case-XXXXXX";
    // An empty root means the environment has not been set up yet, as for a TempDir built during
    // static initialization.
    if (Root().empty() || ::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a test folder");
    }
    m_path = pattern;
}

// Errors are ignored, so a folder that cannot be removed does not fail the case here; the root
// removal at the end still covers it.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Converted through std::filesystem::path; unlike path(), the result ends with "/".
std::wstring TempDir::wpath() const {
    return std::filesystem::path(m_path).wstring() + L"/";
}

// A file that cannot be opened yields an empty string rather than an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Binary mode and truncation leave exactly the given bytes; a failure to open is silent.
void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace testing_support
