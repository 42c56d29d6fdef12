// What the system relies on from every backend, as one table of cases that each backend's test
// program runs: forms and views are written against these promises, and a backend that breaks
// one breaks them in ways their own tests on another backend cannot see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Backend.h"
#include "resource_ids.h"
#include "platform/paint.h"
#include "platform/resources.h"

namespace contract {
namespace {

constexpr wchar_t kClass[] = L"ContractWindow";
constexpr int kX = 10;
constexpr int kY = 20;
constexpr int kWidth = 300;
constexpr int kHeight = 200;

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool windowExists;
    // WM_CREATE: what lParam pointed at, with copies of its texts, which live only that long.
    std::optional<CREATESTRUCTW> create;
    std::wstring createName;
    std::wstring createClass;
    // WM_PAINT: the area BeginPaint handed out.
    std::optional<RECT> paintArea;
};

std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Received received{hwnd, message, wParam, lParam, IsWindow(hwnd) != 0, {}, {}, {}, {}};
    if (message == WM_CREATE && lParam != 0) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        received.create = *create;
        received.createName = create->lpszName != nullptr ? create->lpszName : L"";
        received.createClass = create->lpszClass != nullptr ? create->lpszClass : L"";
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        BeginPaint(hwnd, &paint);
        received.paintArea = paint.rcPaint;
        EndPaint(hwnd, &paint);
    }
    Log().push_back(received);
    return message == WM_PAINT || message == WM_CREATE ? 0
                                                       : DefWindowProcW(hwnd, message, wParam, lParam);
}

std::vector<Received> Heard(HWND hwnd, UINT message) {
    std::vector<Received> heard;
    for (const Received& received : Log()) {
        if (received.hwnd == hwnd && received.message == message) {
            heard.push_back(received);
        }
    }
    return heard;
}

bool Covers(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

class BackendContract;
using CaseBody = void (*)(BackendContract&);

struct ContractCase {
    const char* name;
    CaseBody run;
};

void PrintTo(const ContractCase& contractCase, std::ostream* out) {
    *out << contractCase.name;
}

class BackendContract : public ::testing::TestWithParam<ContractCase> {
public:
    static void SetUpTestSuite() { TheBackend().Start(); }
    static void TearDownTestSuite() { TheBackend().Stop(); }

    void SetUp() override {
        TheBackend().BeginCase();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = kClass;
        RegisterClassExW(&windowClass);  // a backend that keeps classes across cases refuses it
        Log().clear();
    }

    void TearDown() override {
        for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
            DestroyWindow(*made);
        }
        TheBackend().Pump();
    }

    // A hidden top-level window at (kX, kY) of kWidth x kHeight unless a style says otherwise.
    HWND Create(DWORD style = WS_POPUP, HWND parent = nullptr, void* param = nullptr,
                LPCWSTR title = L"contract") {
        HWND hwnd = CreateWindowExW(0, kClass, title, style, kX, kY, kWidth, kHeight, parent,
                                    nullptr, nullptr, param);
        EXPECT_NE(hwnd, nullptr);
        m_made.push_back(hwnd);
        return hwnd;
    }

    // Shown without being activated, with what showing brings (the first paint) delivered.
    HWND CreateShown(LPCWSTR title = L"contract") {
        HWND hwnd = Create(WS_POPUP, nullptr, nullptr, title);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        TheBackend().Pump();
        return hwnd;
    }

private:
    std::vector<HWND> m_made;
};

