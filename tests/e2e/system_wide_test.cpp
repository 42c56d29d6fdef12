// The client installed for every user of the machine: the player runs it from a folder owned by
// someone else, which they can read but not write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/ClientSession.h"
#include "support/TestEnvironment.h"

namespace e2e {
namespace {

constexpr uid_t kPlayer = 65534;  // nobody
constexpr gid_t kPlayerGroup = 65534;

TEST(SystemWide, APlayerKeepsTheirCountsInACopyAndTheInstallersFileStaysAsItWas) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "running the client as another user needs root";
    }
    const std::string installer = "[Common]\nRefer=pkg\nUID=u42\nTopMost=0\n";
    ClientSession session(installer);
    session.RunClientAs(kPlayer, kPlayerGroup);
    session.StartSim();

    session.StartClient();
    const std::string first = session.WaitForRequest(kLoginPage);
    EXPECT_NE(first.find("refer=pkg&uid=u42&"), std::string::npos) << first;
    EXPECT_NE(first.find("&runcount=1&"), std::string::npos) << first;
    EXPECT_NE(first.find("&regtimes=1"), std::string::npos) << first;
    const std::string activation = session.WaitForRequest(kReport);
    EXPECT_NE(activation.find("&ext_1=5&"), std::string::npos) << activation;
    EXPECT_EQ(session.StopClient(), 0);

    session.StartClient();
    const std::string second = session.WaitForRequest(kLoginPage, 2);
    EXPECT_NE(second.find("&runcount=2&"), std::string::npos) << second;
    EXPECT_EQ(second.find("regtimes"), std::string::npos) << second;
    // Shown once the page is there, when a second activation would have gone out.
    session.WaitForShownRects({CentredRect(1024, 700), CentredRect(1024, 700)});
    EXPECT_EQ(session.StopClient(), 0);

    EXPECT_EQ(session.Requests(kReport).size(), 1u);
    EXPECT_EQ(session.Settings(), installer);
    const std::string copy =
        testing_support::ReadFile(session.folder() + "/config/velkora/Stavel.ini");
    for (const char* line : {"Refer=pkg", "UID=u42", "RunCount=2", "ActiveCount=1", "GUID="}) {
        EXPECT_NE(copy.find(line), std::string::npos) << line << " in\n" << copy;
    }
}

}  // namespace
}  // namespace e2e
