// The capture component's threads: frames from the frame thread, the status callback on it, and
// disconnecting or destroying while both run.

#include "platform/capture/CaptureWindow.h"
#include "platform/capture/tests/CaptureTestSupport.h"

#include <atomic>
#include <future>

namespace fk::capture::testing {
namespace {

std::atomic<int> g_callbacks{0};
std::atomic<LRESULT> g_user_data_seen{0};
std::atomic<int> g_status_answers{0};

// A status callback that asks the window for its user data and its status from the frame thread,
// and takes its time, as a host's callback may.
LRESULT busy_status(HWND window, int, const char*) {
    ++g_callbacks;
    g_user_data_seen = SendMessageW(window, WM_CAP_GET_USER_DATA, 0, 0);
    CAPSTATUS status;
    if (SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status))) ++g_status_answers;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return TRUE;
}

TEST_F(CaptureTest, DisconnectWhileFramesArriveAndTheCallbackSendsNeverDeadlocks) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_USER_DATA, 0, 0x5150));
    g_callbacks = 0;
    for (int round = 0; round < 15; ++round) {
        ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
        ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_CALLBACK_STATUS, 0, LPARAM(&busy_status)));
        ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEWRATE, 1, 0));
        ASSERT_TRUE(SendMessageW(window, round % 2 ? WM_CAP_SET_OVERLAY : WM_CAP_SET_PREVIEW, TRUE, 0));
        pump_for(round % 3 * 10);
        // The frame thread is in the callback (start or stop notice) or taking frames.
        ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_DISCONNECT, 0, 0));
    }
    EXPECT_GE(g_callbacks.load(), 15);
    EXPECT_EQ(g_user_data_seen.load(), 0x5150);
}

TEST_F(CaptureTest, UserDataIsAnsweredWithoutTheWindowsThread) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_USER_DATA, 0, 0x77));
    // This thread pumps nothing while the other one asks: only an answer on the asking thread
    // lets it finish.
    auto answer = std::async(std::launch::async, [window] { return SendMessageW(window, WM_CAP_GET_USER_DATA, 0, 0); });
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(answer.get(), 0x77);
}

TEST_F(CaptureTest, SubscribersGetFramesOnTheFrameThreadUntilTheyLeave) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    auto state = CaptureWindow::from(window);
    std::atomic<int> frames{0};
    std::atomic<bool> on_window_thread{false};
    DWORD const window_thread = GetCurrentThreadId();
    int const id = state->subscribe_frames([&](const std::shared_ptr<const Frame>& frame) {
        if (GetCurrentThreadId() == window_thread) on_window_thread = true;
        if (frame->width == 320) ++frames;
    });
    ASSERT_NE(id, 0);
    ASSERT_TRUE(pump_until([&] { return frames.load() >= 3; }));
    CAPSTATUS status;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    EXPECT_FALSE(status.fLiveWindow);
    EXPECT_EQ(status.wNumVideoAllocated, 4u); // the stream runs for the subscriber alone
    state->unsubscribe_frames(id);
    int const after = frames.load();
    pump_for(100);
    EXPECT_EQ(frames.load(), after);
    EXPECT_FALSE(on_window_thread.load());
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    EXPECT_EQ(status.wNumVideoAllocated, 0u);
}

TEST_F(CaptureTest, DestroyingThePreviewingWindowStopsItsThreads) {
    for (int round = 0; round < 5; ++round) {
        HWND window = make_capture_window();
        ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
        ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_CALLBACK_STATUS, 0, LPARAM(&busy_status)));
        auto state = CaptureWindow::from(window);
        std::atomic<bool> destroyed{false};
        std::atomic<bool> frame_after_destroy{false};
        state->subscribe_frames([&](const std::shared_ptr<const Frame>&) {
            if (destroyed) frame_after_destroy = true;
        });
        ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0));
        pump_for(20);
        destroy_windows();
        destroyed = true;
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(CaptureWindow::from(window), nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(frame_after_destroy.load());
        EXPECT_EQ(SendMessageW(window, WM_CAP_GET_USER_DATA, 0, 0), 0);
    }
}

} // namespace
} // namespace fk::capture::testing
