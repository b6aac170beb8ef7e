/*
 * Provides the container half of the framework tests. RecordingHost answers a control's site
 * questions from fixed fields: parent window, position, display name, user mode and activation. It
 * appends every notification it receives to public vectors that tests read afterwards. EventSink
 * does the same for events arriving through a connection point, and both can set the by-reference
 * CancelDisplay argument of the Error event. make_parent supplies a parent window, and pixels_of
 * reads colours back from a screenshot file through a Python process.
 */
#pragma once

// The container side in the framework's tests: a site host that answers for one control in a parent
// window and records what the control tells it, and a plain event sink for connection-point tests.

#include "platform/automation/ComObject.h"
#include "platform/automation/StdFont.h"
#include "platform/framework/ContainerSite.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fk::framework::testing {

// A container's answers for one control, recording what the control tells it.
class RecordingHost final : public SiteHost {
public:
    RecordingHost(HWND parent, RECT position) : m_parent(parent), m_position(position) {}

    HWND parent_window() override { return m_parent; }
    RECT position() override { return m_position; }
    // Ambients not listed, ForeColor among them, answer DISP_E_MEMBERNOTFOUND. The font object is
    // created anew on every request.
    core::Result<com::Variant> ambient(DISPID id) override {
        switch (id) {
        case DISPID_AMBIENT_DISPLAYNAME:
            return com::Variant(display_name);
        case DISPID_AMBIENT_USERMODE:
            return com::Variant(user_mode);
        case DISPID_AMBIENT_BACKCOLOR:
            return com::Variant(std::uint32_t(0x00C0FFEE));
        case DISPID_AMBIENT_FONT:
            return com::Variant(
                com::ComPtr<com::IDispatch>(com::StdFont::create(com::FontDesc{u"Verdana", 9}).get()));
        default:
            return core::Error::from(core::DISP_E_MEMBERNOTFOUND);
        }
    }
    bool can_activate() override { return allow_activation; }
    void event_raised(std::u16string_view name, DISPID id, std::vector<com::Variant>& args) override {
        // Arguments are dereferenced and copied, so the record keeps each value as it was when the
        // event was raised, even if a by-reference argument changes later.
        std::vector<com::Variant> values;
        for (const auto& a : args)
            values.push_back(a.deref());
        events.push_back({std::u16string(name), id, std::move(values)});
        // The Error event carries seven arguments, the last being the by-reference CancelDisplay.
        // Setting it to true keeps the control's message box from appearing, as the ReportError
        // test checks.
        if (id == DISPID_ERROREVENT && cancel_display && args.size() == 7)
            (void)args[6].assign(com::Variant(true));
    }
    void property_changed(DISPID id) override { changes.push_back(id); }
    void focus_changed(bool got) override { focus_notices.push_back(got); }
    bool dialog_key(UINT virtual_key, bool shift) override {
        dialog_keys.push_back({virtual_key, shift});
        // Every dialog key is recorded and answered with true.
        return true;
    }
    // Grants whatever rectangle the control asks for and stores it, so later position() calls
    // report the new rectangle.
    RECT position_requested(const RECT& wanted) override {
        requested.push_back(wanted);
        m_position = wanted;
        return wanted;
    }

    struct Event {
        std::u16string name;
        DISPID id;
        std::vector<com::Variant> args;
    };
    bool allow_activation = true;
    bool cancel_display = false;
    std::u16string display_name = u"TestCtl1";
    bool user_mode = true;
    std::vector<Event> events;
    std::vector<DISPID> changes;
    std::vector<bool> focus_notices;
    std::vector<std::pair<UINT, bool>> dialog_keys; // virtual key, Shift held
    std::vector<RECT> requested;

private:
    HWND m_parent;
    RECT m_position;
};

struct RaisedEvent {
    DISPID id;
    std::vector<com::Variant> args; // values as the sink saw them
};

class EventSink final : public com::ComObject<EventSink, com::IDispatch> {
public:
    HRESULT GetIDsOfNames(std::span<const std::u16string>, DISPID*) override { return core::E_NOTIMPL; }
    HRESULT Invoke(DISPID id, com::WORD, com::DispParams& params, com::Variant*, com::ExcepInfo*) override {
        RaisedEvent e{id, {}};
        for (const auto& a : params.args)
            e.args.push_back(a.deref());
        events.push_back(std::move(e));
        // Follows the same CancelDisplay rule as RecordingHost. A failed assign is reported as
        // E_FAIL.
        if (id == DISPID_ERROREVENT && cancel_display && params.args.size() == 7)
            return params.args[6].assign(com::Variant(true)) ? core::S_OK : core::E_FAIL;
        return core::S_OK;
    }
    std::vector<RaisedEvent> events;
    bool cancel_display = false;
};

// A visible top-level window with a white background, the parent a test sites its control in.
inline win::HWND make_parent(const char16_t* class_name, int width, int height) {
    // Each class name is registered once per process. Later calls only create another window of
    // that class.
    static std::vector<std::u16string> registered;
    if (std::find(registered.begin(), registered.end(), class_name) == registered.end()) {
        win::WNDCLASSW wc;
        wc.lpfnWndProc = win::DefWindowProcW;
        wc.hbrBackground = win::CreateSolidBrush(win::RGB(255, 255, 255));
        wc.lpszClassName = class_name;
        win::RegisterClassW(&wc);
        registered.emplace_back(class_name);
    }
    return win::CreateWindowExW(0, class_name, u"", win::WS_POPUP | win::WS_VISIBLE, 0, 0, width, height,
                                nullptr, nullptr, nullptr, nullptr);
}

// "R G B" for each point, as Python's PIL decodes the PNG.
inline std::string pixels_of(const std::string& png, std::initializer_list<win::POINT> points) {
    // The script takes the PNG path followed by x y pairs. It prints the RGB components of all the
    // points on one line, separated by spaces, so two points give six numbers.
    std::string command = "/usr/bin/python3 -c \"from PIL import Image; import sys; "
                          "p = Image.open(sys.argv[1]).convert('RGB'); a = list(map(int, sys.argv[2:])); "
                          "print(*[c for i in range(0, len(a), 2) for c in p.getpixel((a[i], a[i+1]))])\" " +
                          png;
    for (auto p : points)
        command += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    std::string output;
    // stderr is merged into the output, so a Python failure ends up in the returned string and
    // shows in the test's failed comparison.
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    // Trailing newlines are stripped so the result compares directly with an expected string.
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

} // namespace fk::framework::testing
