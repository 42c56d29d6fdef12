/*
 * Turns platform-sim's command line into an Options value and builds the matching help text.
 * ParseOptions reads argv once, from left to right. Small helpers check numbers, host names and
 * HOST=VALUE pairs, and any bad input stops the parse with an OptionError that names the option.
 * After the loop it fills in what the user left unset: the build's listen address for each host
 * that has no --host and is not refused, and an upgrader log placed next to the request log.
 */
#include "Options.h"

#include <filesystem>
#include <optional>

#include "SimDefaults.h"

namespace {

// Accepts only plain decimal digits, from 1 to 9 of them, so std::stoi cannot overflow an int: the
// largest text that passes, 999999999, is below 2147483647. A sign, a space or an empty value
// gives nullopt, while leading zeros pass, so "007" gives 7. The bounds are inclusive: with 400
// and 599, "599" passes and "600" gives nullopt.
std::optional<int> ParseNumber(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Resolves the name through HostByName. An unknown name throws, prefixed with the option it came
// from, so the user sees which argument was wrong.
Host ParseHostName(const std::string& option, const std::string& name) {
    if (const auto host = HostByName(name)) {
        return *host;
    }
    throw OptionError(option + ": unknown host '" + name +
                      "' (login, pay, download, stats, site, forum or service)");
}

// "NAME=VALUE" of the options that set something for one host.
std::pair<Host, std::string> SplitHostValue(const std::string& option, const std::string& text) {
    // Splits at the first '=', so "login=a=b" gives host "login" and value "a=b". The host part is
    // checked here and the value is left to the caller.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw OptionError(option + ": expected HOST=VALUE, got '" + text + "'");
    }
    return {ParseHostName(option, text.substr(0, equals)), text.substr(equals + 1)};
}

// With logPath "logs/req.log" and current directory /w, this gives /w/logs/upgrader.log. With no
// --log, the request log goes to stdout, so the file lands in the current directory as
// /w/upgrader.log.
std::string DefaultUpgraderLog(const std::string& logPath) {
    namespace fs = std::filesystem;
    const fs::path folder =
        logPath.empty() ? fs::current_path() : fs::absolute(fs::path(logPath)).parent_path();
    return (folder / "upgrader.log").string();
}

}  // namespace

