/*
 * Test UI agent that records a snapshot of each modal window as it opens and the result of each
 * one that closes, then runs a scripted callback, which may operate on the window or close it.
 */
#pragma once

// A UI agent for tests: records what it is shown and answers with a scripted action.

#include "platform/window/widgets/UiAgent.h"

#include <functional>
#include <string>
#include <vector>

namespace fk::window::testing {

struct SeenModal {
    win::ModalKind kind;
    std::u16string caption;
    std::u16string text;
    win::UINT style;
    std::vector<win::ModalButton> buttons;
    int default_button;
};

class RecordingAgent : public win::UiAgent {
public:
    explicit RecordingAgent(std::function<void(win::ModalWindow&)> answer) : m_answer(std::move(answer)) {}

    void modal_opened(win::ModalWindow& window) override {
        // The snapshot is taken before the callback runs, so it shows the window as it was when it
        // opened.
        seen.push_back({window.kind(), window.caption(), window.text(), window.style(), window.buttons(),
                        window.default_button()});
        if (m_answer) m_answer(window);
    }
    void modal_closed(const win::ModalWindow& window) override { closed_results.push_back(window.result()); }

    std::vector<SeenModal> seen;
    std::vector<int> closed_results;

private:
    std::function<void(win::ModalWindow&)> m_answer;
};

} // namespace fk::window::testing
