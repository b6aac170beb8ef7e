#pragma once

// A form listener that writes every event as one line ("Text1.KeyPress(97)") for order tests.

#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/Form.h"

#include <functional>
#include <string>
#include <vector>

namespace fk::vb::testing {

// One event as a line: "Text1.KeyPress(97)", the arguments as text ("?" for one that has none).
inline std::string event_line(core::StringView source, const EventCall& call) {
    std::string line = core::to_utf8(source) + "." + core::to_utf8(call.name);
    if (!call.args.empty()) {
        line += "(";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            if (i) line += ",";
            line += core::to_utf8(call.args[i].to_string().value_or(u"?"));
        }
        line += ")";
    }
    return line;
}

class Recorder : public FormListener {
public:
    std::vector<std::string> lines;
    std::vector<std::string> changed_keys;
    // Runs after an event is recorded; may change by-reference arguments.
    std::function<void(Control&, EventCall&)> on_event;

    void control_event(Control& source, EventCall& call) override {
        lines.push_back(event_line(source.display_name(), call));
        if (on_event) on_event(source, call);
    }
    void property_changed(Control& source, core::StringView key) override {
        changed_keys.push_back(core::to_utf8(source.name()) + "." + core::to_utf8(key));
    }
    // The lines recorded so far, then forgets them.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

} // namespace fk::vb::testing