// The defaults are set before the loop, so any option overrides them, and a repeated option keeps
// its last value. listenGiven records which hosts had --host, so the fill-in loop after parsing
// leaves those addresses alone.
Options ParseOptions(int argc, const char* const* argv) {
    Options options;
    options.currentVersion = sim_defaults::kClientVersion;
    options.signKeyPath = sim_defaults::kTestSigningKey;
    std::array<bool, kHostCount> listenGiven{};

    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Options that take no value are matched before the "--" prefix check, which is why the
        // short "-h" is accepted even though every other argument must start with "--".
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--unsigned") {
            options.unsignedVersionFile = true;
            continue;
        }
        if (option == "--tamper-upgrader") {
            options.tamperUpgrader = true;
            continue;
        }
        if (option == "--log-cookies") {
            options.logCookies = true;
            continue;
        }
        if (option.rfind("--", 0) != 0) {
            throw OptionError("unexpected argument '" + option + "'");
        }
        // Each remaining option takes the next argv entry as its value, and i moves past it, so
        // that entry is never read as an option. "--log --help" therefore logs to a file named
        // "--help".
        if (i + 1 >= argc) {
            throw OptionError(option + " needs a value");
        }
        const std::string value = argv[++i];
        if (option == "--host") {
            const auto [host, text] = SplitHostValue(option, value);
            const auto address = ParseListenAddress(text);
            if (!address) {
                throw OptionError(option + ": expected HOST=[http://]IP:PORT, got '" + value + "'");
            }
            // A host given --host more than once listens on the last address given.
            options[host].listen = *address;
            listenGiven[static_cast<std::size_t>(host)] = true;
        } else if (option == "--refuse") {
            // --refuse takes a bare host name, not HOST=VALUE. The fill-in loop skips refused
            // hosts, so their listen address stays default-constructed.
            options[ParseHostName(option, value)].refused = true;
        } else if (option == "--delay") {
            const auto [host, text] = SplitHostValue(option, value);
            // A delay may be 0, meaning none. --trickle below starts at 1 because trickleMs 0
            // already means the body is sent at once.
            const auto ms = ParseNumber(text, 0, 600000);
            if (!ms) {
                throw OptionError(option + ": expected HOST=MILLISECONDS (0 to 600000), got '" +
                                  value + "'");
            }
            options[host].delayMs = *ms;
        } else if (option == "--error") {
            const auto [host, text] = SplitHostValue(option, value);
            // The range is limited to 400 to 599 because errorStatus 0 means the host answers
            // normally.
            const auto status = ParseNumber(text, 400, 599);
            if (!status) {
                throw OptionError(option + ": expected HOST=STATUS (400 to 599), got '" + value +
                                  "'");
            }
            options[host].errorStatus = *status;
        } else if (option == "--trickle") {
            const auto [host, text] = SplitHostValue(option, value);
            const auto ms = ParseNumber(text, 1, 600000);
            if (!ms) {
                throw OptionError(option + ": expected HOST=MILLISECONDS (1 to 600000), got '" +
                                  value + "'");
            }
            options[host].trickleMs = *ms;
        } else if (option == "--pad") {
            const auto [host, text] = SplitHostValue(option, value);
            // 64 * 1024 * 1024 is 67108864, eight digits, so it stays within ParseNumber's
            // nine-digit limit.
            const auto bytes = ParseNumber(text, 1, 64 * 1024 * 1024);
            if (!bytes) {
                throw OptionError(option + ": expected HOST=BYTES (1 to 67108864), got '" + value +
                                  "'");
            }
            options[host].padBytes = *bytes;
        } else if (option == "--trickle-upgrader") {
            const auto ms = ParseNumber(value, 1, 600000);
            if (!ms) {
                throw OptionError(option + ": expected MILLISECONDS (1 to 600000), got '" + value +
                                  "'");
            }
            options.upgraderTrickleMs = *ms;
        } else if (option == "--expires") {
            options.expires = value;
        } else if (option == "--sign-key") {
            options.signKeyPath = value;
        } else if (option == "--version-file") {
            options.versionFilePath = value;
        } else if (option == "--upgrader") {
            options.upgraderPath = value;
        } else if (option == "--current-version") {
            options.currentVersion = value;
        } else if (option == "--upgrade-range") {
            options.upgradeRange = value;
        } else if (option == "--log") {
            options.logPath = value;
        } else if (option == "--upgrader-log") {
            // The path is made absolute here, against the current directory at parse time, which
            // Options.h documents for this field.
            options.upgraderLogPath = std::filesystem::absolute(value).string();
        } else if (option == "--ready-file") {
            options.readyFile = value;
        } else if (option == "--version-file-fault") {
            // Only these four fault names are accepted, and the name is stored as given for the
            // download routes to act on.
            if (value != "truncated" && value != "no-length" && value != "redirect-loop" &&
                value != "huge") {
                throw OptionError(option +
                                  ": expected truncated, no-length, redirect-loop or huge, got '" +
                                  value + "'");
            }
            options.versionFileFault = value;
        } else if (option == "--game-title-bytes") {
            const auto bytes = ParseNumber(value, 1, 64 * 1024 * 1024);
            if (!bytes) {
                throw OptionError(option + ": expected BYTES (1 to 67108864), got '" + value + "'");
            }
            options.gameTitleBytes = static_cast<std::size_t>(*bytes);
        } else if (option == "--login-page") {
            if (value != "usual" && value != "hostile") {
                throw OptionError(option + ": expected usual or hostile, got '" + value + "'");
            }
            // Only "usual" or "hostile" gets past the check above, so hostileLogin is true exactly
            // for "hostile".
            options.hostileLogin = value == "hostile";
        } else {
            throw OptionError("unknown option '" + option + "' (see --help)");
        }
    }

    // For example, with no --host for "pay", its build address is parsed here. If that address is
    // not a plain http IP:PORT, the run stops and asks for an explicit --host pay=IP:PORT.
    for (Host host : kAllHosts) {
        if (listenGiven[static_cast<std::size_t>(host)] || options[host].refused) {
            continue;
        }
        const auto address = ParseListenAddress(DefaultAddress(host));
        if (!address) {
            throw OptionError(std::string("the build's ") + HostName(host) + " host '" +
                              DefaultAddress(host) + "' is not a plain http IP:PORT; give --host " +
                              HostName(host) + "=IP:PORT");
        }
        options[host].listen = *address;
    }
    // The default is chosen after the loop, so it follows --log wherever --log appears on the
    // command line.
    if (options.upgraderLogPath.empty()) {
        options.upgraderLogPath = DefaultUpgraderLog(options.logPath);
    }
    return options;
}

