// What the Windows build does not offer yet. Each call fails the way the interface allows for a
// missing file, an unreachable server or an unreadable device, so the client starts and runs
// without them: no settings are read or kept, no transfer starts, the fingerprint has no
// hardware parts, no other programs are seen and none is started; no hash is made and no
// signature verifies, so no update is ever offered.
#include "platform/http.h"
#include "platform/machine.h"
#include "platform/processes.h"
#include "platform/profile.h"
#include "platform/signature.h"

namespace plat {

std::wstring ProfileGetString(const std::wstring&, const std::wstring&, const std::wstring& def,
                              const std::wstring&) {
    return def;
}

int ProfileGetInt(const std::wstring&, const std::wstring&, int def, const std::wstring&) {
    return def;
}

bool ProfileWriteString(const std::wstring&, const std::wstring&, const std::wstring&,
                        const std::wstring&, const std::wstring&) {
    return false;
}

// Nothing is written, so there is nothing to hold.
ProfileLock::ProfileLock(const std::wstring& file) : m_lockPath(file) {}

ProfileLock::~ProfileLock() = default;

struct HttpClient::Impl {};

HttpClient::HttpClient(const std::wstring&, const std::atomic<bool>&) {}
HttpClient::~HttpClient() = default;
bool HttpClient::IsOpen() const { return false; }
bool HttpClient::SetLimits(std::chrono::milliseconds, std::uint64_t) { return false; }
bool HttpClient::Connect(const HttpAddress&) { return false; }
bool HttpClient::OpenRequest(const std::wstring&) { return false; }
bool HttpClient::AddRequestHeader(const std::wstring&) { return false; }
bool HttpClient::SendRequest(const void*, std::uint32_t) { return false; }
bool HttpClient::QueryStatusCode(std::uint32_t&) { return false; }
bool HttpClient::QueryContentLength(std::uint32_t&) { return false; }
bool HttpClient::ReadBlock(void*, std::uint32_t, std::uint32_t& read) {
    read = 0;
    return false;
}

struct Sha256::Impl {};

Sha256::Sha256() = default;
Sha256::~Sha256() = default;
bool Sha256::Update(const void*, std::size_t) { return false; }
bool Sha256::Finish(Sha256Digest&) { return false; }

bool VerifyP256Sha256(std::string_view, std::string_view, std::string_view) { return false; }

bool ReadProcessorSignature(CpuidRegisters&) { return false; }
DiskSerials ReadFixedDiskSerials() { return {}; }
std::vector<NetworkAdapter> ListNetworkAdapters() { return {}; }

std::vector<std::wstring> RunningProgramNames() { return {}; }
bool StartProgram(const std::wstring&, const std::vector<std::wstring>&) { return false; }

}  // namespace plat
