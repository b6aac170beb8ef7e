#pragma once

// Shared by the capture component's tests: a home of each test's own (registry, mapped drives),
// a device provider without devices unless a test adds replayed ones, a parent window, message
// pumping, and reading images back with Python's PIL.

#include "platform/automation/Registry.h"
#include "platform/capture/V4l2Device.h"
#include "platform/capture/Vfw.h"
#include "platform/core/String.h"
#include "platform/window/WinUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fk::capture::testing {

using namespace fk::win;

// A provider listing the given devices only (none by default), so no camera of the machine
// running the tests takes a driver number.
class FakeProvider : public V4l2DeviceProvider {
public:
    using Opener = std::function<core::Result<std::unique_ptr<V4l2Device>>()>;
    void add(std::string path, Opener opener) { m_nodes.emplace_back(std::move(path), std::move(opener)); }
    std::vector<std::string> nodes() override {
        std::vector<std::string> paths;
        for (auto& [path, opener] : m_nodes)
            paths.push_back(path);
        return paths;
    }
    core::Result<std::unique_ptr<V4l2Device>> open(const std::string& path) override {
        for (auto& [p, opener] : m_nodes)
            if (p == path) return opener();
        return core::Error::from(core::E_FAIL, u"no such node");
    }

private:
    std::vector<std::pair<std::string, Opener>> m_nodes;
};

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* home = std::getenv("FORMKIT_HOME")) m_previous_home = home;
        auto const* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = std::filesystem::temp_directory_path() /
                 ("fk_capture_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home / "drive_c");
        ::setenv("FORMKIT_HOME", m_home.c_str(), 1);
        m_previous_provider = install_v4l2_devices(&provider);
    }
    void TearDown() override {
        destroy_windows();
        install_v4l2_devices(m_previous_provider);
        if (m_previous_home) ::setenv("FORMKIT_HOME", m_previous_home->c_str(), 1);
        std::filesystem::remove_all(m_home);
    }

    // Lists the drivers in the registry, as an administrator would.
    void configure_drivers(const std::vector<std::u16string>& entries) {
        auto registry = com::Registry::process_registry();
        ASSERT_TRUE(registry);
        ASSERT_TRUE(registry.value()->create_key(u"System\\Capture Drivers"));
        for (std::size_t i = 0; i < entries.size(); ++i)
            ASSERT_TRUE(registry.value()->set_value(u"System\\Capture Drivers",
                                                    core::from_utf8("Driver" + std::to_string(i)), entries[i]));
    }

    // A visible top-level window holding a capture window of the given size at (0, 0).
    HWND make_capture_window(int width = 320, int height = 240) {
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc;
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = u"FkCaptureTestParent";
            RegisterClassW(&wc);
            registered = true;
        }
        m_parent = CreateWindowExW(0, u"FkCaptureTestParent", u"", WS_POPUP | WS_VISIBLE, 10, 10, width, height,
                                   nullptr, nullptr, nullptr, nullptr);
        HWND capture = capCreateCaptureWindowA("", WS_CHILD | WS_VISIBLE, 0, 0, width, height, m_parent, 1);
        return capture;
    }
    void destroy_windows() {
        if (m_parent && IsWindow(m_parent)) DestroyWindow(m_parent);
        m_parent = nullptr;
    }

    std::string path_in_home(const std::string& name) const { return (m_home / name).string(); }

    FakeProvider provider;
    std::filesystem::path m_home;
    HWND m_parent = nullptr;

private:
    std::optional<std::string> m_previous_home;
    V4l2DeviceProvider* m_previous_provider = nullptr;
};

// Pumps this thread's messages until `done` or the time is up.
inline bool pump_until(const std::function<bool()>& done, int timeout_ms = 5000) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void pump_for(int ms) {
    pump_until([] { return false; }, ms);
}

// Runs a Python snippet with the file's path as argv[1] and returns what it printed.
inline std::string python(const std::string& snippet, const std::string& path) {
    std::string const command = "/usr/bin/python3 -c \"" + snippet + "\" '" + path + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

} // namespace fk::capture::testing
