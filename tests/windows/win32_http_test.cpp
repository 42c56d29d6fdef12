// HTTP on WinINet against the server that tests/windows/with-net-server.sh runs on the Linux side:
// plain and TLS exchanges, a certificate trusted only once the test adds it to the user's roots,
// the body cap, the time limit, and a blocked call that the cancel flag ends by closing handles.
#include <gtest/gtest.h>

#include <windows.h>

#include <wincrypt.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpDownloader.h"
#include "platform/http.h"

namespace {

using namespace std::chrono_literals;

std::uint16_t PortFrom(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? 0 : static_cast<std::uint16_t>(std::atoi(value));
}

plat::HttpAddress Address(bool secure, const std::wstring& pathAndQuery) {
    plat::HttpAddress address;
    address.secure = secure;
    address.host = L"127.0.0.1";
    address.port = PortFrom(secure ? "VELKORA_TEST_HTTPS_PORT" : "VELKORA_TEST_HTTP_PORT");
    address.pathAndQuery = pathAndQuery;
    return address;
}

struct Exchange {
    bool sent = false;
    std::uint32_t status = 0;
    bool lengthKnown = false;
    std::uint32_t length = 0;
    bool bodyRead = false;  // every block read without a failure, to the body's end
    std::string body;
};

// One exchange, step by step as the downloader takes them, the body read to its end.
Exchange Exchanged(const plat::HttpAddress& address, const std::atomic<bool>& cancel,
             std::uint64_t maxBodyBytes = UINT64_MAX, const std::string& post = {},
             std::chrono::milliseconds timeLimit = 60s) {
    Exchange result;
    plat::HttpClient client(L"HTTPDownloader", cancel);
    const bool posting = !post.empty();
    if (!client.IsOpen() || !client.Connect(address) ||
        !client.OpenRequest(posting ? L"POST" : L"GET") ||
        !client.SetLimits(timeLimit, maxBodyBytes) ||
        (posting && !client.AddRequestHeader(L"Content-Type: text/plain")) ||
        (posting && !client.AddRequestHeader(L"content-type: application/x-www-form-urlencoded")) ||
        !client.SendRequest(posting ? post.data() : nullptr, static_cast<std::uint32_t>(post.size()))) {
        return result;
    }
    result.sent = true;
    client.QueryStatusCode(result.status);
    result.lengthKnown = client.QueryContentLength(result.length);
    char block[1024];
    for (;;) {
        std::uint32_t read = 0;
        if (!client.ReadBlock(block, sizeof block, read)) {
            return result;
        }
        result.body.append(block, read);
        if (read < sizeof block) {
            result.bodyRead = true;
            return result;
        }
    }
}

class Win32Http : public ::testing::Test {
protected:
    void SetUp() override {
        if (PortFrom("VELKORA_TEST_HTTP_PORT") == 0) {
            GTEST_FAIL() << "run through tests/windows/with-net-server.sh";
        }
    }
    std::atomic<bool> m_cancel{false};
};

TEST_F(Win32Http, PlainExchangesReadStatusLengthAndBody) {
    const Exchange hello = Exchanged(Address(false, L"/hello"), m_cancel);
    EXPECT_TRUE(hello.sent);
    EXPECT_EQ(hello.status, 200u);
    EXPECT_TRUE(hello.lengthKnown);
    EXPECT_EQ(hello.length, 5u);
    EXPECT_TRUE(hello.bodyRead);
    EXPECT_EQ(hello.body, "hello");

    // The header given last replaces one of the same name, whatever its case.
    const Exchange echo = Exchanged(Address(false, L"/echo"), m_cancel, UINT64_MAX, "a=1&b=%E4%B8%AD");
    EXPECT_EQ(echo.status, 200u);
    EXPECT_EQ(echo.body, "application/x-www-form-urlencoded\na=1&b=%E4%B8%AD");

    const Exchange missing = Exchanged(Address(false, L"/missing"), m_cancel);
    EXPECT_TRUE(missing.sent);
    EXPECT_EQ(missing.status, 404u);

    const Exchange unannounced = Exchanged(Address(false, L"/unannounced"), m_cancel);
    EXPECT_FALSE(unannounced.lengthKnown);
    EXPECT_EQ(unannounced.body, "until the end");

    plat::HttpAddress closed = Address(false, L"/hello");
    closed.port = 1;
    EXPECT_FALSE(Exchanged(closed, m_cancel).sent);
}

// Adds the DER certificate to the machine's trusted roots for the scope's life.
class TrustedRoot {
public:
    explicit TrustedRoot(const std::string& derPath) {
        std::ifstream in(std::filesystem::path(derPath), std::ios::binary);
        const std::string der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        m_store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE,
                                L"Root");
        if (m_store != nullptr && !der.empty()) {
            CertAddEncodedCertificateToStore(
                m_store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &m_added);
            // Written through to the registry, where the chain engine reads the roots.
            CertControlStore(m_store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
        }
    }
    ~TrustedRoot() {
        if (m_added != nullptr) {
            CertDeleteCertificateFromStore(m_added);  // frees the context too
            CertControlStore(m_store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
        }
        if (m_store != nullptr) {
            CertCloseStore(m_store, 0);
        }
    }
    bool added() const { return m_added != nullptr; }

private:
    HCERTSTORE m_store = nullptr;
    PCCERT_CONTEXT m_added = nullptr;
};

std::string LinuxPathOnWine(const char* path) { return std::string("Z:") + path; }

// Each test runs in a process of its own with a certificate made for it: Wine's chain engine
// reads the trusted roots once a process, so trusting and distrusting cannot share one.
TEST_F(Win32Http, HttpsWithAnUntrustedCertificateIsRefused) {
    EXPECT_FALSE(Exchanged(Address(true, L"/hello"), m_cancel).sent)
        << "a self-signed certificate nobody trusts was accepted";
}

TEST_F(Win32Http, HttpsWithATrustedCertificateChecksTheNameAndNeverFallsToPlainHttp) {
    TrustedRoot root(LinuxPathOnWine(std::getenv("VELKORA_TEST_CERT")));
    ASSERT_TRUE(root.added());
    const Exchange hello = Exchanged(Address(true, L"/hello"), m_cancel);
    EXPECT_TRUE(hello.sent);
    EXPECT_EQ(hello.status, 200u);
    EXPECT_EQ(hello.body, "hello");

    plat::HttpAddress otherName = Address(true, L"/hello");
    otherName.host = L"127.0.0.2";  // the same server's certificate does not name it
    otherName.port = PortFrom("VELKORA_TEST_HTTPS_OTHER_HOST_PORT");
    EXPECT_FALSE(Exchanged(otherName, m_cancel).sent) << "the host name was not checked";

    EXPECT_FALSE(Exchanged(Address(true, L"/to-http"), m_cancel).sent)
        << "an https exchange followed a redirection to plain http";
    // Plain http may be redirected, and so followed.
    EXPECT_EQ(Exchanged(Address(false, L"/to-http"), m_cancel).body, "hello");
}

TEST_F(Win32Http, BodyOverTheCapFailsAndOneAtTheCapIsRead) {
    struct Case {
        const char* what;
        std::wstring path;
        std::uint64_t cap;
        bool read;
    };
    const std::vector<Case> cases = {
        {"announced, at the cap", L"/big?5000", 5000, true},
        {"announced, one byte over", L"/big?5001", 5000, false},
        {"unannounced, over", L"/unannounced", 5, false},
        {"unannounced, at the cap", L"/unannounced", 13, true},
    };
    for (const Case& c : cases) {
        const Exchange exchange = Exchanged(Address(false, c.path), m_cancel, c.cap);
        EXPECT_TRUE(exchange.sent) << c.what;
        EXPECT_EQ(exchange.bodyRead, c.read) << c.what;
        EXPECT_LE(exchange.body.size(), c.cap) << c.what;
    }

    // The downloader judges the announced length before it creates the file.
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    DownloadTask task;
    task.strURL = L"http://127.0.0.1:" + std::to_wstring(PortFrom("VELKORA_TEST_HTTP_PORT")) +
                  L"/big?5001";
    task.strFilePath = std::wstring(temp) + L"velkora-cap-" + std::to_wstring(GetCurrentProcessId());
    task.nMaxBytes = 5000;
    EXPECT_EQ(Download(task, m_cancel), DOWNLOAD_E_STATUS);
    EXPECT_EQ(GetFileAttributesW(task.strFilePath.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Win32Http, StalledServerIsLeftWhenStoppedOrOutOfTime) {
    // Cancelled while blocked: in the headers' wait, and in a body read after 10 of 100 bytes.
    for (const wchar_t* path : {L"/stall-headers", L"/stall-body"}) {
        std::atomic<bool> cancel{false};
        auto exchange = std::async(std::launch::async, [&] {
            return Exchanged(Address(false, path), cancel);
        });
        // Set once the call is blocked (or before it: either way it must end, unread).
        EXPECT_EQ(exchange.wait_for(300ms), std::future_status::timeout);
        cancel = true;
        const Exchange ended = exchange.get();
        EXPECT_FALSE(ended.bodyRead) << "path " << std::string(path, path + wcslen(path));
    }
    // Out of time, nobody cancelling.
    const Exchange late = Exchanged(Address(false, L"/stall-body"), m_cancel, UINT64_MAX, {}, 500ms);
    EXPECT_TRUE(late.sent);
    EXPECT_FALSE(late.bodyRead) << "a short read was taken for the body's end";
}

}  // namespace
