// The browser view's engine on WebKitGTK: a WebKitWebView filling the view's child window (its
// GtkEventBox), so that moving and sizing the child moves the page. WebKit's signals become the
// sink's events:
//   decide-policy (navigation action)  -> before-navigate; ignoring the decision cancels, and
//                                         WebKit then requests and reports nothing of it
//   decide-policy (response)           -> nothing: what the view cannot show, or what the server
//                                         calls an attachment, is dropped instead of saved; the
//                                         main document with an HTTP status of 400 or more is
//                                         dropped too and fails with that status, as the Windows
//                                         control reports it, so no server's error page shows
//   create                             -> new-window; WebKit gets no view, so the page no window
//   load-changed COMMITTED             -> navigate-complete of the main frame
//   load-changed FINISHED, not failed  -> document-complete of the main frame
//   load-failed                        -> navigate-error; CANCELLED, and a response dropped by
//                                         policy, stand for E_ABORT, and returning TRUE keeps
//                                         WebKit's error page away
//   notify::title                      -> title-change
//   no answer to the main document     -> navigate-error (INET_E_CONNECTION_TIMEOUT) once it has
//   for VELKORA_PAGE_SILENCE_SECONDS      received nothing that long: WebKit would wait for ever
//   F5 (Ctrl+F5: past the cache)       -> the page reloads, as in the control
// WebKit reports loads of the main frame only, so inner frames raise before-navigate (their
// navigation actions go through decide-policy too) but no completion; the style sheet that hides
// the scroll bars applies to every frame. The context menu loses its items that save to disk;
// the profile cancels any download that starts all the same.
#include <cstring>
#include <memory>
#include <string>

#include "platform/browser_engine.h"
#include "platform/gtk/gtk_ui.h"
#include "platform/gtk/webkit_profile.h"
#include "platform/text.h"

