// update-sign: what a publisher runs to make a key pair and to sign a version file.
//   update-sign keygen PRIVATE PUBLIC
//   update-sign sign --key PRIVATE --upgrader FILE --version A.B.C.D [--range TEXT]
//                    [--expires YYYY-MM-DD] OUT
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SignedVersionFile.h"

namespace {

// Used when --expires is absent; counted from today in UTC.
constexpr int kDefaultValidDays = 30;

const char kUsage[] =
    "Usage:\n"
    "  update-sign keygen PRIVATE PUBLIC\n"
    "      a new ECDSA P-256 key pair: PRIVATE as PKCS#8 PEM (mode 0600), PUBLIC as the one\n"
    "      line the client's build reads (cmake -DVELKORA_UPDATE_KEY=PUBLIC)\n"
    "  update-sign sign --key PRIVATE --upgrader FILE --version A.B.C.D [--range TEXT]\n"
    "                   [--expires YYYY-MM-DD] OUT\n"
    "      writes the signed version file to OUT: the version, the range (default empty: every\n"
    "      version may upgrade), the upgrader's size and SHA-256, and the last day the file is\n"
    "      valid (default 30 days from today, UTC)\n";

// A separate type so that main prints the usage text and exits 2 for command-line mistakes, while
// other failures print only their message and exit 1.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Binary mode keeps the bytes unchanged, so the size and SHA-256 match the file on disk.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open '" + path + "'");
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const std::string& path, const std::string& text) {
    // Writes PATH.partial and renames it over PATH, so a reader of PATH sees the old file or the
    // complete new one. The inner scope closes the stream before the rename, and the flush check
    // catches write failures first.
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            throw std::runtime_error("cannot write '" + partial + "'");
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("cannot rename '" + partial + "' to '" + path + "'");
    }
}

int Keygen(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        throw UsageError("keygen takes PRIVATE and PUBLIC");
    }
    const auto key = update_sign::SigningKey::Generate();
    // The private key is written first, and SavePrivate refuses an existing file, so an accidental
    // rerun stops before the public key file is replaced.
    key.SavePrivate(args[0]);
    WriteAll(args[1], key.PublicKeyLine() + "\n");
    std::cout << "private key: " << args[0] << " (keep it off the build machines)\n"
              << "public key:  " << args[1] << " (build with -DVELKORA_UPDATE_KEY=" << args[1]
              << ")\n";
    return 0;
}

int Sign(const std::vector<std::string>& args) {
    std::string keyPath, upgrader, out;
    update_sign::VersionFileFields fields;
    // Set before parsing so that a later --expires overrides it.
    fields.expires = update_sign::UtcDate(kDefaultValidDays);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Any argument starting with "--" takes the next argument as its value, even one that
        // itself starts with "--"; the first other argument becomes OUT, and a second one is an
        // error.
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) {
                throw UsageError(arg + " needs a value");
            }
            const std::string& value = args[++i];
            if (arg == "--key") {
                keyPath = value;
            } else if (arg == "--upgrader") {
                upgrader = value;
            } else if (arg == "--version") {
                fields.version = value;
            } else if (arg == "--range") {
                fields.range = value;
            } else if (arg == "--expires") {
                fields.expires = value;
            } else {
                throw UsageError("unknown option '" + arg + "'");
            }
        } else if (out.empty()) {
            out = arg;
        } else {
            throw UsageError("unexpected argument '" + arg + "'");
        }
    }
    if (keyPath.empty() || upgrader.empty() || fields.version.empty() || out.empty()) {
        throw UsageError("sign needs --key, --upgrader, --version and OUT");
    }
    // Checked before the key is loaded or the upgrader read. Fixed-width YYYY-MM-DD strings order
    // like dates, so an expiry of today passes and yesterday fails.
    if (!IsCalendarDate(fields.expires)) {
        throw std::runtime_error("--expires '" + fields.expires + "' is not a date YYYY-MM-DD");
    }
    if (fields.expires < update_sign::UtcDate()) {
        throw std::runtime_error("--expires " + fields.expires + " is already past");
    }
    // The version and range are checked later, inside SignedVersionFile, after the upgrader is
    // hashed; if they fail, nothing is written to OUT.
    const auto key = update_sign::SigningKey::Load(keyPath);
    const std::string bytes = ReadAll(upgrader);
    fields.upgraderSize = bytes.size();
    fields.upgraderSha256 = update_sign::Sha256Hex(bytes);
    WriteAll(out, update_sign::SignedVersionFile(fields, key));
    std::cout << "signed " << out << ": version " << fields.version << ", upgrader "
              << fields.upgraderSize << " bytes, valid until " << fields.expires << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Drops the program name; the command is removed next, so Keygen and Sign see only their own
    // arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty() || args[0] == "--help" || args[0] == "-h") {
            std::cout << kUsage;
            // No arguments at all is a usage error and exits 2, while an explicit --help exits 0.
            return args.empty() ? 2 : 0;
        }
        const std::string command = args[0];
        args.erase(args.begin());
        if (command == "keygen") {
            return Keygen(args);
        }
        if (command == "sign") {
            return Sign(args);
        }
        throw UsageError("unknown command '" + command + "'");
    } catch (const UsageError& e) {
        std::cerr << "update-sign: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "update-sign: " << e.what() << "\n";
        return 1;
    }
}
