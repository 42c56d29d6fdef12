// What the client keeps of its pages from one start to the next, and the desktop's proxy, which
// the client's own transfers take as its pages do: with the real client and platform-sim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ClientSession.h"
#include "support/ForwardProxy.h"

namespace e2e {
namespace {

const std::string kLoginPage = "GET /controller/client.php?";
const std::string kVersionFile = "/Tiv/vlk/official/app.ini";
const std::string kUpgrader = "/Tiv/vlk/official/Rared_Uruvir.exe";
const std::string kReport = "/controller/istat.controller.php?";

TEST(PageData, ALastingCookieOfTheLoginHostComesBackAtTheNextStart) {
    ClientSession session;
    session.StartSim({"--log-cookies"});
    session.StartClient();
    const std::string first = session.WaitForRequest(kLoginPage);
    EXPECT_NE(first.find(" cookie=[]"), std::string::npos) << first;
    WaitForLogin(session);
    EXPECT_EQ(session.StopClient(), 0);

    session.StartClient();
    const std::string second = session.WaitForRequest(kLoginPage, 2);
    EXPECT_NE(second.find(" cookie=[vlk_device=d1]"), std::string::npos) << second;
    WaitForLogin(session);
}

// Every request of the kind that reached the sim came through the proxy.
void ExpectAllThroughProxy(const ClientSession& session, const ForwardProxy& proxy,
                           const std::string& part) {
    const auto served = session.Requests(part);
    EXPECT_FALSE(served.empty()) << part;
    EXPECT_EQ(proxy.Requests(part).size(), served.size()) << part;
}

TEST(DesktopProxy, TheClientsTransfersTakeTheDesktopsProxyAsItsPagesDo) {
    ForwardProxy proxy;
    ClientSession session;
    session.SetDesktopProxy(proxy.port());
    session.StartSim({"--current-version", "3.0.0.2"});
    EXPECT_EQ(TakeUpgradeOffer(session), 0);
    session.StartClient({"/setupsucc"});
    session.WaitForRequest(kReport);
    EXPECT_EQ(session.WaitForClientExit(), 0);

    for (const std::string& part : {kVersionFile, kUpgrader, kReport}) {
        ExpectAllThroughProxy(session, proxy, part);
    }
    EXPECT_EQ(proxy.Requests(kVersionFile),
              std::vector<std::string>{"GET http://127.0.0.1:47803" + kVersionFile});
    // The login page, while the offer was up, went the same way.
    EXPECT_EQ(proxy.Requests("/controller/client.php?").size(),
              session.Requests(kLoginPage).size());
}

TEST(DesktopProxy, WhereTheDesktopGivesNoProxyLibcurlsEnvironmentStillDoes) {
    ForwardProxy proxy;
    ClientSession session;
    session.SetDesktopProxy(0);
    session.SetEnvironment("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
    session.StartSim();
    session.StartClient({"/setupsucc"});
    session.WaitForRequest(kReport);
    EXPECT_EQ(session.WaitForClientExit(), 0);
    ExpectAllThroughProxy(session, proxy, kReport);
}

}  // namespace
}  // namespace e2e
