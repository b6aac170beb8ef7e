#pragma once

// What libformkit-app keeps behind the public API's handles.

#include "formkit/Form.h"
#include "formkit/Result.h"
#include "formkit/Value.h"
#include "platform/automation/Variant.h"
#include "platform/core/Result.h"
#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/Form.h"

#include <memory>
#include <string>
#include <vector>

namespace fk::host {
class ShowInput;
class ShowWindow;
} // namespace fk::host

namespace formkit::detail {

// One form of the application, with the real window that shows it (when shown in one).
struct FormState {
    FormState();
    ~FormState();

    std::unique_ptr<fk::vb::Form> form;
    std::unique_ptr<fk::host::ShowInput> input; // declared before the window, which refers to it
    std::unique_ptr<fk::host::ShowWindow> window;

    // The control, when the form still holds it (or it is the form).
    fk::vb::Control* find(void* control) const;
    // Presents the form's part of the desktop in its window; false once the window was closed.
    bool present();
};

struct EventState {
    fk::vb::EventCall& call;
    std::string name;
};

// The forms that run() presents.
std::vector<std::weak_ptr<FormState>>& live_forms();

Error to_error(const fk::core::Error& error);
Error make_error(std::uint32_t code, std::string description);
fk::com::Variant to_variant(const Value& value);
// Empty, Boolean, the integers, the floating types, currency, dates (as regional text) and strings;
// an object is a type mismatch.
Result<Value> from_variant(const fk::com::Variant& variant);

} // namespace formkit::detail
