// regctl describe PROGID: a Markdown reference of one control class, written from what the class
// says of itself. The class is created through the registry (its module opened with dlopen) and
// placed on a form as a designer places it; its type descriptions give the properties, methods,
// events and enumerations, and one read of an empty property bag gives the keys it persists, in
// its order, with the defaults it reads them with.

#include "tools/regctl/Describe.h"

#include "platform/automation/FormkitHome.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/PropertyBag.h"
#include "platform/automation/StdFont.h"
#include "platform/automation/TypeInfo.h"
#include "platform/core/String.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/UserControl.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace fk::regctl {

namespace {

using com::MemberDescription;
using com::MemberKind;
using com::TypeDesc;
using com::Variant;
using core::to_utf8;

std::string type_name(const TypeDesc& type) {
    if (!type.user_type.empty()) return to_utf8(type.user_type);
    switch (type.vt & com::VT_TYPEMASK) {
    case com::VT_I2:
        return "Integer";
    case com::VT_I4:
        return "Long";
    case com::VT_R4:
        return "Single";
    case com::VT_R8:
        return "Double";
    case com::VT_DATE:
        return "Date";
    case com::VT_BSTR:
        return "String";
    case com::VT_DISPATCH:
        return "Object";
    case com::VT_BOOL:
        return "Boolean";
    case com::VT_VARIANT:
        return "Variant";
    case com::VT_UNKNOWN:
        return "Unknown";
    case com::VT_UI1:
        return "Byte";
    case com::VT_UI4:
        return "Long (unsigned)";
    case com::VT_VOID:
        return "";
    default:
        return "type " + std::to_string(type.vt);
    }
}

std::string quoted(const std::u16string& text) {
    std::string out = "\"";
    for (char c : to_utf8(text)) {
        if (c == '"') out += "\"\"";
        else if (c == '|') out += "\\|";
        else out += c;
    }
    return out + "\"";
}

// A value as a form file writes it.
std::string value_text(const Variant& value) {
    const Variant& v = value.deref();
    char buffer[32];
    switch (v.value_type()) {
    case com::VT_EMPTY:
        return "Empty";
    case com::VT_BOOL:
        return v.boolean() ? "True" : "False";
    case com::VT_BSTR:
        return quoted(v.bstr());
    case com::VT_UI4:
        std::snprintf(buffer, sizeof buffer, "&H%08X&", unsigned(v.ui4()));
        return buffer;
    case com::VT_DISPATCH:
    case com::VT_UNKNOWN:
        if (auto font = com::StdFont::from(v.unknown())) {
            std::ostringstream out;
            out << "font " << to_utf8(font->desc().name) << " " << font->desc().size;
            return out.str();
        }
        return v.unknown() ? "an object" : "Nothing";
    default:
        if (auto text = v.to_string()) return to_utf8(*text);
        return "?";
    }
}

std::string parameter_text(const com::ParamDescription& p) {
    std::string out;
    if (p.optional == com::Optional::Yes) out += "Optional ";
    out += p.by_ref == com::ByRef::Yes ? "ByRef " : "ByVal ";
    out += to_utf8(p.name);
    std::string const type = type_name(p.type);
    if (!type.empty()) out += " As " + type;
    if (p.default_value) out += " = " + value_text(*p.default_value);
    return out;
}

std::string parameters_text(const std::vector<com::ParamDescription>& params) {
    std::string out;
    for (const auto& p : params) {
        if (!out.empty()) out += ", ";
        out += parameter_text(p);
    }
    return out.empty() ? "—" : out;
}

struct PropertyRow {
    std::string type;
    bool readable = false;
    bool writable = false;
    bool by_reference = false; // Set (putref)
    std::vector<com::ParamDescription> index;
};

} // namespace

