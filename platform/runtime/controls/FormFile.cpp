// Loading and saving form files: the container keys of each control, its property bag, and the
// nesting of containers. A loaded form remembers each block as it was read, so that saving it
// unchanged writes the same keys in the same order with the same spelling.

#include "platform/automation/FormText.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/PropertyBag.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/FormImpl.h"
#include "platform/runtime/controls/RuntimeError.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace fk::vb {

namespace {

using com::FormProperty;
using com::FormValue;

// The keys the form applies to a control itself rather than passing to the control's property bag.
// Matching ignores ASCII case, so "left" in a file counts as Left.
constexpr std::array<std::u16string_view, 8> kContainerKeys{
    u"Left", u"Top", u"Width", u"Height", u"TabIndex", u"Visible", u"CausesValidation", u"Index"};

bool is_container_key(std::u16string_view key) {
    for (auto k : kContainerKeys)
        if (core::equals_ignoring_ascii_case(k, key)) return true;
    return false;
}

// True becomes -1 and False 0. A Decimal is truncated toward zero by the int32 conversion, so
// 120.7 gives 120. Any other kind of value is a type mismatch.
core::Result<std::int32_t> integer_of(const FormProperty& p) {
    if (p.value.kind == FormValue::Kind::Integer) return p.value.integer;
    if (p.value.kind == FormValue::Kind::Boolean) return p.value.boolean ? -1 : 0;
    if (p.value.kind == FormValue::Kind::Decimal) return std::int32_t(p.value.decimal);
    return runtime_error(ErrNumber::TypeMismatch);
}

// Any nonzero integer counts as True, so Visible = 2 reads as True. Unlike integer_of, a Decimal
// is refused here.
core::Result<bool> boolean_of(const FormProperty& p) {
    if (p.value.kind == FormValue::Kind::Boolean) return p.value.boolean;
    if (p.value.kind == FormValue::Kind::Integer) return p.value.integer != 0;
    return runtime_error(ErrNumber::TypeMismatch);
}

// The container keys of a control as they stand now, all of them.
std::vector<FormProperty> container_properties(const Control& c, bool with_position) {
    // With with_position false (the form's own block) only Width and Height are produced. Index is
    // added only for a control-array member, whose index is 0 or more.
    std::vector<FormProperty> out;
    if (with_position) {
        out.push_back({u"Left", FormValue::from_integer(c.left())});
        out.push_back({u"Top", FormValue::from_integer(c.top())});
    }
    out.push_back({u"Width", FormValue::from_integer(c.width())});
    out.push_back({u"Height", FormValue::from_integer(c.height())});
    if (with_position) {
        out.push_back({u"TabIndex", FormValue::from_integer(c.tab_index())});
        out.push_back({u"Visible", FormValue::from_boolean(c.visible())});
        out.push_back({u"CausesValidation", FormValue::from_boolean(c.causes_validation())});
        if (c.index() >= 0) out.push_back({u"Index", FormValue::from_integer(c.index())});
    }
    return out;
}

const FormProperty* find_key(const std::vector<FormProperty>& list, std::u16string_view key) {
    for (const auto& p : list)
        if (core::equals_ignoring_ascii_case(p.key, key)) return &p;
    return nullptr;
}

// Which container keys a save writes: those the file had or that changed since loading; for a
// control placed since, its position and size, and the others where they differ from the default.
std::vector<FormProperty> chosen_container_keys(const Control& c, const FormImpl::Loaded* loaded,
                                                bool is_form) {
    // For a loaded control a key is written when the file had it, when the load left no value for
    // it, or when its value now differs from the one after loading. For example, a file without
    // TabIndex whose control got TabIndex 3 from load order writes nothing while it stays 3, and
    // writes it once it becomes 5.
    auto now = container_properties(c, !is_form);
    std::vector<FormProperty> out;
    for (auto& p : now) {
        if (loaded) {
            const FormProperty* before = find_key(loaded->container_after_load, p.key);
            if (find_key(loaded->properties, p.key) || !before || !(before->value == p.value))
                out.push_back(p);
            continue;
        }
        // For a control placed since loading, Visible and CausesValidation are left out while
        // True. Every other key of container_properties is always written.
        bool defaulted = (p.key == u"Visible" || p.key == u"CausesValidation") && p.value.boolean;
        if (!defaulted) out.push_back(p);
    }
    return out;
}

// The keys of a block: the file's order (and spelling, where the value is unchanged) first, then
// the keys the file did not have, in the order the control gave them.
std::vector<FormProperty> ordered(std::vector<FormProperty> current, const FormImpl::Loaded* loaded) {
    if (!loaded) return current;
    std::vector<FormProperty> out;
    for (const auto& original : loaded->properties) {
        auto it = std::find_if(current.begin(), current.end(), [&](const FormProperty& p) {
            return core::equals_ignoring_ascii_case(p.key, original.key);
        });
        if (it == current.end()) continue;
        // The file's entry is kept when the value is equal, which keeps its spelling. The matched
        // key is erased, so a second copy of that key in the file finds nothing and is dropped.
        out.push_back(it->value == original.value ? original : *it);
        current.erase(it);
    }
    // Keys the file did not have follow, in the order the control gave them.
    out.insert(out.end(), current.begin(), current.end());
    return out;
}

constexpr std::array<std::u16string_view, 8> kBuiltInWidgets{
    u"TextBox", u"Label", u"CommandButton", u"CheckBox", u"ComboBox", u"PictureBox", u"Line", u"Shape"};

// The classes a form file may name: `Form` for the outermost block; inside it a built-in widget
// or a ProgID the registry knows. Asked while parsing, so that an unknown class is reported at
// its line and column.
bool is_loadable_class(std::u16string_view class_name, int depth) {
    // Only the outermost block may be a Form, and a Form is not accepted below it. The registry is
    // asked only for names that are not built-in widgets.
    if (depth == 0) return core::equals_ignoring_ascii_case(class_name, u"Form");
    for (auto widget : kBuiltInWidgets)
        if (core::equals_ignoring_ascii_case(class_name, widget)) return true;
    return bool(com::ModuleLoader::instance().clsid_from_progid(class_name));
}

} // namespace

