// Message boxes answer at once, with the answers a test scripted.
#include "platform/fake/fake_state.h"

using namespace plat::fake;
using namespace plat::fake::detail;

namespace plat::fake {

void PushMessageBoxAnswer(int answer) {
    TheState().answers.push_back(answer);
}

// Holds a single action; MessageBoxW takes it out with std::exchange before running it, so it runs
// at most once and a box shown from inside it finds none.
void WhileNextMessageBoxShows(std::function<void()> action) {
    TheState().whileBoxShows = std::move(action);
}

}  // namespace plat::fake

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    Call& call = LogCall("MessageBoxW", owner);
    call.text = text ? text : L"";
    call.caption = caption ? caption : L"";
    call.flags = type;
    if (std::function<void()> action = std::exchange(TheState().whileBoxShows, nullptr)) {
        action();
    }
    std::deque<int>& answers = TheState().answers;
    // The low four bits of type select the buttons; with no scripted answer MB_YESNO gets IDNO and
    // every other type IDOK. Scripted answers are used oldest first.
    if (answers.empty()) {
        return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}