core::Result<std::string> describe(std::u16string_view progid) {
    auto const clsid = com::ModuleLoader::instance().clsid_from_progid(progid);
    // Placed on a form, as a designer places it: the control is sited and initialised. A class the
    // registry does not know may still be one of the runtime's own controls (TextBox, Label...).
    auto form = FK_TRY(vb::Form::create(u"Describe"));
    auto placed = form->add(progid, u"Control1");
    if (!placed && !clsid)
        return core::Error{core::REGDB_E_CLASSNOTREG,
                           u"'" + std::u16string(progid) + u"' is not registered in the registry of $FORMKIT_HOME (" +
                               core::from_utf8(com::formkit_home().string()) +
                               u"); `./kit register` registers the kit's modules"};
    if (!placed) return placed.release_error();
    vb::Control* control = *placed;
    com::IDispatch* dispatch = control->dispatch();
    std::shared_ptr<const com::InterfaceDescription> methods;
    if (!dispatch || core::FAILED(dispatch->GetTypeInfo(&methods)) || !methods)
        return core::Error{core::E_NOINTERFACE, u"the class describes no dispatch interface"};
    std::shared_ptr<const com::InterfaceDescription> events;
    std::shared_ptr<const com::TypeLibrary> library;
    std::u16string class_name = std::u16string(progid);
    if (auto* activex = dynamic_cast<vb::ActiveXControl*>(control); activex && activex->user_control()) {
        events = activex->user_control()->events_description();
        library = activex->user_control()->type_library();
        class_name = activex->user_control()->class_info().class_name;
    } else if (const auto* table = control->own_table()) {
        events = table->events_description();
    }
    com::PropertyBag empty;
    FK_TRY(control->read_properties(empty));

    std::ostringstream out;
    if (clsid) out << "# " << to_utf8(class_name) << " (`" << to_utf8(progid) << "`)\n\n";
    else out << "# " << to_utf8(progid) << "\n\n";
    out
        << "<!-- Generated by `regctl describe " << to_utf8(progid)
        << "` from the class's own descriptions; `./kit docs` writes it again. Do not edit. -->\n\n"
        << (clsid ? "Class id `" + clsid->to_utf8() + "`; d" : std::string("A control of the runtime; d"))
        << "ispatch interface `" << to_utf8(methods->name) << "`";
    if (events && !events->name.empty()) out << ", events `" << to_utf8(events->name) << "`";
    out << ".\n\n";
    if (!clsid)
        out << "On a form the container adds the keys `Left`, `Top`, `Width`, `Height`, `TabIndex`, "
               "`Visible`, `CausesValidation` and `Index` (see formhost.md).\n\n";

    // Properties: a get and a put of one name are one row.
    std::vector<std::u16string> order;
    std::map<std::u16string, PropertyRow> rows;
    for (const MemberDescription& m : methods->members) {
        if (m.kind == MemberKind::Method || m.hidden) continue;
        auto [it, added] = rows.try_emplace(m.name);
        if (added) order.push_back(m.name);
        PropertyRow& row = it->second;
        if (m.kind == MemberKind::PropertyGet) {
            row.readable = true;
            row.type = type_name(m.result);
            row.index = m.params;
        } else {
            row.writable = true;
            if (m.kind == MemberKind::PropertyPutRef) row.by_reference = true;
            if (!m.params.empty()) {
                if (row.type.empty()) row.type = type_name(m.params.back().type);
                if (row.index.empty()) row.index.assign(m.params.begin(), m.params.end() - 1);
            }
        }
    }
    auto persisted_key = [&](const std::u16string& name) -> const com::PropertyBag::Read* {
        for (const auto& read : empty.reads())
            if (com::names_equal(read.key, name)) return &read;
        return nullptr;
    };
    out << "## Properties\n\n| Property | Type | Access | Persisted as | Default |\n|---|---|---|---|---|\n";
    for (const auto& name : order) {
        const PropertyRow& row = rows[name];
        std::string access = row.readable && row.writable ? "read/write" : row.readable ? "read" : "write";
        if (row.by_reference) access += " (Set)";
        std::string shown = to_utf8(name);
        if (!row.index.empty()) shown += "(" + parameters_text(row.index) + ")";
        const auto* read = persisted_key(name);
        out << "| " << shown << " | " << row.type << " | " << access << " | "
            << (read ? "`" + to_utf8(read->key) + "`" : std::string("—")) << " | "
            << (read ? value_text(read->default_value) : std::string("—")) << " |\n";
    }

    out << "\n## Persisted keys\n\nIn the order the control reads them from its property bag (a form "
           "file block); a value equal to the default is not written.\n\n| Key | Default |\n|---|---|\n";
    for (const auto& read : empty.reads())
        out << "| `" << to_utf8(read.key) << "` | " << value_text(read.default_value) << " |\n";

    out << "\n## Methods\n\n";
    bool any_method = false;
    for (const MemberDescription& m : methods->members) {
        if (m.kind != MemberKind::Method || m.hidden) continue;
        if (!any_method) out << "| Method | Parameters | Returns |\n|---|---|---|\n";
        any_method = true;
        std::string const result = type_name(m.result);
        out << "| " << to_utf8(m.name) << " | " << parameters_text(m.params) << " | "
            << (result.empty() ? "—" : result) << " |\n";
    }
    if (!any_method) out << "None.\n";

    out << "\n## Events\n\n";
    if (events && !events->members.empty()) {
        out << "| Event | Arguments |\n|---|---|\n";
        for (const MemberDescription& m : events->members)
            out << "| " << to_utf8(m.name) << " | " << parameters_text(m.params) << " |\n";
    } else {
        out << "None.\n";
    }

    if (library && !library->enums.empty()) {
        out << "\n## Enumerations\n";
        for (const auto& e : library->enums) {
            out << "\n### " << to_utf8(e->name) << "\n\n| Value | Name |\n|---|---|\n";
            for (const auto& item : e->items)
                out << "| " << item.value << " | " << to_utf8(item.name) << " |\n";
        }
    }
    (void)form->unload();
    return out.str();
}

} // namespace fk::regctl
