// The contract on GTK, on a private Xvfb display with no window manager: whatever keeps a box
// above its owner there is the backend's own doing, and the X server's stacking order shows it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "Backend.h"
#include "platform/gtk/gtk_ui.h"
#include "platform/text.h"
#include "support/Pump.h"
#include "support/XvfbDisplay.h"

namespace contract {
namespace {

// The answer poll runs every 20 ms and stops looking for a box once 10 s of monotonic time have
// passed since it was queued.
constexpr guint kPollMilliseconds = 20;
constexpr gint64 kGiveUpMicroseconds = 10 * G_USEC_PER_SEC;

// The message box open now, if its caption is given, that one.
GtkWidget* OpenBox(const std::string& caption) {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    // Stops at the first mapped message dialog; an empty caption matches any, so with two boxes
    // open the order of the list decides.
    for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
        auto* widget = static_cast<GtkWidget*>(item->data);
        const char* title = gtk_window_get_title(GTK_WINDOW(widget));
        if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_mapped(widget) &&
            (caption.empty() || (title != nullptr && caption == title))) {
            found = widget;
        }
    }
    // The list is freed but not its windows, whose references gtk_window_list_toplevels does not
    // take.
    g_list_free(windows);
    return found;
}

// Owned by the timeout source, whose destroy notify deletes it once AnswerWhenShown returns
// G_SOURCE_REMOVE.
struct PendingAnswer {
    int answer;
    std::function<void()> whileShown;
    gint64 giveUpAt;
};

gboolean AnswerWhenShown(gpointer data) {
    auto* pending = static_cast<PendingAnswer*>(data);
    GtkWidget* box = OpenBox("");
    if (box == nullptr) {
        // Past giveUpAt the source is removed without running whileShown, so the case never gets a
        // standing and fails on that.
        return g_get_monotonic_time() < pending->giveUpAt ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    pending->whileShown();
    // IDYES and IDNO map to their own responses; every other answer, IDOK included, is pressed as
    // OK.
    const gint response = pending->answer == IDYES  ? GTK_RESPONSE_YES
                          : pending->answer == IDNO ? GTK_RESPONSE_NO
                                                    : GTK_RESPONSE_OK;
    // Clicking the button makes the dialog respond as a press would; an answer whose button the
    // box lacks falls to closing it instead.
    if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
        button != nullptr) {
        gtk_button_clicked(GTK_BUTTON(button));
    } else {
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);  // the box's close
    }
    return G_SOURCE_REMOVE;
}

// Gives 0 for a null widget or one not yet realized, which StandingOfBox treats as no box.
Window XidOf(GtkWidget* widget) {
    GdkWindow* gdk = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    return gdk != nullptr ? gdk_x11_window_get_xid(gdk) : 0;
}

class GtkBackend : public Backend {
public:
    void Start() override {
        // The 1280x1024 display is created before the user interface is initialized and held until
        // Stop resets it.
        m_display = std::make_unique<testing_support::XvfbDisplay>(1280, 1024);
        if (!plat::InitializeUserInterface()) {
            throw std::runtime_error("no user interface on the test display");
        }
    }
    void Stop() override { m_display.reset(); }
    void BeginCase() override {}
    void Pump() override { testing_support::Pump(150); }

    void AnswerNextMessageBox(int answer, std::function<void()> whileShown) override {
        // Returns at once; the answer comes from a timeout on the default main context, so it
        // fires only while that context is iterated during MessageBoxW.
        g_timeout_add_full(G_PRIORITY_DEFAULT, kPollMilliseconds, AnswerWhenShown,
                           new PendingAnswer{answer, std::move(whileShown),
                                             g_get_monotonic_time() + kGiveUpMicroseconds},
                           [](gpointer data) { delete static_cast<PendingAnswer*>(data); });
    }

    BoxStanding StandingOfBox(const std::wstring& caption, HWND owner) override {
        BoxStanding standing;
        const Window box = XidOf(OpenBox(plat::ToUtf8(caption)));
        GdkWindow* ownerGdk = gtkui::GdkWindowOf(owner);
        const Window ownerX = ownerGdk != nullptr ? gdk_x11_window_get_xid(ownerGdk) : 0;
        standing.shown = box != 0;
        // When either X window is missing, owned stays false and above stays empty.
        if (box == 0 || ownerX == 0) {
            return standing;
        }
        Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
        // Flushes GDK's queued requests and waits for the server, so the transient hint and
        // stacking read next show what was last asked.
        XSync(x, False);
        Window transientFor = 0;
        standing.owned = XGetTransientForHint(x, box, &transientFor) != 0 && transientFor == ownerX;
        // Without a window manager the top-level windows are the root's children, bottom first.
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
            int boxAt = -1;
            int ownerAt = -1;
            // Every child is scanned; e.g. children [owner, box] give ownerAt 0 and boxAt 1, so
            // above is true.
            for (unsigned int i = 0; i < count; ++i) {
                boxAt = children[i] == box ? static_cast<int>(i) : boxAt;
                ownerAt = children[i] == ownerX ? static_cast<int>(i) : ownerAt;
            }
            // A window that is not a direct child of the root leaves above empty, which the case
            // reads as holding.
            if (boxAt >= 0 && ownerAt >= 0) {
                standing.above = boxAt > ownerAt;
            }
            XFree(children);
        }
        return standing;
    }

private:
    std::unique_ptr<testing_support::XvfbDisplay> m_display;
};

}  // namespace

// Made on first use and shared by every case; its display ends at Stop, not at static destruction.
Backend& TheBackend() {
    static GtkBackend backend;
    return backend;
}

}  // namespace contract
