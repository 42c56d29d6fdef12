// What the Windows build does not offer yet. Each call fails the way the interface allows for an
// unreachable server or a missing program, so the client starts and runs without them: no
// transfer starts; no hash is made and no signature verifies, so no update is ever offered.
#include "platform/http.h"
#include "platform/signature.h"

namespace plat {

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

}  // namespace plat
