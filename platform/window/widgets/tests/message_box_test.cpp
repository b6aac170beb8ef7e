/*
 * Checks that the message box hands each box it opens to the scoped UI agent, describing its kind,
 * caption, text, style, button labels and default, and returns the id of whichever button closes
 * it. A parameterised table of styles drives the label, default, system-Close and Enter checks.
 * Single tests cover the non-interactive path with no agent, arrow and access keys, owner
 * disabling and a box opened from inside another box's agent.
 */
#include "platform/window/InputStream.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/MessageBox.h"
#include "platform/window/widgets/tests/RecordingAgent.h"

#include <gtest/gtest.h>

namespace fk::window {
namespace {

using namespace fk::win;
using testing::RecordingAgent;

// One table row: the style flags, the button labels expected in order, the id the default button
// returns, and the id the system Close returns.
struct StyleCase {
    const char* name;
    UINT style;
    std::vector<std::u16string> labels;
    int default_id;
    int escape_id; // 0: Escape leaves the box open
};

// Rows print as their names in test output.
void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageBoxStyles : public ::testing::TestWithParam<StyleCase> {};

std::vector<std::u16string> labels_of(const std::vector<ModalButton>& buttons) {
    std::vector<std::u16string> labels;
    for (auto const& button : buttons)
        labels.push_back(button.label);
    return labels;
}

// Each button of the style is pressed by its label, and each press gets its own box. The box must
// be reported exactly once with the given caption, text, style, labels and default, and closed
// only with that button's id.
TEST_P(MessageBoxStyles, AgentSeesTheBoxAndEachButtonAnswersWithItsId) {
    StyleCase const& c = GetParam();
    std::vector<ModalButton> const buttons = message_box_buttons(c.style).buttons;
    ASSERT_EQ(labels_of(buttons), c.labels);
    for (ModalButton const& button : buttons) {
        // A fresh agent per button keeps seen and closed_results limited to this one box.
        RecordingAgent agent([&](ModalWindow& window) { EXPECT_TRUE(window.press(button.label)); });
        ScopedUiAgent scope(agent);
        // The label is streamed on failure so the message names the button that answered wrongly.
        EXPECT_EQ(MessageBox(nullptr, u"CPF Inválido", u"ATENÇÃO", c.style), button.id)
            << core::to_utf8(button.label);
        ASSERT_EQ(agent.seen.size(), 1u);
        EXPECT_EQ(agent.seen[0].kind, ModalKind::MessageBox);
        EXPECT_EQ(agent.seen[0].caption, u"ATENÇÃO");
        EXPECT_EQ(agent.seen[0].text, u"CPF Inválido");
        EXPECT_EQ(agent.seen[0].style, c.style);
        EXPECT_EQ(labels_of(agent.seen[0].buttons), c.labels);
        EXPECT_EQ(agent.seen[0].default_button, c.default_id);
        EXPECT_EQ(agent.closed_results, std::vector<int>{button.id});
    }
}

// Rows with an escape_id close on SC_CLOSE with that id. Rows with 0 stay open, so the agent
// presses the default to end the call. For example, AbortRetryIgnore has escape_id 0, so was_open
// is true and the answer is IDABORT.
TEST_P(MessageBoxStyles, EscapeAnswersCancelOrOkOrNothing) {
    StyleCase const& c = GetParam();
    bool was_open_after_escape = false;
    RecordingAgent agent([&](ModalWindow& window) {
        SendMessage(window.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); // the system menu's Close
        was_open_after_escape = window.is_open();
        if (window.is_open()) {
            EXPECT_TRUE(window.press(c.default_id));
        }
    });
    ScopedUiAgent scope(agent);
    int const answer = MessageBox(nullptr, u"text", u"caption", c.style);
    EXPECT_EQ(answer, c.escape_id ? c.escape_id : c.default_id);
    EXPECT_EQ(was_open_after_escape, c.escape_id == 0);
}

TEST_P(MessageBoxStyles, EnterKeyPressesTheDefaultButton) {
    StyleCase const& c = GetParam();
    // Enter goes to the focused button, which starts as the default. In YesNoCancelDefaultThird
    // that is Cancel, so the box returns IDCANCEL.
    RecordingAgent agent([](ModalWindow&) { InputStream().press(VK_RETURN); });
    ScopedUiAgent scope(agent);
    EXPECT_EQ(MessageBox(nullptr, u"text", u"caption", c.style), c.default_id);
}

// The row name becomes the test name suffix. DefaultBeyondButtonsIsFirst shows that MB_DEFBUTTON4
// on a two-button box falls back to the first button, IDOK.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxStyles,
    ::testing::Values(
        StyleCase{"Ok", MB_OK | MB_ICONINFORMATION, {u"OK"}, IDOK, IDOK},
        StyleCase{"OkCancel", MB_OKCANCEL, {u"OK", u"Cancel"}, IDOK, IDCANCEL},
        StyleCase{"AbortRetryIgnore",
                  MB_ABORTRETRYIGNORE | MB_ICONHAND,
                  {u"Abort", u"Retry", u"Ignore"},
                  IDABORT,
                  0},
        StyleCase{"YesNoCancelDefaultThird",
                  MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONQUESTION,
                  {u"Yes", u"No", u"Cancel"},
                  IDCANCEL,
                  IDCANCEL},
        StyleCase{
            "YesNoDefaultSecond", MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, {u"Yes", u"No"}, IDNO, 0},
        StyleCase{"RetryCancel", MB_RETRYCANCEL, {u"Retry", u"Cancel"}, IDRETRY, IDCANCEL},
        StyleCase{"CancelTryContinue",
                  MB_CANCELTRYCONTINUE,
                  {u"Cancel", u"Try Again", u"Continue"},
                  IDCANCEL,
                  IDCANCEL},
        StyleCase{
            "DefaultBeyondButtonsIsFirst", MB_OKCANCEL | MB_DEFBUTTON4, {u"OK", u"Cancel"}, IDOK, IDCANCEL}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return info.param.name; });

// With no agent and no interactive session, the box answers with its default button. Both the wide
// and the narrow entry points are checked.
TEST(MessageBox, WithoutAgentAndWithoutPersonTheDefaultButtonAnswers) {
    ASSERT_EQ(ui_agent(), nullptr);
    ASSERT_FALSE(is_interactive());
    EXPECT_EQ(MessageBox(nullptr, u"Continuar?", u"Pergunta", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "CaptureCreate error", "CaptureCreate error", MB_OK | MB_ICONINFORMATION),
              IDOK);
}

// Focus starts on Yes. Right, Right and Left end on No, and Space presses it, giving IDNO.
TEST(MessageBox, ArrowKeysMoveBetweenButtonsAndSpacePresses) {
    RecordingAgent agent([](ModalWindow&) {
        InputStream input;
        input.press(VK_RIGHT);
        input.press(VK_RIGHT);
        input.press(VK_LEFT);
        input.press(VK_SPACE);
    });
    ScopedUiAgent scope(agent);
    EXPECT_EQ(MessageBox(nullptr, u"text", u"caption", MB_YESNOCANCEL), IDNO);
}

// press returns false for a label or id the box lacks and leaves it open. Typing 'n' then chooses
// No through its access key.
TEST(MessageBox, AccessKeyAndUnknownLabel) {
    RecordingAgent agent([](ModalWindow& window) {
        EXPECT_FALSE(window.press(u"Maybe"));
        EXPECT_FALSE(window.press(99));
        InputStream().type(u"n");
    });
    ScopedUiAgent scope(agent);
    EXPECT_EQ(MessageBox(nullptr, u"text", u"caption", MB_YESNO), IDNO);
}

// While the box is open, its parent is the owner and the owner is disabled; the owner is enabled
// again once the call returns. An empty caption is reported as "Error".
TEST(MessageBox, OwnerIsDisabledWhileOpenAndEnabledAfter) {
    WNDCLASSW wc;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"MessageBoxOwner";
    RegisterClassW(&wc);
    HWND const owner = CreateWindowExW(0, u"MessageBoxOwner", u"Form1", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                       0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    bool owner_enabled_inside = true;
    RecordingAgent agent([&](ModalWindow& window) {
        owner_enabled_inside = IsWindowEnabled(owner) != FALSE;
        EXPECT_EQ(GetParent(window.hwnd()), owner);
        EXPECT_TRUE(window.answer_default());
    });
    ScopedUiAgent scope(agent);
    EXPECT_EQ(MessageBox(owner, u"text", u"", MB_OK), IDOK);
    EXPECT_EQ(agent.seen.at(0).caption, u"Error");
    EXPECT_FALSE(owner_enabled_inside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// The agent runs for both boxes and tells them apart by caption. The inner box, owned by the outer
// one, is answered OK first. The outer box stays open until Cancel is pressed, so two boxes are
// seen.
TEST(MessageBox, NestedBoxFromInsideTheAgent) {
    int inner = 0;
    RecordingAgent agent([&](ModalWindow& window) {
        if (window.caption() == u"outer") {
            inner = MessageBox(window.hwnd(), u"inner text", u"inner", MB_OKCANCEL);
            EXPECT_TRUE(window.is_open());
            EXPECT_TRUE(window.press(IDCANCEL));
        } else {
            EXPECT_TRUE(window.press(IDOK));
        }
    });
    ScopedUiAgent scope(agent);
    EXPECT_EQ(MessageBox(nullptr, u"outer text", u"outer", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(inner, IDOK);
    EXPECT_EQ(agent.seen.size(), 2u);
}

} // namespace
} // namespace fk::window