// An error with an empty description takes the generic text of its code. The result reads like
// "Form1.frm:12:5: Text1.Width: description".
core::Error FormImpl::error_at(int line, int column, const std::u16string& what,
                               const core::Error& error) const {
    std::u16string description = error.description;
    if (description.empty()) description = core::describe(error.code);
    return core::Error{error.code, core::from_utf8(file_name + ":" + std::to_string(line) + ":" +
                                                   std::to_string(column) + ": ") +
                                       what + u": " + description};
}

core::Status FormImpl::apply_container_keys(Control& control, const com::FormBlock& block) {
    // Starts from the current geometry, so any key the block lacks keeps its present value.
    int left = control.left(), top = control.top(), width = control.width(), height = control.height();
    auto wrong = [&](const FormProperty& p, const core::Error& e) {
        return error_at(p.line, p.column, block.name + u"." + p.key, e);
    };
    // Remembers which key set each of Left, Top, Width and Height, so a failing move can be blamed
    // on a key.
    const FormProperty* geometry[4] = {};
    for (const auto& p : block.properties) {
        if (!is_container_key(p.key)) continue;
        auto is = [&](std::u16string_view k) { return core::equals_ignoring_ascii_case(p.key, k); };
        core::Status status;
        // On failure the lambda leaves out unchanged and records the error in status.
        auto integer = [&](int& out) {
            auto v = integer_of(p);
            if (v) out = *v;
            else status = v.release_error();
        };
        if (is(u"Left")) {
            integer(left);
            geometry[0] = &p;
        } else if (is(u"Top")) {
            integer(top);
            geometry[1] = &p;
        } else if (is(u"Width")) {
            integer(width);
            geometry[2] = &p;
        } else if (is(u"Height")) {
            integer(height);
            geometry[3] = &p;
        } else if (is(u"TabIndex")) {
            int tab = 0;
            integer(tab);
            if (status) control.set_tab_index(tab);
        } else if (is(u"Visible")) {
            auto v = boolean_of(p);
            status = v ? control.set_visible(*v) : core::Status(v.release_error());
        } else if (is(u"CausesValidation")) {
            auto v = boolean_of(p);
            if (v) control.set_causes_validation(*v);
            else status = v.release_error();
        } else if (is(u"Index")) {
            int index = 0;
            integer(index);
            // A negative Index is refused, because index -1 means the control is not in an array.
            if (status && index < 0) status = runtime_error(ErrNumber::InvalidPropertyValue);
            if (status) control.set_index(index);
        }
        // The first bad key stops the load, and the error is reported at that key's line and
        // column.
        if (!status) return wrong(p, status.error());
    }
    // The geometry is applied by one move after the loop, so the order of the position keys in the
    // file does not change the result.
    auto moved = control.move(left, top, width, height);
    if (moved) return {};
    // Name the size key that is out of range, else the first geometry key the block has.
    const FormProperty* blamed = nullptr;
    // With Width 0 that is out of range, Width is blamed. When both sizes are valid and the move
    // still fails, the first present key among Left, Top, Width and Height is blamed. When the
    // block has none of them, the block itself is blamed.
    if (geometry[2] && !Control::is_valid_width(width)) blamed = geometry[2];
    if (!blamed && geometry[3] && !Control::is_valid_height(height)) blamed = geometry[3];
    for (const FormProperty* p : geometry)
        if (!blamed && p) blamed = p;
    if (blamed) return wrong(*blamed, moved.error());
    return error_at(block.line, block.column, block.name, moved.error());
}

