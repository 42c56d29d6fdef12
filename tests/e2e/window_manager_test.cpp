// The login pair and the game window under a real window manager (openbox), which frames, stacks,
// minimises and keeps windows above, where a bare X server does none of that.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/ClientSession.h"
#include "support/CpuLoad.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kLoginPage = "GET /controller/client.php?";
const std::string kAbove = "_NET_WM_STATE_ABOVE";
const std::string kSkipTaskbar = "_NET_WM_STATE_SKIP_TASKBAR";
// A point of the login page, inside the login window; the page is purple there (red over green),
// the background's artwork under it blue.
constexpr int kPageX = 355 + 60;
constexpr int kPageY = 244 + 30;

Rect LoginRect() {
    return CentredRect(1024, 700);
}

std::string Settings(bool topMost) {
    return std::string("[Common]\nTopMost=") + (topMost ? "1" : "0") + "\n";
}

bool Has(const std::vector<std::string>& states, const std::string& state) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

std::string Joined(const std::vector<std::string>& states) {
    std::string text;
    for (const auto& state : states) {
        text += (text.empty() ? "" : " ") + state;
    }
    return "[" + text + "]";
}

// The login pair as it stands: the login window was made before its background, so its X
// window's id is the smaller one. Bottom of the stacking order first, as Windows() gives them.
struct LoginPair {
    std::vector<ClientWindow> shown;
    Window login = 0;
    Window back = 0;
    bool loginAbove = false;
    std::vector<std::string> loginStates;
    std::vector<std::string> backStates;
    Window atPage = 0;
    Rgb pagePixel;

    explicit LoginPair(const ClientSession& session) : shown(session.ShownWindows()) {
        if (shown.size() != 2 || !(shown[0].rect == LoginRect()) ||
            !(shown[1].rect == LoginRect())) {
            return;
        }
        const bool firstIsLogin = shown[0].id < shown[1].id;
        login = firstIsLogin ? shown[0].id : shown[1].id;
        back = firstIsLogin ? shown[1].id : shown[0].id;
        loginAbove = !firstIsLogin;
        loginStates = session.WindowStates(login);
        backStates = session.WindowStates(back);
        atPage = session.WindowAt(LoginRect().x + kPageX, LoginRect().y + kPageY);
        pagePixel = session.ScreenPixels({LoginRect().x + kPageX, LoginRect().y + kPageY, 1, 1})[0];
    }

    // Revealed as the player must see it: the login window above its background, owning the
    // page area, with the keep-above state the settings ask for and only the background on
    // the task bar.
    bool Revealed(bool topMost) const {
        return login != 0 && loginAbove && atPage == login && pagePixel.r > pagePixel.g + 4 &&
               Has(loginStates, kAbove) == topMost && Has(backStates, kAbove) == topMost &&
               Has(loginStates, kSkipTaskbar) && !Has(backStates, kSkipTaskbar);
    }

    std::string Describe() const {
        if (login == 0) {
            std::string rects;
            for (const auto& window : shown) {
                rects += " " + e2e::Describe(window.rect);
            }
            return " shown:" + rects;
        }
        return " login " + std::string(loginAbove ? "above" : "below") + " the background, login " +
               Joined(loginStates) + ", background " + Joined(backStates) + ", page point " +
               (atPage == login ? "in the login window" : atPage == back ? "in the background"
                                                                         : "elsewhere") +
               " rgb(" + std::to_string(pagePixel.r) + "," + std::to_string(pagePixel.g) + "," +
               std::to_string(pagePixel.b) + ")";
    }
};

void WaitForReveal(const ClientSession& session, bool topMost,
                   std::chrono::milliseconds patience = kPatience) {
    WaitUntil(
        std::string("the login pair revealed with TopMost=") + (topMost ? "1" : "0"),
        [&] { return LoginPair(session).Revealed(topMost); },
        [&] { return LoginPair(session).Describe(); }, patience);
}

// The reveal hides the login window and shows it again at once; a window manager still busy
// with the hiding must not lose the login window's states or its place above the background.
TEST(WindowManager, LoginPairIsRevealedAboveItsBackgroundOnABusyMachine) {
    constexpr int kStartsEach = 20;
    CpuLoad load(600s);
    for (const bool topMost : {true, false}) {
        SCOPED_TRACE(std::string("TopMost=") + (topMost ? "1" : "0"));
        ClientSession session(Settings(topMost));
        session.StartWindowManager();
        session.StartSim();
        std::vector<std::string> failed;
        for (int start = 1; start <= kStartsEach; ++start) {
            session.StartClient();
            session.WaitForRequest(kLoginPage, static_cast<size_t>(start));
            try {
                // The broken reveal stays broken; longer than a person would wait.
                WaitForReveal(session, topMost, 15s);
            } catch (const std::exception& error) {
                failed.push_back("start " + std::to_string(start) + ": " + error.what());
            }
            EXPECT_EQ(session.StopClient(), 0);
        }
        EXPECT_EQ(failed, std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace e2e