// The fixed text includes the client's default version. One line per host is then added with its
// build address, in kAllHosts order.
std::string UsageText() {
    std::string text =
        "Usage: platform-sim [OPTION]...\n"
        "Serves the platform's hosts on this machine for the client's demo and tests.\n"
        "\n"
        "  --host HOST=[http://]IP:PORT  listen there instead of the build's address;\n"
        "                                port 0 picks a free port (see --ready-file)\n"
        "  --refuse HOST                 do not listen on HOST at all (repeatable)\n"
        "  --delay HOST=MS               wait MS milliseconds before each answer of HOST\n"
        "  --error HOST=STATUS           answer every request of HOST with STATUS (400-599)\n"
        "  --current-version VERSION     version file's currentversion (default " +
        std::string(sim_defaults::kClientVersion) +
        ")\n"
        "  --upgrade-range RANGE         version file's upgraderange (default empty)\n"
        "  --expires YYYY-MM-DD          version file's last valid day (default 2099-12-31)\n"
        "  --sign-key FILE               sign the version file with this private key\n"
        "                                (default the test key the client's test builds trust)\n"
        "  --unsigned                    serve the version file without a signature\n"
        "  --version-file FILE           serve FILE as the version file, as it is\n"
        "  --upgrader FILE               serve FILE as the upgrader (default a script that\n"
        "                                records its arguments, see --upgrader-log)\n"
        "  --tamper-upgrader             serve an upgrader other than the one signed\n"
        "  --trickle HOST=MS             send the bodies of HOST one byte every MS milliseconds\n"
        "  --trickle-upgrader MS         send the upgrader alone so\n"
        "  --pad HOST=BYTES              pad the bodies of HOST with spaces to BYTES\n"
        "  --log FILE                    append the request log to FILE (default stdout)\n"
        "  --log-cookies                 end each log line with the request's cookies,\n"
        "                                ' cookie=[NAME=VALUE; ...]'\n"
        "  --upgrader-log FILE           where the served upgrader records its arguments\n"
        "                                (default upgrader.log next to the request log)\n"
        "  --ready-file FILE             once every host listens, write one line per host,\n"
        "                                'HOST http://IP:PORT', to FILE\n"
        "  --login-page usual|hostile    hostile: a login page that tries to save files and\n"
        "                                open windows, for the client's tests\n"
        "  --version-file-fault FAULT    answer the version file wrongly: truncated (the\n"
        "                                connection closes halfway through the announced\n"
        "                                length), no-length (chunked, no length announced),\n"
        "                                redirect-loop (redirects to itself), huge (64 MiB)\n"
        "  --game-title-bytes BYTES      pad the game page's title to BYTES\n"
        "  --help                        show this text\n"
        "\n"
        "HOST is one of: login, pay, download, stats, site, forum, service.\n"
        "Build addresses:\n";
    for (Host host : kAllHosts) {
        text += std::string("  ") + HostName(host) + " " + DefaultAddress(host) + "\n";
    }
    return text;
}