core::Status FormImpl::read_own_keys(Control& control, const com::FormBlock& block) {
    std::vector<FormProperty> own;
    for (const auto& p : block.properties)
        if (!is_container_key(p.key)) own.push_back(p);
    auto bag = com::PropertyBag::from_form(own);
    // When the bag cannot be built, it is blamed on the group key whose name appears in the
    // error's description, else on the block.
    if (!bag) {
        // A font group that cannot be read: its own key names it.
        for (const auto& p : own)
            if (p.value.kind == FormValue::Kind::Group && bag.error().description.find(p.key) != std::u16string::npos)
                return error_at(p.line, p.column, block.name + u"." + p.key, bag.error());
        return error_at(block.line, block.column, block.name, bag.error());
    }
    auto read = control.read_properties(*bag);
    auto was_read = [&](const FormProperty& p) {
        for (const auto& read : bag->reads())
            if (core::equals_ignoring_ascii_case(read.key, p.key)) return true;
        return false;
    };
    // The error goes to the latest key of the block that the control read before failing, or to
    // the block when it read none.
    if (!read) {
        // The control stopped at the last of the block's keys that it read.
        const auto& reads = bag->reads();
        for (auto it = reads.rbegin(); it != reads.rend(); ++it)
            for (const auto& p : own)
                if (core::equals_ignoring_ascii_case(it->key, p.key))
                    return error_at(p.line, p.column, block.name + u"." + p.key, read.error());
        return error_at(block.line, block.column, block.name, read.error());
    }
    // Keys the control never read stay in the bag, which is kept below, so they are written back
    // on saving.
    for (const auto& p : own)
        if (!was_read(p))
            warnings.push_back(file_name + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
                               ": warning: " + core::to_utf8(block.name) + " (" + core::to_utf8(block.class_name) +
                               ") has no property '" + core::to_utf8(p.key) +
                               "'; it is kept and written back on saving");
    // Records the block as read, the bag with its unread keys, and the container keys after
    // loading. The chosen_container_keys and ordered functions compare against these when saving.
    loaded.push_back({&control, Loaded{block.properties, bag.release_value(),
                                       container_properties(control, control.kind() != ControlKind::Form)}});
    return {};
}

core::Status FormImpl::load_children(Form& form, Control& parent, const com::FormBlock& block) {
    for (const auto& child_block : block.children) {
        if (!parent.is_container())
            return error_at(child_block.line, child_block.column, child_block.name,
                            core::Error{com::FORM_E_INVALIDFORMAT, u"'" + parent.name() + u"' (" +
                                                                       parent.class_name() +
                                                                       u") cannot hold controls"});
        auto made = create_control(child_block.class_name, child_block.name);
        if (!made) return error_at(child_block.line, child_block.column, child_block.name, made.error());
        // The default TabIndex is the number of controls recorded so far, form included. The first
        // child of the form therefore gets 1, and a file without TabIndex keys gets load order.
        made.value()->set_tab_index(int(loaded.size()));
        Control& control = form.adopt_into(parent, made.release_value());
        // Container keys are applied before the name check, because Index decides whether two
        // equal names clash.
        FK_TRY(apply_container_keys(control, child_block));
        // One name, one control; only the members of a control array, each with its own Index,
        // share a name.
        for (const auto& [other, data] : loaded) {
            // Two controls may share a name only when both have an Index and the values differ.
            // Option1(0) beside Option1(1) is accepted. A second Option1(0) fails as a duplicate
            // member, and Option1 beside Option1(0) fails as a duplicate name.
            if (other == &form || !core::equals_ignoring_ascii_case(other->name(), control.name())) continue;
            bool const distinct_members = other->index() >= 0 && control.index() >= 0 &&
                                          other->index() != control.index();
            if (!distinct_members)
                return error_at(child_block.line, child_block.column, child_block.name,
                                core::Error{com::FORM_E_INVALIDFORMAT,
                                            control.index() >= 0 && other->index() >= 0
                                                ? u"a control array member with this Index is already on the form"
                                                : u"a control of this name is already on the form"});
        }
        // Own keys are read before the children, so the loaded list, and the default TabIndex
        // values, follow depth-first document order.
        FK_TRY(read_own_keys(control, child_block));
        FK_TRY(load_children(form, control, child_block));
    }
    return {};
}

