/*
 * Runs end-to-end tests of the velkora client against a private session. The constructor builds a
 * temporary folder with its own home, XDG folders, settings and a recording default opener, then
 * starts a virtual X display, a session bus and an X connection. Spawn starts the client, the
 * platform simulator and the window manager as children that run with that environment. Tests
 * observe the results by polling files the children write and by querying the X server for client
 * windows, their geometry, states and pixels. Each wait goes through WaitUntil, which gives a
 * deadline and a last-seen text for the failure. The destructor stops the children first, then
 * closes the connections and the display, and deletes the folder.
 */
#include "support/ClientSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/TestEnvironment.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;

// A missing or unreadable file gives an empty vector, because the first getline simply fails;
// callers treat that as "not written yet".
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Puts each line on its own indented row for a failure message: {"a","b"} gives "\n  a\n  b", and
// an empty vector gives " (nothing)", so the text always starts with a space or a newline after
// "last seen:".
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += "\n  " + line;
    }
    return text.empty() ? " (nothing)" : text;
}

// owner_all replaces the mode with read, write and execute for the owner alone, so execv can run
// the script.
void WriteExecutable(const std::string& path, const std::string& content) {
    testing_support::WriteFile(path, content);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// A shell that reads the result takes the text as one word and expands nothing inside the quotes.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Stops a child by its id: SIGTERM, then SIGKILL when it does not end; returns its wait status.
int Stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    // The child gets up to 100 checks 50 ms apart, about five seconds, to end on SIGTERM before it
    // is killed.
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        // With WNOHANG, waitpid returns 0 while the child still runs; only a return equal to pid
        // means it was reaped and status is filled.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(50ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // The blocking waitpid after SIGKILL reaps the child, so no zombie is left and the status
    // reports the kill signal.
    return status;
}

// Asks for _NET_WM_NAME as UTF8_STRING, up to 1024 32-bit units. A window without the property, or
// one that has vanished (its error is ignored), gives an empty title.
std::string WindowTitle(::Display* display, Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &rest, &data) == Success &&
        data != nullptr) {
        // For an 8-bit property, count is the number of bytes, so assign copies exactly the title
        // without relying on a terminator.
        title.assign(reinterpret_cast<char*>(data), count);
    }
    // The buffer is freed whenever Xlib handed one back, whether or not the call reported success.
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

// Only the instance part of WM_CLASS is compared, and it must equal "velkora" exactly; the class
// part is ignored.
bool IsClientWindow(::Display* display, Window window) {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) {
        return false;
    }
    const bool ours = hint.res_name != nullptr && std::string(hint.res_name) == "velkora";
    // XGetClassHint allocates both strings on success, so both are freed before returning.
    XFree(hint.res_name);
    XFree(hint.res_class);
    return ours;
}

// Windows come and go while the test looks at them; a vanished one is simply skipped.
int IgnoreXError(::Display*, XErrorEvent*) {
    // Returning 0 makes Xlib carry on after an error such as BadWindow; the failed request then
    // just reports failure to its caller.
    return 0;
}

// Only checks that WM_STATE exists with its own type; the two values read are not looked at.
bool HasWmState(::Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const bool has = XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type,
                                        &format, &count, &rest, &data) == Success &&
                     type == wmState;
    if (data != nullptr) {
        XFree(data);
    }
    return has;
}

// The client windows at and below parent, bottom of the stacking order first. A window manager
// puts each top-level window into a frame of its own, a child of the root window, and marks it
// with WM_STATE; a tray's docked icon lies deeper too, but is no top-level window.
void CollectClientWindows(::Display* display, Window parent, int depth, std::vector<Window>& found) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) {
        return;
    }
    // A client window directly under the root has no frame around it, which happens when no window
    // manager runs, so it counts without WM_STATE. A deeper one needs WM_STATE, so that a docked
    // tray icon is left out.
    for (unsigned int i = 0; i < count; ++i) {
        if (IsClientWindow(display, children[i])) {
            if (depth == 0 || HasWmState(display, children[i])) {
                found.push_back(children[i]);
            }
        } else if (depth < 3) {
            // Recursion stops below depth 3, so client windows are found at most four levels below
            // the root.
            CollectClientWindows(display, children[i], depth + 1, found);
        }
    }
    // XQueryTree may return a null list when there are no children, so it is freed only when
    // present.
    if (children != nullptr) {
        XFree(children);
    }
}

// Follows the shell's convention: a normal exit gives its own code, and death by a signal gives
// 128 plus the signal, e.g. SIGTERM (15) gives 143 and SIGKILL (9) gives 137.
int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// All four fields must match; std::find in WaitForShownRects relies on this operator.
bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Uses X geometry notation, e.g. a 1024x700 window at (128, 50) becomes "1024x700+128+50".
std::string Describe(const Rect& rect) {
    return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
           std::to_string(rect.x) + "+" + std::to_string(rect.y);
}

