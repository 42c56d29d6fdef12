// The contract on the in-memory backend: nothing to start, messages pumped by hand, message
// boxes answered from the script. It keeps no stacking order, so a box's place above its owner
// is not there to see; that it belongs to its owner is.
#include <utility>

#include "Backend.h"
#include "platform/fake/fake_ui.h"

namespace contract {
namespace {

namespace fake = plat::fake;

class FakeBackend : public Backend {
public:
    void Start() override {}
    void Stop() override {}
    void BeginCase() override { fake::Reset(); }
    void Pump() override { fake::PumpMessages(); }

    void AnswerNextMessageBox(int answer, std::function<void()> whileShown) override {
        fake::PushMessageBoxAnswer(answer);
        fake::WhileNextMessageBoxShows([this, whileShown = std::move(whileShown)] {
            m_boxOpen = true;
            whileShown();
            m_boxOpen = false;
        });
    }

    BoxStanding StandingOfBox(const std::wstring& caption, HWND owner) override {
        BoxStanding standing;
        const std::vector<fake::Call> boxes = fake::CallsTo("MessageBoxW");
        standing.shown = m_boxOpen && !boxes.empty() && boxes.back().caption == caption;
        standing.owned = standing.shown && boxes.back().hwnd == owner;
        return standing;
    }

private:
    bool m_boxOpen = false;
};

}  // namespace

Backend& TheBackend() {
    static FakeBackend backend;
    return backend;
}

}  // namespace contract
