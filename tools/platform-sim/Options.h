// The command line of platform-sim.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "Hosts.h"

struct HostOptions {
    ListenAddress listen;
    bool refused = false;
    int delayMs = 0;
    int errorStatus = 0;  // 0: answer normally
    int trickleMs = 0;    // 0: bodies at once; else one byte every trickleMs
    int padBytes = 0;     // bodies shorter than this are padded with spaces to it
};

struct Options {
    std::array<HostOptions, kHostCount> hosts;
    std::string currentVersion;
    std::string upgradeRange;
    std::string expires = "2099-12-31";
    std::string signKeyPath;      // the private key the version file is signed with
    bool unsignedVersionFile = false;
    std::string versionFilePath;  // empty: compose one; else serve this file as it is
    std::string upgraderPath;     // empty: the recording script; else serve this file
    bool tamperUpgrader = false;  // serve an upgrader that differs from the one signed
    int upgraderTrickleMs = 0;    // 0: the upgrader as its host sends; else one byte every ms
    std::string logPath;          // empty: standard output
    std::string upgraderLogPath;  // absolute
    std::string readyFile;        // empty: none
    bool hostileLogin = false;    // --login-page hostile
    bool logCookies = false;      // --log-cookies
    // --version-file-fault: how the version file's answer goes wrong; empty: it does not.
    std::string versionFileFault;
    std::size_t gameTitleBytes = 0;  // --game-title-bytes: the game page's title padded to this
    bool help = false;

    HostOptions& operator[](Host host) { return hosts[static_cast<std::size_t>(host)]; }
    const HostOptions& operator[](Host host) const { return hosts[static_cast<std::size_t>(host)]; }
};

class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OptionError with a message for the user.
Options ParseOptions(int argc, const char* const* argv);
std::string UsageText();