// The browser view finds its object and first address in what it passed to CreateWindowExW, and
// forms set themselves up in WM_CREATE while the window already answers calls.
void CreateWindowDeliversItsParameterToWmCreate(BackendContract& t) {
    struct Row {
        const char* what;
        bool child;
        DWORD style;
        bool withParameter;
    };
    const Row rows[] = {
        {"hidden top-level window with a parameter", false, WS_POPUP, true},
        {"hidden top-level window without one", false, WS_POPUP, false},
        {"visible child window with a parameter", true, WS_CHILD | WS_VISIBLE, true},
    };
    int parameter = 0;
    HWND parent = t.CreateShown();
    HWND earlier = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Log().clear();
        void* param = row.withParameter ? &parameter : nullptr;
        HWND hwnd = t.Create(row.style, row.child ? parent : nullptr, param, L"created");

        const std::vector<Received> creates = Heard(hwnd, WM_CREATE);
        ASSERT_EQ(creates.size(), 1u) << "from inside CreateWindowExW";
        EXPECT_TRUE(creates[0].windowExists);
        ASSERT_TRUE(creates[0].create.has_value()) << "lParam points at a CREATESTRUCTW";
        const CREATESTRUCTW& create = *creates[0].create;
        EXPECT_EQ(create.lpCreateParams, param);
        EXPECT_EQ(create.hwndParent, row.child ? parent : nullptr);
        EXPECT_EQ(create.x, kX);
        EXPECT_EQ(create.y, kY);
        EXPECT_EQ(create.cx, kWidth);
        EXPECT_EQ(create.cy, kHeight);
        EXPECT_EQ(static_cast<DWORD>(create.style) & row.style, row.style);
        EXPECT_EQ(creates[0].createName, L"created");
        EXPECT_EQ(creates[0].createClass, kClass);
        EXPECT_EQ(IsWindowVisible(hwnd) != 0, (row.style & WS_VISIBLE) != 0);

        ASSERT_TRUE(DestroyWindow(hwnd));
        // Windows sends WM_NCDESTROY after it, last of all, which nothing of ours handles.
        std::vector<Received> heard = Log();
        constexpr UINT kNcDestroy = 0x0082;
        if (!heard.empty() && heard.back().message == kNcDestroy) {
            heard.pop_back();
        }
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back().message, WM_DESTROY);
        EXPECT_TRUE(heard.back().windowExists) << "WM_DESTROY comes while the window exists";
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_FALSE(DestroyWindow(hwnd));
        EXPECT_NE(hwnd, earlier) << "a handle does not come back to mean another window";
        earlier = hwnd;
    }
}

// The background window drags the login window along from WM_MOVE, and both read their places
// back at once: the message has to come from inside the call, once per real move, and never
// again when the window system confirms the move later.
void SetWindowPosSendsWmMoveBeforeReturningOnlyWhenThePositionChanged(BackendContract& t) {
    struct Row {
        const char* what;
        bool shownBefore;
        int x;
        int y;
        UINT flags;
        bool moves;
    };
    const Row rows[] = {
        {"hidden, new position", false, 30, 40, SWP_NOSIZE, true},
        {"hidden, shown off the screen", false, -2000, -2000, SWP_NOSIZE | SWP_SHOWWINDOW, true},
        {"hidden, same position", false, kX, kY, SWP_NOSIZE, false},
        {"hidden, no move asked", false, 30, 40, SWP_NOMOVE | SWP_NOSIZE, false},
        {"shown, new position", true, 50, 60, SWP_NOSIZE | SWP_NOACTIVATE, true},
        {"shown, same position", true, kX, kY, SWP_NOSIZE | SWP_NOACTIVATE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND hwnd = row.shownBefore ? t.CreateShown() : t.Create();
        Log().clear();
        SetWindowPos(hwnd, HWND_TOP, row.x, row.y, 0, 0, row.flags);

        const std::vector<Received> moves = Heard(hwnd, WM_MOVE);
        ASSERT_EQ(moves.size(), row.moves ? 1u : 0u);
        if (row.moves) {
            // The low 32 bits: how a negative position is widened to 64 differs between systems.
            EXPECT_EQ(static_cast<DWORD>(moves[0].lParam),
                      static_cast<DWORD>(MAKELPARAM(static_cast<WORD>(row.x),
                                                    static_cast<WORD>(row.y))));
        }
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(hwnd, &rect));
        EXPECT_EQ(rect.left, row.moves ? row.x : kX);
        EXPECT_EQ(rect.top, row.moves ? row.y : kY);
        EXPECT_EQ(rect.right - rect.left, kWidth) << "SWP_NOSIZE keeps the size";

        TheBackend().Pump();
        EXPECT_EQ(Heard(hwnd, WM_MOVE).size(), moves.size()) << "no late WM_MOVE for the same move";
        DestroyWindow(hwnd);
    }
}

