/*
 * Checks how messages travel between threads. Posts from a worker keep one order. A cross-thread
 * send runs on the window's own thread while that thread pumps, also from a nested loop or while
 * it is itself sending. ReplyMessage frees a sender early, and a window ends with its thread. Each
 * test uses the fixture's popup, made on the test thread, and the singleton MessageLog, whose
 * handlers are keyed by message and answer for windows of any thread. Workers end the owner's loop
 * by posting WM_DONE to the owner thread.
 */
#include "platform/window/WinUser.h"
#include "platform/window/tests/MessageLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace fk::win;
using fk::window::test::destroy_all_windows;
using fk::window::test::make_top;
using fk::window::test::MessageLog;

namespace {

// Only a message number for the order test; its handler records wParam.
constexpr UINT WM_IPC_CAPTURESTART = WM_USER + 101;
// Posted to the owner thread rather than a window, so it arrives with a null hwnd and ends the
// loops before any dispatch.
constexpr UINT WM_DONE = WM_USER + 200;

class ThreadMessages : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLog::instance().reset();
        hwnd = make_top(WS_POPUP);
        // The thread that made hwnd: workers post thread messages and WM_DONE here, and sends to
        // hwnd run on it.
        owner_thread = GetCurrentThreadId();
        // Creation messages are pumped and then cleared from the log, so a test sees only what it
        // causes.
        pump_pending();
        log.clear();
    }
    void TearDown() override { destroy_all_windows(); }
    // Runs the owner's message loop until a WM_DONE arrives.
    void loop_until_done() {
        MSG msg;
        // A zero from GetMessageW also ends the loop; WM_DONE leaves before dispatch because it
        // has no window.
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            if (msg.message == WM_DONE) return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    MessageLog& log = MessageLog::instance();
    HWND hwnd = nullptr;
    DWORD owner_thread = 0;
};

TEST_F(ThreadMessages, MessagesPostedFromAWorkerArriveInOrder) {
    constexpr int count = 5000;
    std::vector<WPARAM> received;
    // Window posts reach this handler through DispatchMessageW, and thread posts are recorded by
    // the loop below. Both go into the same vector, so the index check covers the merged order.
    log.on(WM_IPC_CAPTURESTART, [&](HWND, UINT, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        received.push_back(w);
        return 0;
    });
    std::thread worker([&] {
        for (int i = 0; i < count; ++i) {
            // The window posts and the thread posts share one queue and one order.
            if (i % 2)
                ASSERT_TRUE(PostMessageW(hwnd, WM_IPC_CAPTURESTART, WPARAM(i), 0));
            else
                ASSERT_TRUE(PostThreadMessageW(owner_thread, WM_IPC_CAPTURESTART, WPARAM(i), 0));
        }
        // Posted after all 5000 others, so the loop has seen every value before it stops.
        PostThreadMessageW(owner_thread, WM_DONE, 0, 0);
    });
    MSG msg;
    std::vector<WPARAM> thread_messages;
    while (GetMessageW(&msg, nullptr, 0, 0) && msg.message != WM_DONE) {
        // Odd i came with hwnd set and is recorded by the handler; even i is a thread message and
        // is recorded here. With count 5000 the vector must read 0, 1, ..., 4999.
        if (!msg.hwnd) received.push_back(msg.wParam);
        DispatchMessageW(&msg);
    }
    worker.join();
    ASSERT_EQ(received.size(), std::size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(received[i], WPARAM(i)) << "at " << i;
}

TEST_F(ThreadMessages, CrossThreadSendRunsOnTheOwnerWhileItPumps) {
    std::atomic<DWORD> ran_on{0};
    std::atomic<bool> in_send{false};
    log.on(WM_USER, [&](HWND, UINT, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        ran_on = GetCurrentThreadId();
        in_send = InSendMessage() != FALSE;
        return LRESULT(w) + l;
    });
    std::promise<LRESULT> answer;
    std::thread worker([&] {
        // The worker blocks here until the owner's loop runs the handler on the owner thread,
        // which returns 40 + 2 = 42. The promise is set before WM_DONE is posted, so its value is
        // ready once the loop ends.
        answer.set_value(SendMessageW(hwnd, WM_USER, 40, 2));
        PostThreadMessageW(owner_thread, WM_DONE, 0, 0);
    });
    loop_until_done();
    worker.join();
    EXPECT_EQ(answer.get_future().get(), 42);
    EXPECT_EQ(ran_on.load(), owner_thread);
    EXPECT_TRUE(in_send.load());
}

// The owner is inside a nested loop (a modal dialog, a DoEvents wait) when the send arrives.
TEST_F(ThreadMessages, CrossThreadSendCompletesInsideANestedLoop) {
    std::atomic<bool> nested_done{false};
    std::atomic<int> handled_in_nested{0};
    std::atomic<bool> in_nested{false};
    // Runs on the owner through its own send below and stays inside until the worker is done. The
    // worker's send wakes each 1000 ms wait, and pump_pending lets that send through.
    log.on(WM_USER + 1, [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        in_nested = true;
        while (!nested_done) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
            pump_pending();
        }
        in_nested = false;
        return 0;
    });
    log.on(WM_USER, [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (in_nested) ++handled_in_nested;
        return 7;
    });
    std::thread worker([&] {
        // Waiting for in_nested makes the other handler find the flag set when the send runs.
        while (!in_nested)
            std::this_thread::yield();
        LRESULT r = SendMessageW(hwnd, WM_USER, 0, 0);
        EXPECT_EQ(r, 7);
        // Set only after the send has returned, so the nested loop cannot end before the WM_USER
        // handler has run.
        nested_done = true;
        PostThreadMessageW(owner_thread, WM_DONE, 0, 0); // also wakes the nested wait
    });
    SendMessageW(hwnd, WM_USER + 1, 0, 0); // returns once the nested loop has seen the send through
    worker.join();
    EXPECT_EQ(handled_in_nested.load(), 1);
}

