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

    explicit LoginPair(const ClientSession& session, const Rect& at = LoginRect())
        : shown(session.ShownWindows()) {
        if (shown.size() != 2 || !(shown[0].rect == at) || !(shown[1].rect == at)) {
            return;
        }
        const bool firstIsLogin = shown[0].id < shown[1].id;
        login = firstIsLogin ? shown[0].id : shown[1].id;
        back = firstIsLogin ? shown[1].id : shown[0].id;
        loginAbove = !firstIsLogin;
        loginStates = session.WindowStates(login);
        backStates = session.WindowStates(back);
        atPage = session.WindowAt(at.x + kPageX, at.y + kPageY);
        pagePixel = session.ScreenPixels({at.x + kPageX, at.y + kPageY, 1, 1})[0];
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
                   std::chrono::milliseconds patience = kPatience, const Rect& at = LoginRect()) {
    WaitUntil(
        std::string("the login pair revealed with TopMost=") + (topMost ? "1" : "0") + " at " +
            e2e::Describe(at),
        [&] { return LoginPair(session, at).Revealed(topMost); },
        [&] { return LoginPair(session, at).Describe(); }, patience);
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

// Dragged by the background's title strip or by its artwork lower down, the pair moves as one;
// minimised from the login window's button, both go; activated from the task bar, both return
// to where they were, the login window still above.
TEST(WindowManager, LoginPairMovesMinimisesAndRestoresTogether) {
    ClientSession session(Settings(true));
    session.StartWindowManager();
    session.StartSim();
    session.StartClient();
    WaitForReveal(session, true);

    const struct {
        const char* name;
        int x;  // where the drag starts, in the background
        int y;
        int dx;
        int dy;
    } drags[] = {
        {"title strip", 250, 175, 60, 40},
        {"artwork", 150, 400, -90, -30},
    };
    Rect at = LoginRect();
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        ASSERT_EQ(session.WindowAt(at.x + drag.x, at.y + drag.y), LoginPair(session, at).back);
        session.Drag(at.x + drag.x, at.y + drag.y, at.x + drag.x + drag.dx, at.y + drag.y + drag.dy);
        at.x += drag.dx;
        at.y += drag.dy;
        WaitForReveal(session, true, kPatience, at);
    }

    const LoginPair pair(session, at);
    session.Click(at.x + 958, at.y + 184);  // the login window's minimise button
    session.WaitForShownRects({});
    WaitUntil(
        "both windows minimised",
        [&] {
            return Has(session.WindowStates(pair.login), "_NET_WM_STATE_HIDDEN") &&
                   Has(session.WindowStates(pair.back), "_NET_WM_STATE_HIDDEN");
        },
        [&] {
            return " login " + Joined(session.WindowStates(pair.login)) + ", background " +
                   Joined(session.WindowStates(pair.back));
        });

    session.Activate(pair.back);
    WaitForReveal(session, true, kPatience, at);
    EXPECT_EQ(session.StopClient(), 0);
}

// Under a top panel (GNOME's bar reserves its rows the same way) the login pair is centred on
// the rows left free. (The game window's maximising to them is in the unit tests: entering the
// game under openbox is the disabled test at the end.)
TEST(WindowManager, LoginPairIsCentredOnTheWorkAreaBelowATopPanel) {
    constexpr int kPanel = 32;
    const Rect work{0, kPanel, ClientSession::kScreenWidth, ClientSession::kScreenHeight - kPanel};
    ClientSession session(Settings(false));
    session.StartWindowManager();
    session.AddTopPanel(kPanel);
    session.StartSim();
    session.StartClient();
    WaitForReveal(session, false, kPatience, CentredRect(1024, 700, work));
    EXPECT_EQ(session.StopClient(), 0);
}

// The quit question takes the keyboard from the login window: its default answer comes from the
// Return key alone, and the login pair stays as it was.
TEST(WindowManager, MessageBoxTakesTheKeyboard) {
    ClientSession session(Settings(true));
    session.StartWindowManager();
    session.StartSim();
    session.StartClient();
    WaitForReveal(session, true);

    session.Click(LoginRect().x + 985, LoginRect().y + 177);  // close
    const ClientWindow box = session.WaitForShownTitle("提示");
    WaitUntil(
        "the box to be the active window", [&] { return session.ActiveWindow() == box.id; },
        [&] { return " active window " + std::to_string(session.ActiveWindow()); });
    session.Key("Return");  // "否", the default
    WaitForReveal(session, true);
    EXPECT_TRUE(session.ClientRunning());

    session.Click(LoginRect().x + 985, LoginRect().y + 177);
    const ClientWindow again = session.WaitForShownTitle("提示");
    WaitUntil(
        "the box to be the active window", [&] { return session.ActiveWindow() == again.id; },
        [&] { return " active window " + std::to_string(session.ActiveWindow()); });
    session.Key("alt+y");
    EXPECT_EQ(session.WaitForClientExit(), 0);
}

// Without a tray the tray button minimises the game window, which keeps its task-bar entry and
// comes back from it.
TEST(WindowManager, GameWindowWithoutATrayIsMinimisedAndComesBack) {
    ClientSession session;
    session.StartWindowManager();
    EnterGame(session);
    const ClientWindow game = session.ShownWindows().front();
    EXPECT_FALSE(Has(session.WindowStates(game.id), kSkipTaskbar));

    constexpr int kTrayX = ClientSession::kScreenWidth - 31 - 32 - 30 - 16;
    session.Click(kTrayX, 15);
    session.WaitForShownRects({});
    WaitUntil(
        "the game window minimised",
        [&] { return Has(session.WindowStates(game.id), "_NET_WM_STATE_HIDDEN"); },
        [&] { return " " + Joined(session.WindowStates(game.id)); });
    EXPECT_FALSE(Has(session.WindowStates(game.id), kSkipTaskbar));

    session.Activate(game.id);
    session.WaitForShownRects({game.rect});
    EXPECT_EQ(session.StopClient(), 0);
}

}  // namespace
}  // namespace e2e
