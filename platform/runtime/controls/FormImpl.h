#pragma once

// The form's private state: what it remembers of a loaded file, and loading and saving blocks.

#include "platform/automation/FormText.h"
#include "platform/automation/PropertyBag.h"
#include "platform/runtime/controls/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace fk::vb {

class Form;

// Runs a shown form modally; set by the modal-form support when the window layer is linked.
using ModalRunner = core::Status (*)(Form& form, std::shared_ptr<void>& slot);
ModalRunner& modal_runner();

struct FormImpl {
    struct Loaded {
        std::vector<com::FormProperty> properties;           // the block's keys as read
        com::PropertyBag bag;                                // the control's own keys as read
        std::vector<com::FormProperty> container_after_load; // the container keys once loaded
    };
    std::vector<std::pair<const Control*, Loaded>> loaded;
    std::shared_ptr<void> modal; // the open modal window, while the form runs modally
    std::string file_name;             // the file being loaded, named in errors and warnings
    std::vector<std::string> warnings; // what loading noticed without refusing the file

    Loaded* find(const Control* c) {
        for (auto& [control, data] : loaded)
            if (control == c) return &data;
        return nullptr;
    }
    void forget(const Control* c);

    // A control by built-in class name or ProgID.
    static core::Result<std::unique_ptr<Control>> create_control(core::StringView class_name,
                                                                 core::String name);
    core::Status apply_container_keys(Control& control, const com::FormBlock& block);
    // Reads the control's own keys of the block; unknown keys are warnings and stay in the bag.
    core::Status read_own_keys(Control& control, const com::FormBlock& block);
    core::Status load_children(Form& form, Control& parent, const com::FormBlock& block);
    // An error at a place of the file being loaded: "file:line:column: what: description".
    core::Error error_at(int line, int column, const std::u16string& what, const core::Error& error) const;
    com::FormBlock block_of(Control& control, bool is_form, core::Status& status);
};

} // namespace fk::vb