// Two threads sending to each other: each one's wait processes the other's send.
TEST_F(ThreadMessages, MutualSendsDoNotDeadlock) {
    std::promise<HWND> worker_window;
    std::atomic<bool> stop{false};
    log.on(WM_USER + 2, [&](HWND, UINT, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        return LRESULT(w) * 2; // owner side: answers the worker's callback
    });
    log.on(WM_USER + 3, [&](HWND, UINT, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        // Worker side: asks the owner (who is blocked sending to us) before answering.
        return SendMessageW(hwnd, WM_USER + 2, w, 0) + 1;
    });
    std::thread worker([&] {
        HWND mine = make_top(WS_POPUP);
        worker_window.set_value(mine);
        MSG msg;
        while (!stop) {
            // The 50 ms timeout lets the loop notice stop even when no message arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        // Destroyed here because only a window's own thread may destroy it; IsWindow(other) below
        // checks that it is gone.
        DestroyWindow(mine);
    });
    HWND other = worker_window.get_future().get();
    // Each round the owner blocks sending WM_USER + 3. The worker's handler sends WM_USER + 2
    // back, the blocked owner runs it for 2i, and the worker adds 1; for i = 3 that gives 7.
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(SendMessageW(other, WM_USER + 3, WPARAM(i), 0), LRESULT(2 * i + 1));
    stop = true;
    worker.join();
    EXPECT_FALSE(IsWindow(other));
}

TEST_F(ThreadMessages, ReplyMessageReleasesTheSenderEarly) {
    std::atomic<bool> replied{false};
    std::atomic<bool> sender_back{false};
    log.on(WM_USER, [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The sender gets 5 now, and the later return of 9 goes nowhere. sender_back is set only
        // after SendMessageW returns, so without the early reply the two threads would wait on
        // each other.
        ReplyMessage(5);
        replied = true;
        while (!sender_back)
            std::this_thread::yield(); // the sender is free although we still run
        return 9;
    });
    std::thread worker([&] {
        EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 5);
        sender_back = true;
        PostThreadMessageW(owner_thread, WM_DONE, 0, 0);
    });
    loop_until_done();
    worker.join();
    EXPECT_TRUE(replied.load());
}

// A window whose thread ends goes with it, and a send waiting for it comes back with 0.
TEST_F(ThreadMessages, SendToAThreadThatEndsReturnsZero) {
    std::promise<HWND> made;
    std::promise<void> may_end;
    std::thread worker([&] {
        made.set_value(make_top(WS_POPUP));
        // The worker never pumps, so the send below can only finish when this thread ends.
        may_end.get_future().wait();
        // ends without ever pumping
    });
    HWND theirs = made.get_future().get();
    std::thread ender([&] {
        // The delay gives the owner time to enter SendMessageW before the worker may end.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        may_end.set_value();
    });
    // Returns 0 once the worker's thread ends and takes its window; the arguments 1 and 2 never
    // reach a procedure.
    EXPECT_EQ(SendMessageW(theirs, WM_USER, 1, 2), 0);
    worker.join();
    ender.join();
    EXPECT_FALSE(IsWindow(theirs));
    EXPECT_FALSE(PostMessageW(theirs, WM_USER, 0, 0));
}

TEST_F(ThreadMessages, WindowCallsFromAnotherThread) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1234);
    SetWindowTextW(hwnd, u"IPC");
    std::thread worker([&] {
        // Reading a window's data does not need its thread.
        EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 1234);
        EXPECT_EQ(fk::window::window_text(hwnd), u"IPC");
        EXPECT_EQ(GetWindowThreadProcessId(hwnd, nullptr), owner_thread);
        EXPECT_FALSE(DestroyWindow(hwnd)); // only the owner destroys
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        // SetFocus on a window of another thread gives null; InvalidateRect's result goes
        // unchecked, and only the window surviving is asserted.
        EXPECT_EQ(SetFocus(hwnd), nullptr);
        InvalidateRect(hwnd, nullptr, TRUE);
    });
    worker.join();
    EXPECT_TRUE(IsWindow(hwnd));
}

} // namespace