com::FormBlock FormImpl::block_of(Control& control, bool is_form, core::Status& status) {
    com::FormBlock block{control.class_name(), control.name(), {}, {}};
    const Loaded* before = find(&control);
    // A loaded control writes into a copy of its loaded bag, so unknown keys read from the file
    // survive. A new control starts from an empty bag.
    com::PropertyBag bag = before ? before->bag : com::PropertyBag{};
    // Only the first write failure is kept. The rest of the tree is still built, and the callers
    // then discard the block.
    if (auto written = control.write_properties(bag); !written && status) status = written;
    auto current = chosen_container_keys(control, before, is_form);
    auto own = bag.to_form();
    // The form's own keys come before its Width and Height, while a control's come after its
    // container keys. For a loaded block, ordered() then restores the file's order.
    if (is_form)
        current.insert(current.begin(), own.begin(), own.end());
    else
        current.insert(current.end(), own.begin(), own.end());
    block.properties = ordered(std::move(current), before);
    for (Control* child : control.children())
        block.children.push_back(block_of(*child, false, status));
    return block;
}

core::Result<std::unique_ptr<Form>> Form::load_text(std::string_view text, std::u16string_view file_name) {
    com::FormText::Options options;
    options.file_name = core::to_utf8(file_name);
    // The resolver lets the parser report an unknown class at its own line and column.
    options.resolver = is_loadable_class;
    auto root = FK_TRY(com::FormText::parse(text, options));
    auto form = FK_TRY(Form::create(root.name));
    FormImpl& impl = *form->m_impl;
    impl.file_name = options.file_name;
    FK_TRY(impl.apply_container_keys(*form, root));
    FK_TRY(impl.read_own_keys(*form, root));
    FK_TRY(impl.load_children(*form, *form, root));
    // Changes marked while the properties were applied are cleared, so a freshly loaded form
    // reports no change.
    form->m_changed = false;
    return form;
}

const std::vector<std::string>& Form::load_warnings() const {
    return m_impl->warnings;
}

core::Result<std::unique_ptr<Form>> Form::load_file(const std::filesystem::path& path) {
    std::string text;
    {
        std::error_code ec;
        // A directory is refused with a path access error rather than being passed to fopen.
        if (std::filesystem::is_directory(path, ec))
            return core::Error{core::control_error(75),
                               u"Path/File access error: " + core::from_utf8(path.string()) + u" is a directory"};
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return core::Error{core::control_error(53), u"File not found: " + core::from_utf8(path.string())};
        char buffer[8192];
        std::size_t n;
        // The file is read in 8 KB chunks until fread returns 0. ferror tells a read failure from
        // end of file, and the file is closed in both cases.
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        bool const failed = std::ferror(f) != 0;
        std::fclose(f);
        if (failed)
            return core::Error{core::control_error(57), u"Device I/O error: " + core::from_utf8(path.string())};
    }
    // The path given here is the file name that load errors and warnings show.
    return load_text(text, core::from_utf8(path.string()));
}

core::Result<std::string> Form::save_text() {
    core::Status status;
    // save_text leaves the changed flag as it is. Only a successful save_file clears it.
    auto block = m_impl->block_of(*this, true, status);
    if (!status) return status.release_error();
    return com::FormText::write(block);
}

core::Status Form::save_file(const std::filesystem::path& path) {
    core::Status status;
    auto block = m_impl->block_of(*this, true, status);
    if (!status) return status;
    // The changed flag is cleared only after the file was written, so a failed write leaves the
    // form marked changed.
    FK_TRY(com::FormText::save(path, block));
    m_changed = false;
    return {};
}

} // namespace fk::vb