Rect ScreenRect() {
    return {0, 0, ClientSession::kScreenWidth, ClientSession::kScreenHeight};
}

// Centres width by height inside work with integer division: in a 1280x800 area at the origin,
// 1024x700 gives {128, 50, 1024, 700}; with an odd width of 1281 the remainder 257 still gives x =
// 128.
Rect CentredRect(int width, int height, const Rect& work) {
    return {work.x + (work.width - width) / 2, work.y + (work.height - height) / 2, width, height};
}

// done is checked before the deadline, so a condition that becomes true just in time still passes.
// lastSeen is called only on timeout, and its text is appended directly after "last seen:".
void WaitUntil(const std::string& what, const std::function<bool()>& done,
               const std::function<std::string()>& lastSeen, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("timed out waiting for " + what + "; last seen:" + lastSeen());
        }
        std::this_thread::sleep_for(100ms);
    }
}

// mkdtemp fills in the XXXXXX in place, which is why it gets the string's writable buffer; the
// folder it creates is the root for every path Path builds.
ClientSession::ClientSession(const std::string& settings) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkora-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create the session folder");
    }
    m_folder = pattern;
    // create_directories also makes "data" on the way to data/applications.
    for (const char* sub : {"home", "data/applications", "config", "cache", "runtime", "tmp"}) {
        std::filesystem::create_directories(Path(sub));
    }
    // Each session runs its own copy of the client binary, so RunClientAs can change that copy's
    // permissions.
    std::filesystem::copy_file(VELKORA_CLIENT, Path("velkora"));
    std::filesystem::permissions(Path("velkora"), std::filesystem::perms::owner_all);
    // The XDG base directory rules require the runtime folder to be accessible to its owner only
    // (mode 0700).
    std::filesystem::permissions(Path("runtime"), std::filesystem::perms::owner_all);
    // With empty settings no Stavel.ini is written, so the client starts without one.
    if (!settings.empty()) {
        testing_support::WriteFile(Path("Stavel.ini"), settings);
    }
    // The user's default handler records the addresses it is asked to open: web addresses, and
    // local files and folders too, so that one the client should never open shows up.
    WriteExecutable(Path("opener.sh"),
                    "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + Quoted(Path("opened.log")) + "\n");
    // Web schemes, file URLs, common file types and folders are all routed to the recording
    // opener.
    const std::vector<std::string> kinds = {
        "x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/file",
        "text/plain",            "text/html",              "application/octet-stream",
        "inode/directory"};
    std::string kindList;
    std::string defaults = "[Default Applications]\n";
    // Builds the MimeType list as "x-scheme-handler/http;x-scheme-handler/https;..." and one
    // mimeapps.list line per kind, each naming the same desktop entry.
    for (const auto& kind : kinds) {
        kindList += kind + ";";
        defaults += kind + "=velkora-e2e-opener.desktop\n";
    }
    // %u hands a single address to opener.sh as $1, and the script appends it as one line to
    // opened.log.
    testing_support::WriteFile(Path("data/applications/velkora-e2e-opener.desktop"),
                               "[Desktop Entry]\nType=Application\nName=Opener\nExec=" +
                                   Path("opener.sh") + " %u\nMimeType=" + kindList + "\n");
    testing_support::WriteFile(Path("config/mimeapps.list"), defaults);
    // The download folder points into the session's own home, because HOME is set to the home
    // folder in Spawn.
    testing_support::WriteFile(Path("config/user-dirs.dirs"),
                               "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    // The virtual screen measures kScreenWidth by kScreenHeight, the same numbers Windows uses for
    // its on-screen test.
    m_xvfb = std::make_unique<testing_support::XvfbDisplay>(kScreenWidth, kScreenHeight);
    m_bus = std::make_unique<testing_support::SessionBus>();
    // The handler is process-wide and is set before the display opens, so errors from windows that
    // vanish mid-query never end the test.
    XSetErrorHandler(IgnoreXError);
    m_display = XOpenDisplay(m_xvfb->name().c_str());
    if (m_display == nullptr) {
        throw std::runtime_error("cannot open the test display " + m_xvfb->name());
    }
    // Requests meant for a window manager reach those who listen to the root window's children.
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
}

// Children are stopped while the bus and display they use still exist. The D-Bus host connection
// is closed before the watcher and the bus. The X connection is closed before the virtual display.
// The folder is removed last, with errors collected instead of thrown.
ClientSession::~ClientSession() {
    if (m_client > 0) {
        Stop(m_client);
    }
    if (m_secondClient > 0) {
        Stop(m_secondClient);
    }
    StopSim();
    if (m_windowManager > 0) {
        Stop(m_windowManager);
    }
    m_tray.reset();
    if (m_host != nullptr) {
        g_dbus_connection_close_sync(m_host, nullptr, nullptr);
        g_object_unref(m_host);
    }
    m_watcher.reset();
    m_bus.reset();
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
    m_xvfb.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

// Forks, sets up the session's environment in the child and runs argv[0] by its path, with no PATH
// search. The parent gets the child's id, and a failed exec ends the child with code 127.
pid_t ClientSession::Spawn(const std::vector<std::string>& argv, bool withDisplay,
                           const std::string& errorsPath, bool careless) const {
    const std::string leaked = Path("leaked");
    const pid_t pid = ::fork();
    if (pid == 0) {
        // An ignored signal, the blocked mask and a descriptor without close-on-exec all survive
        // execv, so the client starts with the state a sloppy launcher leaves behind.
        if (careless) {
            ::signal(SIGHUP, SIG_IGN);
            ::signal(SIGPIPE, SIG_IGN);
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGUSR1);
            ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
            const int fd = ::open(leaked.c_str(), O_WRONLY | O_CREAT, 0600);
            // If open already returned 5, that descriptor is kept as it is.
            if (fd >= 0 && fd != 5) {
                ::dup2(fd, 5);  // dup2 leaves close-on-exec clear
                ::close(fd);
            }
        }
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // no stray process when the test crashes
        // The file is opened for appending, so the standard error of several runs collects in one
        // file.
        if (!errorsPath.empty()) {
            const int errors = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(errors, STDERR_FILENO);
        }
        ::setenv("HOME", Path("home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        // The session's own runtime folder and session bus, as a desktop login gives each user.
        ::setenv("XDG_RUNTIME_DIR", Path("runtime").c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().c_str(), 1);
        ::setenv("TMPDIR", Path("tmp").c_str(), 1);
        // DISPLAY is either the test's display or removed entirely, so the child can never reach a
        // display inherited from the test's own environment.
        if (withDisplay) {
            ::setenv("DISPLAY", m_xvfb->name().c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
        ::unsetenv("WAYLAND_DISPLAY");
        // Entries from SetEnvironment are applied last, in the order given, so they override the
        // defaults above and a later duplicate wins.
        for (const auto& [name, value] : m_environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        // The pointers refer to the strings in argv, which stay alive in the child until execv
        // replaces its image.
        std::vector<char*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // Only a failed fork reaches here with a negative id; a failed exec shows up later as exit
    // code 127.
    if (pid < 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

// Affects only processes spawned after the call, since Spawn reads the list when it forks.
void ClientSession::SetEnvironment(const std::string& name, const std::string& value) {
    m_environment.emplace_back(name, value);
}

void ClientSession::SetDesktopProxy(int port) {
    // GIO asks GNOME's settings only on a GNOME desktop; elsewhere libproxy reads the environment.
    SetEnvironment("XDG_CURRENT_DESKTOP", "GNOME");
    SetEnvironment("GSETTINGS_BACKEND", "keyfile");
    // Without the empty exceptions GNOME's default would leave the loopback's addresses alone.
    std::string settings = "[system/proxy]\nmode='" + std::string(port > 0 ? "manual" : "none") +
                           "'\nignore-hosts=@as []\n";
    if (port > 0) {
        settings += "[system/proxy/http]\nhost='127.0.0.1'\nport=" + std::to_string(port) + "\n";
    }
    // The keyfile backend reads its settings from glib-2.0/settings/keyfile under XDG_CONFIG_HOME,
    // which Spawn points at the session's config folder.
    std::filesystem::create_directories(Path("config/glib-2.0/settings"));
    testing_support::WriteFile(Path("config/glib-2.0/settings/keyfile"), settings);
}

void ClientSession::StartSim(const std::vector<std::string>& options) {
    // A ready file left by an earlier start is removed, so the wait below only sees this
    // simulator's signal.
    std::filesystem::remove(Path("ready"));
    std::vector<std::string> argv = {
        PLATFORM_SIM,         "--log",        Path("sim.log"), "--upgrader-log",
        Path("upgrader.log"), "--ready-file", Path("ready")};
    // Extra options follow the fixed log and ready-file options.
    argv.insert(argv.end(), options.begin(), options.end());
    m_sim = Spawn(argv);
    // Blocks until the ready file has at least one line; what that line says is not checked.
    WaitUntil(
        "platform-sim to listen", [&] { return !ReadLines(Path("ready")).empty(); },
        [&] { return " no ready file"; });
}

// Resetting to -1 makes later calls, including the one in the destructor, do nothing.
void ClientSession::StopSim() {
    if (m_sim > 0) {
        Stop(m_sim);
        m_sim = -1;
    }
}

void ClientSession::StartClient(const std::vector<std::string>& switches) {
    StartClient(switches, true);
}

void ClientSession::StartClientWithoutDisplay(const std::vector<std::string>& switches) {
    StartClient(switches, false);
}

// The result is m_runAs (empty unless RunClientAs ran), then the session's copy of the client,
// then the switches, e.g. "/usr/bin/setpriv ... -- <folder>/velkora --flag".
std::vector<std::string> ClientSession::ClientCommand(const std::vector<std::string>& switches) const {
    std::vector<std::string> argv = m_runAs;
    argv.push_back(Path("velkora"));
    argv.insert(argv.end(), switches.begin(), switches.end());
    return argv;
}

// m_clientStatus is cleared so a status from an earlier run is not mistaken for this one's.
void ClientSession::StartClient(const std::vector<std::string>& switches, bool withDisplay) {
    m_clientStatus = -1;
    m_client = Spawn(ClientCommand(switches), withDisplay);
}

// The second client is not watched by ClientRunning; it ends only through StopSecondClient or the
// destructor.
void ClientSession::StartSecondClient(const std::vector<std::string>& switches) {
    m_secondClient = Spawn(ClientCommand(switches));
}

int ClientSession::StopSecondClient() {
    const int status = Stop(m_secondClient);
    m_secondClient = -1;
    return ExitCode(status);
}

// Changes only the command prefix and the ownership of the folders, so it must be called before
// the client is started. The session folder, the client copy and every parent folder become
// passable for the other user.
void ClientSession::RunClientAs(uid_t uid, gid_t gid) {
    namespace fs = std::filesystem;
    const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(m_folder, readable);
    // The test's own temporary folders above the session's must let the user through.
    for (fs::path up = fs::path(m_folder).parent_path(); up != up.root_path(); up = up.parent_path()) {
        if ((fs::status(up).permissions() & fs::perms::others_exec) == fs::perms::none) {
            fs::permissions(up, fs::perms::others_exec, fs::perm_options::add);
        }
    }
    fs::permissions(Path("velkora"), readable);
    // chown is not recursive, so "data" is listed as well as its applications folder.
    for (const char* sub :
         {"home", "data", "data/applications", "config", "cache", "runtime", "tmp"}) {
        if (::chown(Path(sub).c_str(), uid, gid) != 0) {
            throw std::runtime_error(std::string("cannot hand over ") + sub);
        }
    }
    // The parent's death signal does not survive the change of user unless setpriv sets it.
    m_runAs = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid),
               "--regid=" + std::to_string(gid), "--clear-groups", "--pdeathsig=TERM", "--"};
}

// The wrapper's arguments take the place of m_runAs, and the client gets no switches. Its standard
// error goes to client-errors.log, which ClientErrors reads.
void ClientSession::StartClientWrapped(const std::vector<std::string>& wrapper) {
    m_clientStatus = -1;
    std::vector<std::string> argv = wrapper;
    argv.push_back(Path("velkora"));
    m_client = Spawn(argv, true, Path("client-errors.log"));
}

std::string ClientSession::ClientErrors() const {
    return testing_support::ReadFile(Path("client-errors.log"));
}

// No switches, no m_runAs and no error log; careless gives the inherited signal state and the open
// descriptor 5.
void ClientSession::StartClientLikeACarelessLauncher() {
    m_clientStatus = -1;
    m_client = Spawn({Path("velkora")}, true, "", true);
}

// Reaps without blocking and keeps the wait status in m_clientStatus. After the client is reaped,
// m_client is -1, so later calls return false without calling waitpid again.
bool ClientSession::ClientRunning() {
    if (m_client > 0 && ::waitpid(m_client, &m_clientStatus, WNOHANG) == m_client) {
        m_client = -1;
    }
    return m_client > 0;
}

// On a timeout the failure lists the client's shown windows, which tells what the client still has
// open.
int ClientSession::WaitForClientExit() {
    WaitUntil(
        "the client to end", [&] { return !ClientRunning(); },
        [&] { return DescribeShownWindows(); });
    return ExitCode(m_clientStatus);
}

int ClientSession::StopClient() {
    m_clientStatus = Stop(m_client);
    m_client = -1;
    return ExitCode(m_clientStatus);
}

std::vector<std::string> ClientSession::SimLog() const {
    return ReadLines(Path("sim.log"));
}

// Substring match on every simulator log line, in log order.
std::vector<std::string> ClientSession::Requests(const std::string& part) const {
    std::vector<std::string> found;
    for (const auto& line : SimLog()) {
        if (line.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// count is 1-based: count 2 waits for two matching lines and returns the second. The log is read
// again for the result, after the wait succeeded.
std::string ClientSession::WaitForRequest(const std::string& part, size_t count) const {
    WaitUntil(
        std::to_string(count) + " request(s) with '" + part + "'",
        [&] { return Requests(part).size() >= count; }, [&] { return Joined(SimLog()); });
    return Requests(part)[count - 1];
}

std::string ClientSession::Settings() const {
    return testing_support::ReadFile(Path("Stavel.ini"));
}

// One line for each address opener.sh was called with, in call order.
std::vector<std::string> ClientSession::OpenedAddresses() const {
    return ReadLines(Path("opened.log"));
}

// The loop does not stop at the first match, so the last matching address in the log is returned.
std::string ClientSession::WaitForOpenedAddress(const std::string& part) const {
    std::string found;
    WaitUntil(
        "the web handler to open an address with '" + part + "'",
        [&] {
            for (const auto& address : OpenedAddresses()) {
                if (address.find(part) != std::string::npos) {
                    found = address;
                }
            }
            return !found.empty();
        },
        [&] { return Joined(OpenedAddresses()); });
    return found;
}

// Position is the window's top-left corner in root coordinates, which for a framed window lies
// inside its frame.
std::vector<ClientWindow> ClientSession::Windows() const {
    std::vector<Window> ids;
    CollectClientWindows(m_display, DefaultRootWindow(m_display), 0, ids);
    std::vector<ClientWindow> windows;
    for (Window id : ids) {
        XWindowAttributes attributes{};
        Window child = 0;
        Rect rect;
        // Skips windows that vanished, whose width and height are both at most 10 (a 1x1 window is
        // dropped, a 5x200 one kept), or whose position cannot be translated.
        if (XGetWindowAttributes(m_display, id, &attributes) == 0 ||
            (attributes.width <= 10 && attributes.height <= 10) ||
            !XTranslateCoordinates(m_display, id, DefaultRootWindow(m_display), 0, 0, &rect.x,
                                   &rect.y, &child)) {
            continue;
        }
        rect.width = attributes.width;
        rect.height = attributes.height;
        // On screen means the window overlaps the screen by at least one pixel. Shown also needs
        // IsViewable, which requires the window and all its ancestors to be mapped.
        const bool onScreen = rect.x < kScreenWidth && rect.y < kScreenHeight &&
                              rect.x + rect.width > 0 && rect.y + rect.height > 0;
        windows.push_back(
            {id, WindowTitle(m_display, id), rect, onScreen && attributes.map_state == IsViewable});
    }
    return windows;
}

// Returns the atom names in _NET_WM_STATE, up to 64 of them, sorted so that tests can compare
// without caring about order; a missing property gives an empty vector.
std::vector<std::string> ClientSession::WindowStates(Window window) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_STATE", False), 0,
                           64, False, XA_ATOM, &type, &format, &count, &rest, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib returns 32-bit property items as longs, which is what an Atom is, so the buffer can
        // be read as an array of atoms.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            if (char* name = XGetAtomName(m_display, atoms[i]); name != nullptr) {
                names.emplace_back(name);
                XFree(name);
            }
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Walks down from the root, up to 8 levels, asking at each level which child contains (x, y), and
// returns the first client window on that path. It returns 0 when the point hits no child or no
// client window within 8 levels.
Window ClientSession::WindowAt(int x, int y) const {
    // The server hit-tests each level with the windows' shapes, as it does for a click.
    const Window root = DefaultRootWindow(m_display);
    Window at = root;
    for (int depth = 0; depth < 8; ++depth) {
        int localX = 0;
        int localY = 0;
        Window child = 0;
        if (!XTranslateCoordinates(m_display, root, at, x, y, &localX, &localY, &child) ||
            child == None) {
            return 0;
        }
        if (IsClientWindow(m_display, child)) {
            return child;
        }
        at = child;
    }
    return 0;
}

// Gives 0 when _NET_ACTIVE_WINDOW is missing, e.g. when no window manager runs, or when it holds
// anything other than one window.
Window ClientSession::ActiveWindow() const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    Window active = 0;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                           XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &rest, &data) == Success &&
        data != nullptr && count == 1) {
        active = *reinterpret_cast<const Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return active;
}

void ClientSession::Activate(Window window) const {
    testing_support::Xdotool("windowactivate " + std::to_string(window));
}

void ClientSession::StartWindowManager() {
    // Starts a real window manager so that framing, work areas, activation and moves behave as on
    // a desktop.
    m_windowManager = Spawn({"/usr/bin/openbox", "--sm-disable"});
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    // An EWMH window manager sets _NET_SUPPORTING_WM_CHECK on the root window once it runs; only
    // the presence of one value is checked.
    WaitUntil(
        "the window manager to run",
        [&] {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long rest = 0;
            unsigned char* data = nullptr;
            const bool found =
                XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False,
                                   XA_WINDOW, &type, &format, &count, &rest, &data) == Success &&
                count == 1;
            if (data != nullptr) {
                XFree(data);
            }
            return found;
        },
        [] { return " no _NET_SUPPORTING_WM_CHECK on the root window"; });
}

// Adds a dock window across the top edge that reserves height rows. It then waits until the window
// manager has shrunk the work area, so later CentredRect math sees the smaller area.
void ClientSession::AddTopPanel(int height) const {
    ::Display* display = m_display;
    const Window root = DefaultRootWindow(display);
    const Window panel = XCreateSimpleWindow(display, root, 0, 0, kScreenWidth,
                                             static_cast<unsigned>(height), 0, 0, 0x303030);
    const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    const Atom dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(display, panel, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    // left, right, top, bottom, then the start and end of each along its edge
    const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, kScreenWidth - 1, 0, 0};
    XChangeProperty(display, panel, atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    // The older _NET_WM_STRUT takes only the first four values (left, right, top, bottom).
    XChangeProperty(display, panel, atom("_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(display, panel);
    XFlush(display);
    // Reads the first four values of _NET_WORKAREA, the area of the first desktop.
    const auto workArea = [&] {
        std::vector<long> area;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long rest = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, atom("_NET_WORKAREA"), 0, 4, False, XA_CARDINAL,
                               &type, &format, &count, &rest, &data) == Success &&
            data != nullptr && format == 32) {
            const auto* values = reinterpret_cast<const long*>(data);
            area.assign(values, values + count);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return area;
    };
    WaitUntil(
        "the panel's rows taken out of the work area",
        [&] {
            // A window manager still starting may drop the first request to map it.
            if (!HasWmState(display, panel)) {
                XMapWindow(display, panel);
                XFlush(display);
            }
            // With a 30-row panel on a 1280x800 screen, the area expected is {0, 30, 1280, 770}.
            return workArea() == std::vector<long>{0, height, kScreenWidth, kScreenHeight - height};
        },
        [&] {
            std::string text = " _NET_WORKAREA";
            for (long value : workArea()) {
                text += " " + std::to_string(value);
            }
            return text;
        });
}

// Drains the events already queued on the test's connection and keeps WM_CHANGE_STATE messages
// asking for the iconic state (3). The list lives in a member, so each call returns every request
// seen since the session began. These messages arrive only because the constructor selected
// SubstructureNotify on the root window.
std::vector<Window> ClientSession::MinimiseRequests() const {
    const Atom changeState = XInternAtom(m_display, "WM_CHANGE_STATE", False);
    constexpr long kIconicState = 3;
    while (XPending(m_display) > 0) {
        XEvent event{};
        XNextEvent(m_display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == changeState &&
            event.xclient.data.l[0] == kIconicState) {
            m_minimiseRequests.push_back(event.xclient.window);
        }
    }
    return m_minimiseRequests;
}

std::vector<ClientWindow> ClientSession::ShownWindows() const {
    auto windows = Windows();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [](const ClientWindow& window) { return !window.shown; }),
                  windows.end());
    return windows;
}

std::string ClientSession::DescribeShownWindows() const {
    std::vector<std::string> lines;
    for (const auto& window : ShownWindows()) {
        lines.push_back("\"" + window.title + "\" " + Describe(window.rect));
    }
    return Joined(lines);
}

// Passes when the number of shown windows equals rects.size() and each shown window's rect is
// among rects. For WaitForLogin's two equal rects this means exactly two shown windows, both
// centred at 1024x700. The shown windows from the last check are returned.
std::vector<ClientWindow> ClientSession::WaitForShownRects(const std::vector<Rect>& rects) const {
    std::string wanted;
    for (const auto& rect : rects) {
        wanted += " " + Describe(rect);
    }
    std::vector<ClientWindow> shown;
    WaitUntil(
        "exactly these windows shown:" + wanted,
        [&] {
            shown = ShownWindows();
            return shown.size() == rects.size() &&
                   std::all_of(shown.begin(), shown.end(), [&](const ClientWindow& window) {
                       return std::find(rects.begin(), rects.end(), window.rect) != rects.end();
                   });
        },
        [&] { return DescribeShownWindows(); });
    return shown;
}

// Returns the first shown window whose title matches exactly.
ClientWindow ClientSession::WaitForShownTitle(const std::string& title) const {
    ClientWindow found;
    WaitUntil(
        "a window titled \"" + title + "\"",
        [&] {
            for (const auto& window : ShownWindows()) {
                if (window.title == title) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        [&] { return DescribeShownWindows(); });
    return found;
}

// Reads the root window, so the result is what is visible on screen over area, whichever windows
// cover it. Pixels come in row order, so pixel (x, y) sits at index y * width + x. Red is taken
// from bits 16 to 23, green from bits 8 to 15 and blue from bits 0 to 7.
std::vector<Rgb> ClientSession::ScreenPixels(const Rect& area) const {
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        throw std::runtime_error("cannot read the screen at " + Describe(area));
    }
    std::vector<Rgb> pixels;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            pixels.push_back({static_cast<int>((pixel >> 16) & 0xFF),
                              static_cast<int>((pixel >> 8) & 0xFF),
                              static_cast<int>(pixel & 0xFF)});
        }
    }
    XDestroyImage(image);
    return pixels;
}

// The tray sits in the bottom-right corner, placed so that kMaxIcons icons of kIconSize fit before
// the right edge and one row fits above the bottom edge.
void ClientSession::StartTray() {
    using testing_support::XembedTray;
    m_tray = std::make_unique<XembedTray>(
        m_xvfb->name(), kScreenWidth - XembedTray::kMaxIcons * XembedTray::kIconSize,
        kScreenHeight - XembedTray::kIconSize);
}

// The count must match exactly; the returned point is the centre of the first icon, ready for
// Click.
std::pair<int, int> ClientSession::WaitForTrayIcons(size_t count) const {
    WaitUntil(
        "the tray to hold " + std::to_string(count) + " icons",
        [&] { return m_tray->Icons().size() == count; },
        [&] { return std::to_string(m_tray->Icons().size()) + " icons"; });
    return {m_tray->IconCentreX(0), m_tray->IconCentreY()};
}

// The watcher comes first on the test bus. m_host is a separate connection to the same bus, and
// CallItem uses it to reach the client's items.
void ClientSession::StartStatusNotifierWatcher() {
    m_watcher = std::make_unique<testing_support::StatusNotifierWatcher>(m_bus->address());
    m_host = g_dbus_connection_new_for_address_sync(
        m_bus->address().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (m_host == nullptr) {
        throw std::runtime_error("cannot connect to the test session bus");
    }
}

std::vector<std::string> ClientSession::WaitForStatusNotifierItems(size_t count) const {
    WaitUntil(
        "the watcher to hold " + std::to_string(count) + " items",
        [&] { return m_watcher->Items().size() == count; },
        [&] { return Joined(m_watcher->Items()); });
    return m_watcher->Items();
}

// Blocks for up to 10 seconds. A floating parameters value is consumed by the call. The caller
// owns the reply and must unref it. A failure throws with the D-Bus error's message, or "no
// answer" when there is none.
GVariant* ClientSession::CallItem(const std::string& item, const char* path,
                                  const char* interface, const char* method,
                                  GVariant* parameters) const {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(m_host, item.c_str(), path, interface, method, parameters,
                                    nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (reply == nullptr) {
        const std::string message = error != nullptr ? error->message : "no answer";
        g_clear_error(&error);
        throw std::runtime_error(std::string(method) + " on " + item + " failed: " + message);
    }
    return reply;
}

// Asks for the whole menu tree from the root item 0 (depth -1 means no limit) with an empty
// property list, which requests all properties.
std::vector<std::pair<int, std::string>> ClientSession::ItemMenu(const std::string& item) const {
    GVariant* layout = CallItem(item, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    auto entries = testing_support::MenuEntries(layout);
    g_variant_unref(layout);
    return entries;
}

// Sends Activate at position (0, 0) and drops the empty reply.
void ClientSession::ActivateItem(const std::string& item) const {
    g_variant_unref(CallItem(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                             g_variant_new("(ii)", 0, 0)));
}

// Sends a "clicked" event for menu item id, with an int32 0 as data and timestamp 0.
void ClientSession::ClickItemMenu(const std::string& item, int id) const {
    g_variant_unref(CallItem(item, "/MenuBar", "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0U)));
}

void ClientSession::MoveTo(int x, int y) const {
    testing_support::Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
}

void ClientSession::Click(int x, int y, int button) const {
    MoveTo(x, y);
    testing_support::Xdotool("click " + std::to_string(button));
}

// Two left clicks 80 ms apart, at the same point.
void ClientSession::DoubleClick(int x, int y) const {
    MoveTo(x, y);
    testing_support::Xdotool("click --repeat 2 --delay 80 1");
}

// Presses the left button at the start point, moves there in eight steps and releases it.
void ClientSession::Drag(int fromX, int fromY, int toX, int toY) const {
    MoveTo(fromX, fromY);
    testing_support::Xdotool("mousedown 1");
    if (HasWindowManager()) {
        // The move starts once the client has handled the press and asked the window manager,
        // which then holds the keyboard until the button goes up: only moves after that count.
        WaitUntil(
            "the window manager to start the move",
            [&] {
                // If the test's own grab succeeds, nobody holds the keyboard yet; it is released
                // at once and synced so it cannot block the window manager's grab. Only
                // AlreadyGrabbed means the move has begun.
                const int grabbed = XGrabKeyboard(m_display, DefaultRootWindow(m_display), False,
                                                  GrabModeAsync, GrabModeAsync, CurrentTime);
                if (grabbed == GrabSuccess) {
                    XUngrabKeyboard(m_display, CurrentTime);
                    XSync(m_display, False);
                }
                return grabbed == AlreadyGrabbed;
            },
            [] { return " the keyboard is free"; });
    }
    // Eight moves along the line with integer steps: from x 100 to 260 the pointer goes 120, 140,
    // ..., 260, and the last step always lands exactly on the target.
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        MoveTo(fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps);
    }
    testing_support::Xdotool("mouseup 1");
}

// Quoted keeps the text as one argument; 30 ms between keystrokes.
void ClientSession::Type(const std::string& text) const {
    testing_support::Xdotool("type --delay 30 " + Quoted(text));
}

void ClientSession::Key(const std::string& keys) const {
    testing_support::Xdotool("key " + keys);
}

// Waits for two shown windows, both 1024x700 and centred in the work area.
void WaitForLogin(const ClientSession& session) {
    session.WaitForShownRects({CentredRect(1024, 700), CentredRect(1024, 700)});
}

// Waits for the version-file request and the login windows, then looks for the offer's window for
// about two seconds (20 checks 100 ms apart) and returns false if it never shows.
bool OfferShownAfterTheVersionFile(const ClientSession& session) {
    session.WaitForRequest(kVersionFile);
    WaitForLogin(session);
    for (int i = 0; i < 20; ++i) {
        for (const auto& window : session.ShownWindows()) {
            if (window.title == "升级提醒") {
                return true;
            }
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

void EnterGame(ClientSession& session, const std::vector<std::string>& simOptions) {
    const Rect login = CentredRect(1024, 700);
    // The page's user-name field: a click anywhere else on the page could focus another control.
    const int fieldX = login.x + 489;
    const int fieldY = login.y + 392;
    session.StartSim(simOptions);
    session.StartClient();
    session.WaitForShownRects({login, login});
    // The page focused its user-name field. Without a window manager keys go to the window under
    // the pointer; a window manager gives them to the window clicked.
    if (session.HasWindowManager()) {
        // A busy client may still be activating its background when the first click comes; as a
        // person would, click again until the login window has the keyboard.
        WaitUntil(
            "the login window to take the keyboard",
            [&] {
                // Each failed check clicks the field once, so clicks repeat every 100 ms until the
                // window under the field is the active one.
                if (session.ActiveWindow() == session.WindowAt(fieldX, fieldY)) {
                    return true;
                }
                session.Click(fieldX, fieldY);
                return false;
            },
            [&] { return " active window " + std::to_string(session.ActiveWindow()); });
    } else {
        // Without a window manager, key events go to the window under the pointer, so moving the
        // pointer onto the field is enough.
        session.MoveTo(fieldX, fieldY);
    }
    session.Type("alice");
    session.Key("Tab");
    session.Type("secret");
    session.Key("Return");
    // After a successful login there is a single shown window covering the whole screen, followed
    // by the game's enter request.
    session.WaitForShownRects({ScreenRect()});
    session.WaitForRequest("GET /game/enter.php?");
}

// Starts the client and waits for its app.ini request and the offer's window. Return accepts the
// offer; then it waits for the download request and returns the client's exit code.
int TakeUpgradeOffer(ClientSession& session) {
    session.StartClient();
    session.WaitForRequest("GET /Tiv/vlk/official/app.ini");
    session.WaitForShownTitle("升级提醒");
    session.Key("Return");  // the offer's only button
    session.WaitForRequest("GET /Tiv/vlk/official/Rared_Uruvir.exe");
    return session.WaitForClientExit();
}

}  // namespace e2e
