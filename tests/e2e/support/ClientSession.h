// One end-to-end session: a temporary folder holding a copy of the client (its settings file sits
// next to the executable), a private HOME whose default handler for web addresses and local files
// records what it is asked to open, the user's folders (data, config, cache, runtime) beside HOME,
// with HOME/Downloads named the download folder, a private Xvfb, a private session bus,
// platform-sim and the client, each process stopped by its own id. The test process is expected
// to run in a network namespace of its own, since the client's addresses are fixed at build time.
#pragma once

#include <sys/types.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/SessionBus.h"
#include "support/StatusNotifierWatcher.h"
#include "support/XembedTray.h"
#include "support/XvfbDisplay.h"

namespace e2e {

// Requests as the stand-in logs them, for SimLog, Requests and WaitForRequest.
inline const std::string kLoginPage = "GET /controller/client.php?";
inline const std::string kEnterGame = "GET /game/enter.php?";
inline const std::string kVersionFile = "GET /Tiv/vlk/official/app.ini";
inline const std::string kUpgrader = "GET /Tiv/vlk/official/Rared_Uruvir.exe";
inline const std::string kReport = "GET /controller/istat.controller.php?";

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool operator==(const Rect& a, const Rect& b);
std::string Describe(const Rect& rect);

struct ClientWindow {
    Window id = 0;  // the client's own window, also where a window manager framed it
    std::string title;
    Rect rect;
    bool shown = false;  // viewable and reaching into the screen
};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

constexpr auto kPatience = std::chrono::seconds(30);

// Polls until done() holds; on time-out throws with the waited-for description and lastSeen().
void WaitUntil(const std::string& what, const std::function<bool()>& done,
               const std::function<std::string()>& lastSeen,
               std::chrono::milliseconds patience = kPatience);

class ClientSession {
public:
    static constexpr int kScreenWidth = 1400;
    static constexpr int kScreenHeight = 900;

    // settings: the content of Stavel.ini before the first start; empty means no file.
    explicit ClientSession(const std::string& settings = "");
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    // An environment variable of the processes started after it.
    void SetEnvironment(const std::string& name, const std::string& value);
    // A GNOME desktop whose proxy settings name an HTTP proxy on 127.0.0.1 at the port for every
    // address, or (port 0) no proxy at all, for the processes started after it. GIO reads them
    // as GNOME's settings, through the key-file settings backend in the session's config folder.
    void SetDesktopProxy(int port);

    void StartSim(const std::vector<std::string>& options = {});
    void StopSim();
    // switches: the command line after the program's path.
    void StartClient(const std::vector<std::string>& switches = {});
    // As a package's install scripts start it: no DISPLAY, no WAYLAND_DISPLAY.
    void StartClientWithoutDisplay(const std::vector<std::string>& switches);
    // The next starts run as this user (through setpriv), who owns HOME and the data, settings and
    // temporary folders, but neither the program nor its folder. Needs root.
    void RunClientAs(uid_t uid, gid_t gid);
    // The client as the last arguments of a wrapping command line, its standard error in a file.
    void StartClientWrapped(const std::vector<std::string>& wrapper);
    std::string ClientErrors() const;  // what the wrapped client wrote to standard error
    // Starts the client the way a careless launcher would (nohup's way): SIGHUP and SIGPIPE
    // ignored, SIGUSR1 blocked and descriptor 5 left open, all of which a program it starts
    // would inherit unless the client prevents it.
    void StartClientLikeACarelessLauncher();
    // A second client on the same installation, started at once after the first (as a player's
    // double click on the icon does), and stopped with SIGTERM; its exit code.
    void StartSecondClient(const std::vector<std::string>& switches = {});
    int StopSecondClient();
    int WaitForClientExit();  // the exit code; throws when the client does not end in time
    int StopClient();         // SIGTERM; the exit code
    bool ClientRunning();
    pid_t ClientPid() const { return m_client; }  // -1 when none runs

    // The request log: "HOST PORT METHOD TARGET STATUS" lines.
    std::vector<std::string> SimLog() const;
    std::vector<std::string> Requests(const std::string& part) const;
    // Waits for the count-th logged request containing part and returns it.
    std::string WaitForRequest(const std::string& part, size_t count = 1) const;

    std::string Settings() const;
    // The addresses handed to the user's default handler, oldest first.
    std::vector<std::string> OpenedAddresses() const;
    std::string WaitForOpenedAddress(const std::string& part) const;

    // A real window manager (openbox) for the client started after it, in place of a bare
    // X server: it frames, stacks, minimises and keeps windows above.
    void StartWindowManager();
    bool HasWindowManager() const { return m_windowManager > 0; }
    // A dock along the top of the screen reserving height rows through its strut, as GNOME's top
    // bar does; returns once the window manager has taken them out of the work area.
    void AddTopPanel(int height) const;

