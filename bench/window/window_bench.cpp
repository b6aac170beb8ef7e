// Costs of the window manager's basic operations: creating windows, posting and retrieving,
// sending on the own thread and to another thread.

#include "platform/window/WinUser.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

using namespace fk::win;

namespace {

// Answers WM_USER with wParam + 1, so a send with 1 returns 2; every other message goes to the
// default procedure.
LRESULT echo_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) return LRESULT(w) + 1;
    return DefWindowProcW(h, m, w, l);
}

const char16_t* bench_class() {
    // The static initializer registers the class once per process; the outcome is not checked.
    static bool registered = [] {
        WNDCLASSW wc;
        wc.lpfnWndProc = echo_proc;
        wc.lpszClassName = u"FkBenchEcho";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    return u"FkBenchEcho";
}

HWND make_window() {
    // A 10 × 10 popup with no parent, enough to receive messages.
    return CreateWindowExW(0, bench_class(), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void BM_CreateDestroyWindow(benchmark::State& state) {
    for (auto _ : state) {
        HWND hwnd = make_window();
        benchmark::DoNotOptimize(hwnd);
        DestroyWindow(hwnd);
    }
}
BENCHMARK(BM_CreateDestroyWindow);

void BM_PostAndDispatch(benchmark::State& state) {
    HWND hwnd = make_window();
    MSG msg;
    for (auto _ : state) {
        PostMessageW(hwnd, WM_USER, 1, 0);
        // A null window and a zero filter range take the next message of any kind for this thread,
        // which should be the one just posted.
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        DispatchMessageW(&msg);
    }
    DestroyWindow(hwnd);
}
BENCHMARK(BM_PostAndDispatch);

void BM_SendSameThread(benchmark::State& state) {
    HWND hwnd = make_window();
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessageW(hwnd, WM_USER, 1, 0));
    DestroyWindow(hwnd);
}
BENCHMARK(BM_SendSameThread);

// A round trip to a window whose thread waits in GetMessage.
void BM_SendCrossThread(benchmark::State& state) {
    // The worker thread publishes its thread id before the window, so once target is non-null the
    // main thread can also read owner.
    std::atomic<HWND> target{nullptr};
    std::atomic<DWORD> owner{0};
    std::thread thread([&] {
        HWND hwnd = make_window();
        owner = GetCurrentThreadId();
        target = hwnd;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0))
            DispatchMessageW(&msg);
        DestroyWindow(hwnd);
    });
    // Spins until the window exists, so that no message is sent to a null handle.
    while (!target)
        std::this_thread::yield();
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessageW(target, WM_USER, 1, 0));
    // WM_QUIT makes GetMessageW return 0, which ends the worker's loop and lets it destroy its own
    // window before join.
    PostThreadMessageW(owner, WM_QUIT, 0, 0);
    thread.join();
}
// Real time, because the handling happens on the other thread and the CPU time of the timed thread
// would not include it.
BENCHMARK(BM_SendCrossThread)->UseRealTime();

} // namespace
