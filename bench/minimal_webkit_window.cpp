// The smallest WebKitGTK window that shows a page: the baseline the client's start-up and memory
// are compared with. It runs WebKit as the client does (its own data and cache folders, cookies
// kept in an SQLite file there, the sandbox with the display's socket in it, no compositing
// without a GPU), so that what separates the two is the client's own work. Like the client, it
// maps its window once the page committed, titled "minimal"; it prints "loaded" once the page
// finished loading, then runs until signalled.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer window) {
    if (event == WEBKIT_LOAD_COMMITTED) {
        gtk_widget_show_all(GTK_WIDGET(window));
    } else if (event == WEBKIT_LOAD_FINISHED) {
        std::printf("loaded\n");
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ADDRESS DATA-FOLDER\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);
    const std::string folder = argv[2];
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", (folder + "/data").c_str(), "base-cache-directory",
        (folder + "/cache").c_str(), nullptr);
    g_mkdir_with_parents((folder + "/data").c_str(), 0700);
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(data),
        (folder + "/data/cookies.sqlite").c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    const char* display = g_getenv("DISPLAY");
    if (display != nullptr && display[0] == ':') {
        const std::string socket = std::string("/tmp/.X11-unix/X") + (display + 1);
        webkit_web_context_set_sandbox_enabled(context, TRUE);
        webkit_web_context_add_path_to_sandbox(context, socket.c_str(), TRUE);
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "minimal");
    gtk_window_set_default_size(GTK_WINDOW(window), 606, 394);
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    if (!g_file_test("/dev/dri", G_FILE_TEST_IS_DIR)) {
        webkit_settings_set_hardware_acceleration_policy(
            webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), window);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_main();
    return 0;
}