// The login window is redrawn with RDW_UPDATENOW right after it comes back and reads what it
// painted at once.
void RedrawWindowWithUpdateNowPaintsAVisibleWindowBeforeReturning(BackendContract& t) {
    HWND hwnd = t.CreateShown();
    const RECT area{5, 6, 50, 60};
    Log().clear();
    ASSERT_TRUE(RedrawWindow(hwnd, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
    std::vector<Received> paints = Heard(hwnd, WM_PAINT);
    ASSERT_EQ(paints.size(), 1u);
    ASSERT_TRUE(paints[0].paintArea.has_value());
    EXPECT_TRUE(Covers(*paints[0].paintArea, area));

    Log().clear();
    RedrawWindow(hwnd, &area, nullptr, RDW_UPDATENOW);
    EXPECT_TRUE(Heard(hwnd, WM_PAINT).empty()) << "nothing was invalid any more";

    HWND hidden = t.Create();
    Log().clear();
    RedrawWindow(hidden, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(Heard(hidden, WM_PAINT).empty()) << "a hidden window is not painted";
}

// The background window keeps the login window with it on WM_ACTIVATE, and it is brought back
// with SetWindowPos(SWP_SHOWWINDOW) alone when the game ends: a shown top-level window that
// comes to the top is activated before the call returns, unless told not to be.
void SetWindowPosActivatesAShownWindowThatComesToTheTop(BackendContract& t) {
    struct Row {
        const char* what;
        bool shownBefore;
        UINT flags;
        bool activates;
    };
    const Row rows[] = {
        {"shown", false, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE, true},
        {"brought to the top and moved", true, SWP_NOSIZE, true},
        {"shown without activation", false,
         SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false},
        {"moved without activation", true, SWP_NOSIZE | SWP_NOACTIVATE, false},
        {"hidden", true, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND hwnd = row.shownBefore ? t.CreateShown() : t.Create();
        Log().clear();
        SetWindowPos(hwnd, HWND_TOP, 70, 80, 0, 0, row.flags);
        const std::vector<Received> activations = Heard(hwnd, WM_ACTIVATE);
        if (row.activates) {
            ASSERT_FALSE(activations.empty());
            EXPECT_NE(activations[0].wParam & 0xFFFF, WA_INACTIVE);
        } else {
            for (const Received& activation : activations) {
                EXPECT_EQ(activation.wParam & 0xFFFF, WA_INACTIVE);
            }
        }
        DestroyWindow(hwnd);
        TheBackend().Pump();
    }
}

// A question stays in front of the window that asked it, even when that window is raised while
// the question is open (the background raising the login window), and the answer given is the
// one returned.
void OwnedMessageBoxStaysAboveItsOwnerWhenTheOwnerIsRaised(BackendContract& t) {
    struct Row {
        const char* what;
        UINT type;
        int answer;
    };
    const Row rows[] = {
        {"notice", MB_OK, IDOK},
        {"question answered yes", MB_YESNO, IDYES},
        {"question answered with its default", MB_YESNO | MB_DEFBUTTON2, IDNO},
    };
    const std::wstring caption = L"contract box";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND owner = t.CreateShown(L"contract owner");
        std::optional<BoxStanding> standing;
        TheBackend().AnswerNextMessageBox(row.answer, [&] {
            SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            standing = TheBackend().StandingOfBox(caption, owner);
        });
        EXPECT_EQ(MessageBoxW(owner, L"contract question", caption.c_str(), row.type),
                  row.answer);
        ASSERT_TRUE(standing.has_value()) << "the box was never seen open";
        EXPECT_TRUE(standing->shown);
        EXPECT_TRUE(standing->owned);
        EXPECT_TRUE(standing->above.value_or(true)) << "the owner came over its box";
        DestroyWindow(owner);
        TheBackend().Pump();
    }
}

// Read by the program before any window exists, into fixed buffers: a long text must be cut to
// the buffer and still end there.
void LoadStringGivesTheProgramsStringsCutToTheBuffer(BackendContract&) {
    const struct {
        UINT id;
        int bufferMax;
        const wchar_t* text;
    } rows[] = {
        {IDS_APP_TITLE, 100, L"Velkora"},
        {IDS_APP_TITLE, 4, L"Vel"},
        {IDC_VELKORA, 100, L"stavel"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " into " + std::to_string(row.bufferMax));
        wchar_t buffer[100];
        std::fill(std::begin(buffer), std::end(buffer), L'x');
        EXPECT_EQ(LoadStringW(nullptr, row.id, buffer, row.bufferMax),
                  static_cast<int>(std::wcslen(row.text)));
        EXPECT_STREQ(buffer, row.text);
    }
    // What a missing string leaves in the buffer differs between backends; none of it is read.
    wchar_t buffer[10] = {};
    EXPECT_EQ(LoadStringW(nullptr, 1, buffer, 10), 0);
}

// The report modes wait in a message-only window for their report's end, which arrives posted
// from a download worker; the window is never seen, and it needs no display.
void MessageOnlyWindowTakesPostedMessagesAndIsNeverShown(BackendContract& t) {
    HWND hwnd = t.Create(WS_POPUP, HWND_MESSAGE);
    ASSERT_EQ(Heard(hwnd, WM_CREATE).size(), 1u);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    constexpr UINT kPosted = WM_USER + 7;
    ASSERT_TRUE(PostMessageW(hwnd, kPosted, 3, 4));
    TheBackend().Pump();
    const std::vector<Received> posted = Heard(hwnd, kPosted);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 3u);
    EXPECT_EQ(posted[0].lParam, 4);
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(Heard(hwnd, WM_DESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(hwnd));
}

// A label asks its window whether it is colour-keyed, to draw its text unsmoothed there.
void LayeredAttributesReadBackAsSet(BackendContract& t) {
    HWND plain = t.Create();
    EXPECT_FALSE(GetLayeredWindowAttributes(plain, nullptr, nullptr, nullptr));
    HWND keyed = t.Create();
    SetWindowLongW(keyed, GWL_EXSTYLE, WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, RGB(255, 128, 255), 0, LWA_COLORKEY));
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(keyed, &key, nullptr, &flags));
    EXPECT_EQ(key, RGB(255, 128, 255));
    EXPECT_EQ(flags, LWA_COLORKEY);
}

#define CONTRACT_CASE(name) ContractCase{#name, name}

const ContractCase kCases[] = {
    CONTRACT_CASE(CreateWindowDeliversItsParameterToWmCreate),
    CONTRACT_CASE(SetWindowPosSendsWmMoveBeforeReturningOnlyWhenThePositionChanged),
    CONTRACT_CASE(RedrawWindowWithUpdateNowPaintsAVisibleWindowBeforeReturning),
    CONTRACT_CASE(SetWindowPosActivatesAShownWindowThatComesToTheTop),
    CONTRACT_CASE(OwnedMessageBoxStaysAboveItsOwnerWhenTheOwnerIsRaised),
    CONTRACT_CASE(LoadStringGivesTheProgramsStringsCutToTheBuffer),
    CONTRACT_CASE(MessageOnlyWindowTakesPostedMessagesAndIsNeverShown),
    CONTRACT_CASE(LayeredAttributesReadBackAsSet),
};

TEST_P(BackendContract, Holds) {
    GetParam().run(*this);
}

std::string CaseName(const ::testing::TestParamInfo<ContractCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Every, BackendContract, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace contract