namespace {

// The document's scroll bars go and the user cannot scroll it, as with a body that says
// scroll="no".
constexpr char kNoScrollBars[] = "html, body { overflow: hidden !important; }";

// window.external: the page asks, the host is told, and the page gets nothing.
constexpr char kExternalHandler[] = "velkoraExternal";
constexpr char kExternalScript[] =
    "try { Object.defineProperty(window, 'external', { configurable: true, get: function () {"
    " window.webkit.messageHandlers.velkoraExternal.postMessage(0); return null; } }); }"
    " catch (e) {}";

// What the control reports for a connection that timed out.
constexpr HRESULT kConnectionTimeout = static_cast<HRESULT>(0x800C000B);
constexpr guint kSilenceSeconds = VELKORA_PAGE_SILENCE_SECONDS;

std::wstring Wide(const char* text) {
    return plat::FromUtf8(text != nullptr ? text : "");
}

// Without a GPU, WebKit composites pages with the software GL driver, which in the sandboxed web
// process costs many seconds per page on a small machine; drawing them without compositing shows
// the same pages at once.
bool HasRenderNode() {
    static const bool found = [] {
        GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
        if (dir == nullptr) {
            return false;
        }
        bool render = false;
        while (const gchar* name = g_dir_read_name(dir)) {
            render = render || g_str_has_prefix(name, "renderD");
        }
        g_dir_close(dir);
        return render;
    }();
    return found;
}

class WebKitEngine final : public plat::BrowserEngine {
public:
    WebKitEngine(GtkWidget* box, plat::BrowserEventSink& sink) : m_sink(sink) {
        m_content = webkit_user_content_manager_new();
        m_view = GTK_WIDGET(g_object_ref_sink(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", gtkui::BrowserContext(),
                         "user-content-manager", m_content, nullptr)));
        if (!HasRenderNode()) {
            webkit_settings_set_hardware_acceleration_policy(
                webkit_web_view_get_settings(WEBKIT_WEB_VIEW(m_view)),
                WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        }
        WebKitUserScript* script =
            webkit_user_script_new(kExternalScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(m_content, script);
        webkit_user_script_unref(script);
        webkit_user_content_manager_register_script_message_handler(m_content, kExternalHandler);
        g_signal_connect(m_content, "script-message-received::velkoraExternal",
                         G_CALLBACK(OnExternal), this);
        g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(m_view, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(m_view, "notify::title", G_CALLBACK(OnTitle), this);
        g_signal_connect(m_view, "create", G_CALLBACK(OnCreate), this);
        g_signal_connect(m_view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
        g_signal_connect(m_view, "key-press-event", G_CALLBACK(OnKeyPress), this);
        gtk_container_add(GTK_CONTAINER(box), m_view);
        gtk_widget_show(m_view);
    }

    ~WebKitEngine() override {
        StopSilenceTimer();
        g_signal_handlers_disconnect_by_data(m_view, this);
        g_signal_handlers_disconnect_by_data(m_content, this);
        webkit_user_content_manager_unregister_script_message_handler(m_content, kExternalHandler);
        gtk_widget_destroy(m_view);
        g_object_unref(m_view);
        g_object_unref(m_content);
    }

    WebKitEngine(const WebKitEngine&) = delete;
    WebKitEngine& operator=(const WebKitEngine&) = delete;

    bool Navigate(const std::wstring& url) override {
        webkit_web_view_load_uri(WebView(), plat::ToUtf8(url).c_str());
        return true;
    }

    void Refresh() override { webkit_web_view_reload(WebView()); }

    void FocusDocument() override { gtk_widget_grab_focus(m_view); }

    // One style sheet for every frame, so the first request hides them all from then on.
    void HideScrollBars(plat::BrowserFrame) override {
        if (m_scrollBarsHidden) {
            return;
        }
        m_scrollBarsHidden = true;
        WebKitUserStyleSheet* sheet =
            webkit_user_style_sheet_new(kNoScrollBars, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(m_content, sheet);
        webkit_user_style_sheet_unref(sheet);
    }

    void DisableDrop() override { gtk_drag_dest_unset(m_view); }

    // The page receives its keyboard and mouse input from GTK itself, never as our messages.
    bool TranslateMessage(const MSG&) override { return false; }

private:
    WebKitWebView* WebView() const { return WEBKIT_WEB_VIEW(m_view); }

    // The sink may destroy the engine while it handles an event (a window closing on a
    // navigation): nothing of the engine is touched after the sink returns.

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            return static_cast<WebKitEngine*>(data)->DecideResponse(decision);
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            return FALSE;
        }
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_RELOAD) {
            return FALSE;  // a reload is no new navigation
        }
        const std::wstring url =
            Wide(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
        if (!static_cast<WebKitEngine*>(data)->m_sink.OnBeforeNavigate(url)) {
            return FALSE;
        }
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    // WebKit's own choice for these would be a download, into the user's folders and over a
    // file of the same name: any frame of any page could write there.
    gboolean DecideResponse(WebKitPolicyDecision* decision) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        const guint status =
            webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response));
        if (status >= 400 && webkit_response_policy_decision_is_main_frame_main_resource(response)) {
            m_failure = static_cast<HRESULT>(status);  // reported as the load fails
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (webkit_response_policy_decision_is_mime_type_supported(response) &&
            !IsAttachment(webkit_response_policy_decision_get_response(response))) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }

    // Read as WebKit reads it: the disposition type before any parameters.
    static bool IsAttachment(WebKitURIResponse* response) {
        SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
        const char* value =
            headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition")
                               : nullptr;
        if (value == nullptr) {
            return false;
        }
        std::string type(value, std::strcspn(value, ";"));
        type.erase(0, type.find_first_not_of(" \t"));
        type.erase(type.find_last_not_of(" \t") + 1);
        return g_ascii_strcasecmp(type.c_str(), "attachment") == 0;
    }

    // The page gets no view, so no window; the sink hears of the address it wanted.
    static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
        const std::wstring url =
            Wide(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
        static_cast<WebKitEngine*>(data)->m_sink.OnNewWindow(url);
        return nullptr;
    }

    static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                  WebKitHitTestResult*, gpointer) {
        GList* items = g_list_copy(webkit_context_menu_get_items(menu));
        for (GList* at = items; at != nullptr; at = at->next) {
            auto* item = static_cast<WebKitContextMenuItem*>(at->data);
            switch (webkit_context_menu_item_get_stock_action(item)) {
                case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
                case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
                case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
                case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
                    webkit_context_menu_remove(menu, item);
                    break;
                default:
                    break;
            }
        }
        g_list_free(items);
        return FALSE;
    }

    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<WebKitEngine*>(data);
        switch (event) {
            case WEBKIT_LOAD_STARTED:
                self->m_loadFailed = false;
                self->m_failure = S_OK;
                ++self->m_load;
                self->StartSilenceTimer();
                break;
            case WEBKIT_LOAD_REDIRECTED:
                self->StartSilenceTimer();  // the host answered
                break;
            case WEBKIT_LOAD_COMMITTED:
                self->StopSilenceTimer();
                self->m_sink.OnNavigateComplete(Wide(webkit_web_view_get_uri(view)), self);
                break;
            case WEBKIT_LOAD_FINISHED:
                self->StopSilenceTimer();
                gtkui::ReleaseFreedMemoryWhenIdle();
                if (!self->m_loadFailed) {
                    self->CompleteDocument(Wide(webkit_web_view_get_uri(view)));
                }
                break;
            default:
                break;
        }
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer data) {
        auto* self = static_cast<WebKitEngine*>(data);
        self->m_loadFailed = true;
        self->StopSilenceTimer();
        // A dropped response leaves the page as it was: stopped, not failed, unless the engine
        // itself stopped it for an error status or for silence.
        const bool stopped =
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR,
                            WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE);
        const HRESULT status = self->m_failure != S_OK ? self->m_failure
                               : stopped               ? E_ABORT
                                                       : E_FAIL;
        self->m_failure = S_OK;
        return self->m_sink.OnNavigateError(Wide(uri), status) ? TRUE : FALSE;
    }

    // The control reloads on F5 before the page sees the key.
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
        const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
        if (event->keyval != GDK_KEY_F5 || (modifiers != 0 && modifiers != GDK_CONTROL_MASK)) {
            return FALSE;
        }
        WebKitWebView* view = static_cast<WebKitEngine*>(data)->WebView();
        if (modifiers == GDK_CONTROL_MASK) {
            webkit_web_view_reload_bypass_cache(view);
        } else {
            webkit_web_view_reload(view);
        }
        return TRUE;
    }

    void StartSilenceTimer() {
        StopSilenceTimer();
        m_silenceTimer = g_timeout_add_seconds(kSilenceSeconds, OnSilence, this);
    }

    void StopSilenceTimer() {
        if (m_silenceTimer != 0) {
            g_source_remove(m_silenceTimer);
            m_silenceTimer = 0;
        }
    }

    // Stopping the load makes WebKit report it cancelled, which then stands for the time-out.
    static gboolean OnSilence(gpointer data) {
        auto* self = static_cast<WebKitEngine*>(data);
        self->m_silenceTimer = 0;
        self->m_failure = kConnectionTimeout;
        webkit_web_view_stop_loading(self->WebView());
        return G_SOURCE_REMOVE;
    }

    static void OnTitle(WebKitWebView*, GParamSpec*, gpointer data) {
        static_cast<WebKitEngine*>(data)->ReportTitle();
    }

    struct Completion {
        std::weak_ptr<int> alive;
        WebKitEngine* engine;
        unsigned load;
        std::wstring url;
    };

    // WebKit may tell the page's title only after the load has finished. The page is asked a
    // question first: its answer comes after the title it set, so that the title change is
    // reported before the completion, as receivers expect of a finished page. The question is
    // one that needs no script engine here (a script's answer would start one in this process,
    // megabytes for a value never read).
    void CompleteDocument(std::wstring url) {
        webkit_web_view_can_execute_editing_command(
            WebView(), WEBKIT_EDITING_COMMAND_COPY, nullptr, OnPageAnswered,
            new Completion{m_alive, this, m_load, std::move(url)});
    }

    static void OnPageAnswered(GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Completion> completion(static_cast<Completion*>(data));
        webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(source), result,
                                                           nullptr);
        WebKitEngine* self = completion->engine;
        if (completion->alive.expired() || self->m_load != completion->load) {
            return;  // the engine is gone, or another load has begun
        }
        self->ReportTitle();
        if (!completion->alive.expired()) {
            self->m_sink.OnDocumentComplete(completion->url, self);
        }
    }

    void ReportTitle() {
        const char* title = webkit_web_view_get_title(WebView());
        const std::string text = title != nullptr ? title : "";
        if (text != m_title) {
            m_title = text;
            m_sink.OnTitleChange(plat::FromUtf8(text));
        }
    }

    static void OnExternal(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
        static_cast<WebKitEngine*>(data)->m_sink.OnExternalRequested();
    }

    plat::BrowserEventSink& m_sink;
    WebKitUserContentManager* m_content = nullptr;
    GtkWidget* m_view = nullptr;
    bool m_loadFailed = false;
    // Why the engine itself ended the main frame's load, reported when WebKit says it failed.
    HRESULT m_failure = S_OK;
    guint m_silenceTimer = 0;
    unsigned m_load = 0;  // counts the main frame's loads
    bool m_scrollBarsHidden = false;
    std::string m_title;  // the last one reported
    // Expires with the engine, which a sink may destroy while it handles an event.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace

std::unique_ptr<plat::BrowserEngine> plat::CreateBrowserEngine(HWND host, const std::wstring& url,
                                                               BrowserEventSink& sink) {
    HWND__* w = gtkui::Window(host);
    if (w == nullptr || w->parent == nullptr || gtkui::BrowserContext() == nullptr) {
        return nullptr;
    }
    auto engine = std::make_unique<WebKitEngine>(w->widget, sink);
    engine->Navigate(url);
    return engine;
}
