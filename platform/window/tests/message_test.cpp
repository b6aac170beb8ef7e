/*
 * Checks the thread message queue: order and filtering of posted and thread messages, WM_QUIT, the
 * reentrant pump_pending, nested modal loops, direct SendMessage, timers, dropped messages for
 * destroyed windows and registered message numbers. Each case uses one hidden popup whose creation
 * messages are pumped and cleared in SetUp. Handlers installed through MessageLog::on shape the
 * popup's replies, and TearDown destroys every window and resets log and handlers.
 */
#include "platform/window/WinUser.h"
#include "platform/window/tests/MessageLog.h"

#include <gtest/gtest.h>

using namespace fk::win;
using fk::window::test::destroy_all_windows;
using fk::window::test::make_top;
using fk::window::test::MessageLog;

namespace {

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLog::instance().reset();
        // WS_POPUP without WS_VISIBLE, so no activation or painting adds to the queue.
        hwnd = make_top(WS_POPUP);
        pump_pending();
        log.clear();
    }
    void TearDown() override { destroy_all_windows(); }
    // Collects the wParam of every WM_USER in the log, in order, which is how tests track which
    // posted messages ran.
    std::vector<WPARAM> user_params() {
        std::vector<WPARAM> out;
        for (auto& e : log.entries())
            if (e.message == WM_USER) out.push_back(e.wparam);
        return out;
    }
    MessageLog& log = MessageLog::instance();
    HWND hwnd = nullptr;
};

TEST_F(Messages, PostedMessagesComeInOrderThroughFilters) {
    PostMessageW(hwnd, WM_USER, 1, 0);
    PostMessageW(hwnd, WM_USER + 5, 2, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 3, 0);
    PostMessageW(hwnd, WM_USER, 4, 0);
    MSG msg;
    // Peeking without removing leaves the message first in line.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    // The range filter skips earlier messages: WM_USER + 5 comes out although message 1 is ahead
    // of it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(std::intptr_t(-1)), 0, 0,
                             PM_REMOVE)); // thread messages only
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // Message 1 is still first for the window, because the earlier peek did not remove it.
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.hwnd, hwnd);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 4u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessageW(&msg, handle_cast<HWND>(0x77ull << 32 | 5), 0, 0), -1); // not a window
}

TEST_F(Messages, QuitComesAfterWhatWasPostedBeforeIt) {
    // WM_QUIT is posted between 1 and 2, yet 2 is retrieved first; the quit comes only when
    // nothing else is queued, and GetMessageW then returns 0 to end the loop.
    PostMessageW(hwnd, WM_USER, 1, 0);
    PostQuitMessage(7);
    PostMessageW(hwnd, WM_USER, 2, 0);
    MSG msg;
    std::vector<WPARAM> seen;
    while (GetMessageW(&msg, nullptr, 0, 0))
        seen.push_back(msg.wParam);
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    // Retrieving the quit also removed it.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, PumpPendingRunsOnlyWhatIsQueuedAndIsReentrant) {
    log.on(WM_USER, [&](HWND h, UINT, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (w == 2) pump_pending();                  // a nested DoEvents runs message 3...
        if (w == 3) PostMessageW(h, WM_USER, 10, 0); // ...and what 3 posts waits for the next pump

        return 0;
    });
    for (WPARAM w : {1, 2, 3})
        PostMessageW(hwnd, WM_USER, w, 0);
    EXPECT_EQ(pump_pending(), 2u); // 1 and 2; the nested pump ran 3
    EXPECT_EQ(user_params(), (std::vector<WPARAM>{1, 2, 3}));
    // Message 10 was posted while 3 ran inside the nested pump, so it is left for this call.
    EXPECT_EQ(pump_pending(), 1u);
    EXPECT_EQ(user_params(), (std::vector<WPARAM>{1, 2, 3, 10}));
    EXPECT_EQ(pump_pending(), 0u);
}

