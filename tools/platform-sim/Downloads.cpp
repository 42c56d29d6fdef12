#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Routes.h"
#include "SignedVersionFile.h"

namespace {

std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string ReadAll(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(std::string("cannot read the ") + what + " '" + path + "'");
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The client saves the upgrader as an executable and starts it with "/S"; on Linux a shell
// script can stand in for it and tell the tests how it was started.
std::string RecordingUpgrader(const std::string& logPath) {
    return "#!/bin/sh\n"
           "# Velkora upgrader stand-in: records its arguments and ends.\n"
           "printf 'args: %s\\n' \"$*\" >> " +
           ShellQuoted(logPath) + "\nexit 0\n";
}

// The same size, another hash. The recording script, tampered, still records, under another
// word, so that a test sees it if it ever ran.
std::string Tampered(std::string upgrader) {
    const std::size_t at = upgrader.find("'args:");
    if (at != std::string::npos) {
        upgrader.replace(at, 6, "'TAMP:");
    } else if (!upgrader.empty()) {
        upgrader.back() = static_cast<char>(upgrader.back() ^ 1);
    }
    return upgrader;
}

std::string VersionFile(const Options& options, const std::string& upgrader) {
    if (!options.versionFilePath.empty()) {
        return ReadAll(options.versionFilePath, "version file");
    }
    update_sign::VersionFileFields fields;
    fields.version = options.currentVersion;
    fields.range = options.upgradeRange;
    fields.upgraderSize = upgrader.size();
    fields.upgraderSha256 = update_sign::Sha256Hex(upgrader);
    fields.expires = options.expires;
    if (options.unsignedVersionFile || !update_sign::IsComparableVersion(fields.version)) {
        // What an older server publishes: the original keys (and, here, the new ones), no signature.
        return "[version]\ncurrentversion=" + fields.version + "\nupgraderange=" + fields.range +
               "\nupgradersize=" + std::to_string(fields.upgraderSize) +
               "\nupgradersha256=" + fields.upgraderSha256 + "\nexpires=" + fields.expires + "\n";
    }
    return update_sign::SignedVersionFile(fields,
                                          update_sign::SigningKey::Load(options.signKeyPath));
}

constexpr const char* kVersionFilePath = "/Tiv/vlk/official/app.ini";

// The ways a version file's answer goes wrong on a real network or server.
void SendFaultyVersionFile(httplib::Response& res, const std::string& versionFile,
                           const std::string& fault) {
    const std::string type = "text/plain; charset=utf-8";
    auto body = std::make_shared<const std::string>(versionFile);
    if (fault == "redirect-loop") {
        res.set_redirect(kVersionFilePath);
    } else if (fault == "no-length") {
        res.set_chunked_content_provider(type, [body](size_t offset, httplib::DataSink& sink) {
            if (offset < body->size()) {
                // Two chunks, so that the body is really sent in parts.
                const size_t part = offset == 0 ? body->size() / 2 : body->size() - offset;
                return sink.write(body->data() + offset, part);
            }
            sink.done();
            return true;
        });
    } else if (fault == "truncated") {
        // Half of the body, then the connection closes under the announced length.
        res.set_content_provider(body->size(), type,
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) {
                                         sink.write(body->data(), body->size() / 2);
                                     }
                                     return false;
                                 });
    } else if (fault == "huge") {
        // 64 MiB announced and sent: the version file, then comment lines, made as they go.
        constexpr size_t kHuge = size_t{64} * 1024 * 1024;
        res.set_content_provider(kHuge, type,
                                 [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                     std::string block;
                                     if (offset < body->size()) {
                                         block = body->substr(offset);
                                     }
                                     block.resize(std::min<size_t>(length, 65536), ';');
                                     return sink.write(block.data(), block.size());
                                 });
    }
}

}  // namespace

void AddDownloads(httplib::Server& server, const Options& options, const BodyPacing& pacing) {
    const std::string upgrader = options.upgraderPath.empty()
                                     ? RecordingUpgrader(options.upgraderLogPath)
                                     : ReadAll(options.upgraderPath, "upgrader");
    const std::string versionFile = VersionFile(options, upgrader);
    const std::string fault = options.versionFileFault;
    server.Get(kVersionFilePath,
               [versionFile, pacing, fault](const httplib::Request&, httplib::Response& res) {
                   if (fault.empty()) {
                       SendBody(res, versionFile, "text/plain; charset=utf-8", pacing);
                   } else {
                       SendFaultyVersionFile(res, versionFile, fault);
                   }
               });

    const std::string served = options.tamperUpgrader ? Tampered(upgrader) : upgrader;
    BodyPacing upgraderPacing = pacing;
    if (options.upgraderTrickleMs > 0) {
        upgraderPacing.trickleMs = options.upgraderTrickleMs;
    }
    server.Get("/Tiv/vlk/official/Rared_Uruvir.exe",
               [served, upgraderPacing](const httplib::Request&, httplib::Response& res) {
                   SendBody(res, served, "application/octet-stream", upgraderPacing);
               });
}