    // The client's top-level windows, apart from the toolkit's never-shown leader window, from
    // the bottom of the stacking order to the top.
    std::vector<ClientWindow> Windows() const;
    // The atoms' names in the window's _NET_WM_STATE.
    std::vector<std::string> WindowStates(Window window) const;
    // The client window that a click at the screen point reaches, 0 for none.
    Window WindowAt(int x, int y) const;
    // The window the window manager made active (it has the keyboard), 0 for none.
    Window ActiveWindow() const;
    // Asks the window manager to activate the window, as a click on its task-bar entry does.
    void Activate(Window window) const;
    std::vector<ClientWindow> ShownWindows() const;
    std::string DescribeShownWindows() const;
    // Waits until the shown windows are exactly those with the given rectangles (in any order).
    std::vector<ClientWindow> WaitForShownRects(const std::vector<Rect>& rects) const;
    ClientWindow WaitForShownTitle(const std::string& title) const;
    // The windows the client asked the window manager to minimise, oldest first.
    std::vector<Window> MinimiseRequests() const;

    std::vector<Rgb> ScreenPixels(const Rect& area) const;

    // A notification area along the bottom right of the screen, for the client started after it.
    void StartTray();
    // Waits until the tray holds exactly count icons; returns where a click hits the first.
    std::pair<int, int> WaitForTrayIcons(size_t count) const;

    // A StatusNotifierWatcher on the session bus, as current desktops run, for the client
    // started after it.
    void StartStatusNotifierWatcher();
    // Waits until the watcher holds exactly count items; returns their bus names.
    std::vector<std::string> WaitForStatusNotifierItems(size_t count) const;
    // The item's menu entries, id and label.
    std::vector<std::pair<int, std::string>> ItemMenu(const std::string& item) const;
    // What a desktop's host does on a left click on the item, and on a click on a menu entry.
    void ActivateItem(const std::string& item) const;
    void ClickItemMenu(const std::string& item, int id) const;

    void MoveTo(int x, int y) const;
    void Click(int x, int y, int button = 1) const;
    void DoubleClick(int x, int y) const;
    // Presses the left button at one point, moves in steps to the other and lets go there.
    void Drag(int fromX, int fromY, int toX, int toY) const;
    void Type(const std::string& text) const;
    void Key(const std::string& keys) const;

    const std::string& folder() const { return m_folder; }

private:
    // errorsPath: where standard error goes; empty: the test's own. careless: as
    // StartClientLikeACarelessLauncher starts it.
    pid_t Spawn(const std::vector<std::string>& argv, bool withDisplay = true,
                const std::string& errorsPath = "", bool careless = false) const;
    void StartClient(const std::vector<std::string>& switches, bool withDisplay);
    // The client's path and switches, after the command that runs it as another user, if any.
    std::vector<std::string> ClientCommand(const std::vector<std::string>& switches) const;
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
    // Calls the item as a desktop's host does; throws when it does not answer.
    GVariant* CallItem(const std::string& item, const char* path, const char* interface,
                       const char* method, GVariant* parameters) const;

    std::unique_ptr<testing_support::XvfbDisplay> m_xvfb;
    std::unique_ptr<testing_support::SessionBus> m_bus;
    std::unique_ptr<testing_support::XembedTray> m_tray;
    std::unique_ptr<testing_support::StatusNotifierWatcher> m_watcher;
    GDBusConnection* m_host = nullptr;
    pid_t m_windowManager = -1;
    ::Display* m_display = nullptr;
    pid_t m_sim = -1;
    pid_t m_client = -1;
    std::vector<std::pair<std::string, std::string>> m_environment;
    pid_t m_secondClient = -1;
    std::vector<std::string> m_runAs;  // the setpriv command before the client's path; empty: as is
    int m_clientStatus = -1;
    mutable std::vector<Window> m_minimiseRequests;
};

Rect ScreenRect();
// The login window and its background, centred on the work area (by default the whole screen).
Rect CentredRect(int width, int height, const Rect& work = ScreenRect());

// Waits for the login window and its background, shown centred.
void WaitForLogin(const ClientSession& session);

// Waits for the version file's request and the login, then watches for two seconds: whether the
// update offer ("升级提醒") showed meanwhile.
bool OfferShownAfterTheVersionFile(const ClientSession& session);

// Starts platform-sim (with simOptions) and the client, logs in as "alice" and waits for the game
// window.
void EnterGame(ClientSession& session, const std::vector<std::string>& simOptions = {});

// Starts the client against a sim that offers a newer version, takes the offer and waits for the
// client to end once it has fetched the upgrader; the client's exit code.
int TakeUpgradeOffer(ClientSession& session);

}  // namespace e2e