TEST_F(Messages, PumpPendingLeavesQuitForTheOuterLoop) {
    PostMessageW(hwnd, WM_USER, 1, 0);
    PostQuitMessage(3);
    // pump_pending runs message 1 but leaves the quit queued, so the outer GetMessageW gets it and
    // returns FALSE with exit code 3.
    pump_pending();
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Messages, NestedModalLoopSeesMessagesForOtherWindowsToo) {
    HWND dialog = make_top(WS_POPUP);
    bool closed = false;
    // Runs a GetMessageW loop from inside SendMessageW; messages for hwnd and for the dialog
    // dispatch through it until WM_USER + 2 sets closed.
    log.on(WM_USER + 1, [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // A modal loop: runs until the dialog says it is done.
        MSG msg;
        PostMessageW(hwnd, WM_USER, 5, 0);
        PostMessageW(dialog, WM_USER + 2, 0, 0);
        // closed is checked before each wait, so once the dialog's message sets it the loop
        // returns without blocking.
        while (!closed && GetMessageW(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return 0;
    });
    log.on(WM_USER + 2, [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        closed = true;
        return 0;
    });
    SendMessageW(hwnd, WM_USER + 1, 0, 0);
    EXPECT_TRUE(closed);
    // Message 5 for hwnd was handled by the nested loop rather than left for later.
    EXPECT_EQ(user_params(), (std::vector<WPARAM>{5}));
}

TEST_F(Messages, SendMessageOnTheOwnThreadCallsTheProcedureDirectly) {
    // The handler's return value becomes SendMessageW's result: 40 + 2 = 42.
    log.on(WM_USER, [](HWND, UINT, WPARAM w, LPARAM l) -> std::optional<LRESULT> { return LRESULT(w) + l; });
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 40, 2), 42);
    EXPECT_FALSE(InSendMessage());
    MSG msg;
    // Nothing was queued, because the send called the procedure directly.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Messages, TimersArriveWhileWaitingAndStopWhenKilled) {
    // For a timer on a window, SetTimer returns the id it was given, 9.
    UINT_PTR id = SetTimer(hwnd, 9, 10, nullptr);
    EXPECT_EQ(id, 9u);
    // Waits up to 5000 milliseconds for a timer message to become ready.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_TIMER), WAIT_OBJECT_0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 9u);
    DispatchMessageW(&msg);
    EXPECT_EQ(log.messages_of(hwnd, {WM_TIMER}).size(), 1u);
    EXPECT_TRUE(KillTimer(hwnd, 9));
    EXPECT_FALSE(KillTimer(hwnd, 9));
    // After KillTimer no input arrives within 30 milliseconds, so the wait times out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT), WAIT_TIMEOUT);
}

// Incremented by the callback, so the test can see that dispatching called it.
int g_callback_calls = 0;
void timer_callback(HWND, UINT message, UINT_PTR, DWORD) {
    if (message == WM_TIMER) ++g_callback_calls;
}

TEST_F(Messages, ThreadTimerCallsItsCallback) {
    g_callback_calls = 0;
    // A thread timer with no window; SetTimer returns its id, which must be nonzero.
    UINT_PTR id = SetTimer(nullptr, 0, 10, timer_callback);
    ASSERT_NE(id, 0u);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    // Dispatching the WM_TIMER of a timer with a callback calls that callback.
    DispatchMessageW(&msg);
    EXPECT_EQ(g_callback_calls, 1);
    KillTimer(nullptr, id);
}

TEST_F(Messages, MessagesForADestroyedWindowAreDropped) {
    HWND doomed = make_top(WS_POPUP);
    PostMessageW(doomed, WM_USER, 1, 0);
    PostMessageW(hwnd, WM_USER, 2, 0);
    // Destroying doomed removes its queued message, so only hwnd's message remains.
    DestroyWindow(doomed);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

TEST_F(Messages, RegisteredMessagesAreStablePerName) {
    UINT a = RegisterWindowMessageW(u"FkTestMessage");
    // Registered numbers start at 0xC000, and names compare without case.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(u"fktestmessage"), a);
    EXPECT_NE(RegisterWindowMessageW(u"FkOther"), a);
}

} // namespace
