// One web context per process, with its website data and cache under the folder the system
// chose, so that clearing the cache is clearing that context's data. Its cookies are kept on disk
// there too, so that a player stays logged in across starts as the control's system-wide store
// keeps him; WebKit would keep them in memory only. Its web processes run in
// WebKit's sandbox where the machine allows one, and no download of it is ever let run.
#include "platform/gtk/webkit_profile.h"

#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <string>

#include "platform/browser_engine.h"
#include "platform/text.h"

namespace {

WebKitWebContext* g_context = nullptr;
std::string g_folder;

void ClearDone(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
    const gboolean cleared = webkit_website_data_manager_clear_finish(
        WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
    (*done)(cleared != FALSE);
}

// WebKit starts its web processes through bubblewrap, which needs namespaces of its own: where
// the machine refuses them (no user namespaces for this user, or no bubblewrap at all) every web
// process would die at its start and no page would ever show. So the same helper is asked first,
// with the namespaces WebKit asks for.
constexpr char kSandboxHelper[] = "/usr/bin/bwrap";

bool SandboxAvailable() {
    const char* argv[] = {kSandboxHelper, "--ro-bind", "/", "/", "--unshare-pid",
                          "--unshare-net", "--unshare-ipc", "--", "/bin/true", nullptr};
    gint status = -1;
    GError* error = nullptr;
    const gboolean ran = g_spawn_sync(
        nullptr, const_cast<char**>(argv), nullptr,
        static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL |
                                 G_SPAWN_CLOEXEC_PIPES),
        nullptr, nullptr, nullptr, nullptr, &status, &error);
    if (error != nullptr) {
        g_error_free(error);
    }
    return ran != FALSE && g_spawn_check_wait_status(status, nullptr) != FALSE;
}

// WebKit checks every path added to the sandbox against the user's folders, and crashes the
// process when the home folder does not exist: the sandbox then cannot be given the display.
bool HomeFolderExists() {
    const char* home = g_get_home_dir();
    return home != nullptr && g_file_test(home, G_FILE_TEST_IS_DIR);
}

// Some pages (a canvas) are drawn through the X server, which the web process, in a network
// namespace of its own, reaches only through the server's socket file; a display over the
// network it could not reach at all, and it would end at the first such page.
std::string LocalDisplaySocket() {
    const char* display = g_getenv("DISPLAY");
    if (display == nullptr || display[0] != ':' || !g_ascii_isdigit(display[1])) {
        return {};
    }
    const std::string socket =
        std::string("/tmp/.X11-unix/X") + std::string(display + 1, std::strspn(display + 1, "0123456789"));
    return g_file_test(socket.c_str(), G_FILE_TEST_EXISTS) ? socket : std::string();
}

// Whatever started it (a link with download, a response the engine would save, the context
// menu), the download goes before it has a file.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(+[](WebKitDownload* started,
                                                                    gchar*, gpointer) -> gboolean {
                         webkit_download_cancel(started);
                         return TRUE;
                     }),
                     nullptr);
    webkit_download_cancel(download);
}

enum class Sandbox { Unreachable, NoHome, Refused, Available };

// Asking the helper takes from a few tens of milliseconds to over a hundred on a busy machine, so
// it runs while the windows are made; its answer is needed only before the first web process
// starts, which the first view's load request does.
std::future<Sandbox> g_sandbox;
std::string g_displaySocket;

Sandbox CheckSandbox(const std::string& display, bool home) {
    if (display.empty()) {
        return Sandbox::Unreachable;
    }
    if (!home) {
        return Sandbox::NoHome;
    }
    return SandboxAvailable() ? Sandbox::Available : Sandbox::Refused;
}

void DecideSandbox() {
    if (!g_sandbox.valid()) {
        return;
    }
    switch (g_sandbox.get()) {
        case Sandbox::Unreachable:
            std::fputs("velkora: the display is no local X server, which a sandbox could not "
                       "reach; web pages run without it\n",
                       stderr);
            break;
        case Sandbox::NoHome:
            std::fputs("velkora: the home folder does not exist, which the sandbox needs; web "
                       "pages run without it\n",
                       stderr);
            break;
        case Sandbox::Refused:
            std::fputs("velkora: this machine gives no namespaces for a sandbox (user namespaces "
                       "are off, or bubblewrap is missing); web pages run without it\n",
                       stderr);
            break;
        case Sandbox::Available:
            webkit_web_context_set_sandbox_enabled(g_context, TRUE);
            webkit_web_context_add_path_to_sandbox(g_context, g_displaySocket.c_str(), TRUE);
            break;
    }
}

}  // namespace

WebKitWebContext* gtkui::BrowserContext() {
    DecideSandbox();
    return g_context;
}

bool plat::OpenBrowserProfile(const std::wstring& folder) {
    const std::string path = plat::ToUtf8(folder);
    if (g_context != nullptr) {
        return path == g_folder;
    }
    // The helper is asked first: making the context opens the engine's display and starts its
    // network process, which takes as long as the answer.
    g_displaySocket = LocalDisplaySocket();
    g_sandbox = std::async(std::launch::async, CheckSandbox, g_displaySocket, HomeFolderExists());
    WebKitWebsiteDataManager* data =
        path.empty()
            ? webkit_website_data_manager_new_ephemeral()
            : webkit_website_data_manager_new("base-data-directory", (path + "data").c_str(),
                                              "base-cache-directory", (path + "cache").c_str(),
                                              nullptr);
    if (!path.empty()) {
        const std::string dataFolder = path + "data";
        g_mkdir_with_parents(dataFolder.c_str(), 0700);
        webkit_cookie_manager_set_persistent_storage(
            webkit_website_data_manager_get_cookie_manager(data), (dataFolder + "/cookies.sqlite").c_str(),
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    g_context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    g_signal_connect(g_context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
    g_folder = path;
    return true;
}

void plat::ClearBrowserCache(std::function<void(bool cleared)> done) {
    if (gtkui::BrowserContext() == nullptr) {
        done(false);
        return;
    }
    // Cached content only: a cleared cache keeps the user logged in.
    const auto kinds = static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE |
                                                           WEBKIT_WEBSITE_DATA_DISK_CACHE);
    webkit_website_data_manager_clear(webkit_web_context_get_website_data_manager(g_context), kinds,
                                      0, nullptr, ClearDone,
                                      new std::function<void(bool)>(std::move(done)));
}
