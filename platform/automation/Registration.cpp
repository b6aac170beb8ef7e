/*
 * Writes, removes and lists the registry entries that let classes and type libraries of a shared
 * library be found, always through the process registry. register_class and register_type_library
 * first delete the entries they are about to write, so registering again yields the same keys.
 * Each public call runs in its own Registry transaction, and that transaction nests inside any
 * transaction already open on the same registry. register_server and unregister_server wrap a
 * whole module's steps in one outer transaction and turn Status failures into SELFREG codes.
 * registered_classes reads the same layout back.
 */
#include "platform/automation/Registration.h"

#include "platform/automation/Registry.h"
#include "platform/core/String.h"

#include <dlfcn.h>

#include <filesystem>
#include <functional>

namespace fk::com {

using namespace fk::core;

namespace {

std::u16string class_key(const CLSID& clsid) {
    return std::u16string(kClassesKey) + u"\\" + clsid.to_string();
}

// Major 1 and minor 0 give "1.0". Registry::module_for_type_library builds its lookup path the
// same way, so both sides must format the version alike.
std::u16string version_text(std::uint16_t major, std::uint16_t minor) {
    return from_utf8(std::to_string(major) + "." + std::to_string(minor));
}

std::u16string library_key(const Guid& libid) {
    return std::u16string(kTypeLibKey) + u"\\" + libid.to_string();
}

// A missing key counts as success here, because delete_key reports REGDB_E_KEYMISSING for it.
Status delete_if_present(Registry& registry, std::u16string_view key) {
    if (!registry.key_exists(key)) return {};
    return registry.delete_key(key);
}

// Writing and registered_classes both use this table, so the three flags map to the same subkey
// names in both directions.
const struct {
    ClassFlags flag;
    const char16_t* key;
} kFlagKeys[] = {
    {ClassFlags::Control, u"Control"},
    {ClassFlags::Insertable, u"Insertable"},
    {ClassFlags::SimpleFrame, u"SimpleFrame"},
};

// The ProgID becomes a top-level key path. An empty one would name the registry root, and one with
// a backslash would name a nested key, so both are refused before anything is written.
Status write_class(Registry& r, const ClassRegistration& c, const std::string& module) {
    if (c.progid.empty() || c.progid.find(u'\\') != std::u16string::npos)
        return Error::from(E_INVALIDARG, u"Bad ProgID \"" + c.progid + u"\"");
    std::u16string key = class_key(c.clsid);
    // Start from a clean key, so that registering again leaves exactly the same entries.
    FK_TRY(unregister_class(c.clsid));
    FK_TRY(r.set_value(key, u"", c.user_type_name));
    FK_TRY(r.set_value(key + u"\\InprocServer32", u"", from_utf8(module)));
    FK_TRY(r.set_value(key + u"\\InprocServer32", u"ThreadingModel", c.threading_model));
    FK_TRY(r.set_value(key + u"\\ProgID", u"", c.progid));
    for (const auto& f : kFlagKeys)
        if (has_flag(c.flags, f.flag)) FK_TRY(r.create_key(key + u"\\" + f.key));
    // MiscStatus is stored as decimal text, not as a number value: 17 becomes the string "17".
    if (c.misc_status != 0)
        FK_TRY(r.set_value(key + u"\\MiscStatus", u"", from_utf8(std::to_string(c.misc_status))));
    if (c.type_library) {
        FK_TRY(r.set_value(key + u"\\TypeLib", u"", c.type_library->to_string()));
        FK_TRY(
            r.set_value(key + u"\\Version", u"", version_text(c.type_library_major, c.type_library_minor)));
    }
    // A ProgID key left by another class is replaced, so afterwards the ProgID points at this
    // CLSID.
    FK_TRY(delete_if_present(r, c.progid));
    FK_TRY(r.set_value(c.progid, u"", c.user_type_name));
    return r.set_value(c.progid + u"\\CLSID", u"", c.clsid.to_string());
}

} // namespace

// dladdr finds the loaded object that contains the address. Its file name is made canonical when
// possible; otherwise it is returned as the loader reported it.
Result<std::string> module_path_of(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return Error::from(E_INVALIDARG, u"The address lies in no loaded module");
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : path.string();
}

Status register_class(const ClassRegistration& registration) {
    // The module path is resolved before the transaction opens, so a bad address fails without
    // touching the registry.
    std::string module = FK_TRY(module_path_of(registration.module_address));
    Registry* registry = FK_TRY(Registry::process_registry());
    return registry->transaction([&]() { return write_class(*registry, registration, module); });
}

Status unregister_class(const CLSID& clsid) {
    Registry* registry = FK_TRY(Registry::process_registry());
    return registry->transaction([&]() -> Status {
        std::u16string key = class_key(clsid);
        // When the ProgID value is missing or is not a string, the ProgID step is skipped and only
        // the class key is removed.
        auto progid = registry->string_value(key + u"\\ProgID");
        if (progid && !progid->empty()) {
            // Only the ProgID that still names this class goes with it.
            auto named = registry->class_for_progid(*progid);
            if (named && *named == clsid) FK_TRY(delete_if_present(*registry, *progid));
        }
        return delete_if_present(*registry, key);
    });
}

Status register_type_library(const TypeLibraryRegistration& registration) {
    std::string module = FK_TRY(module_path_of(registration.module_address));
    Registry* registry = FK_TRY(Registry::process_registry());
    return registry->transaction([&]() -> Status {
        // Only this version's subkey is replaced; other versions of the same libid stay in place.
        std::u16string key =
            library_key(registration.libid) + u"\\" + version_text(registration.major, registration.minor);
        FK_TRY(delete_if_present(*registry, key));
        FK_TRY(registry->set_value(key, u"", registration.name));
        // The module path goes under the version's \0\linux subkey, the exact path
        // Registry::module_for_type_library reads.
        return registry->set_value(key + u"\\0\\linux", u"", from_utf8(module));
    });
}

Status unregister_type_library(const Guid& libid, std::uint16_t major, std::uint16_t minor) {
    Registry* registry = FK_TRY(Registry::process_registry());
    return registry->transaction([&]() -> Status {
        std::u16string key = library_key(libid);
        FK_TRY(delete_if_present(*registry, key + u"\\" + version_text(major, minor)));
        // The library's key goes when its last version does.
        auto versions = registry->subkeys(key);
        // If the subkey listing fails because the key is already gone, there is nothing left to
        // delete.
        if (versions && versions->empty()) FK_TRY(registry->delete_key(key));
        return {};
    });
}

namespace {

// Runs the steps of a (un)registration in one transaction; the first failing step's code is returned
// and nothing of the (un)registration is kept.
HRESULT in_one_transaction(const std::function<HRESULT()>& steps) {
    // When the registry cannot be reached, no step runs and the result is SELFREG_E_CLASS.
    auto registry = Registry::process_registry();
    if (!registry) return SELFREG_E_CLASS;
    HRESULT hr = S_OK;
    auto status = (*registry)->transaction([&]() -> Status {
        // Each step opens a nested transaction on the same registry, and a failing step dooms the
        // outer one. Returning an error here also rolls back everything the earlier steps wrote.
        hr = steps();
        return FAILED(hr) ? Status(Error::from(hr)) : Status();
    });
    // A step's own code takes precedence. hr stays S_OK when the steps succeeded or never ran, so
    // a failed begin or commit is still reported as SELFREG_E_CLASS.
    return FAILED(hr) ? hr : status ? S_OK : SELFREG_E_CLASS;
}

} // namespace

HRESULT register_server(const std::optional<TypeLibraryRegistration>& library,
                        std::span<const ClassRegistration> classes) {
    return in_one_transaction([&]() -> HRESULT {
        // The library is handled first, so a failing library step stops before any class is
        // touched.
        if (library && !register_type_library(*library)) return SELFREG_E_TYPELIB;
        for (const auto& c : classes)
            if (!register_class(c)) return SELFREG_E_CLASS;
        return S_OK;
    });
}

HRESULT unregister_server(const std::optional<TypeLibraryRegistration>& library,
                          std::span<const ClassRegistration> classes) {
    return in_one_transaction([&]() -> HRESULT {
        if (library && !unregister_type_library(library->libid, library->major, library->minor))
            return SELFREG_E_TYPELIB;
        for (const auto& c : classes)
            if (!unregister_class(c.clsid)) return SELFREG_E_CLASS;
        return S_OK;
    });
}

// A missing CLSID key means nothing is registered, which gives an empty list rather than an error.
Result<std::vector<RegisteredClass>> registered_classes() {
    Registry* registry = FK_TRY(Registry::process_registry());
    std::vector<RegisteredClass> classes;
    if (!registry->key_exists(kClassesKey)) return classes;
    auto ids = FK_TRY(registry->subkeys(kClassesKey));
    for (const auto& id : ids) {
        auto clsid = Guid::parse(std::u16string_view(id));
        // Subkeys whose names do not parse as GUIDs are skipped.
        if (!clsid) continue;
        std::u16string key = class_key(*clsid);
        RegisteredClass c;
        c.clsid = *clsid;
        // A missing value leaves its field empty instead of dropping the class from the list.
        c.user_type_name = registry->string_value(key).value_or(u"");
        c.progid = registry->string_value(key + u"\\ProgID").value_or(u"");
        c.module_path = to_utf8(registry->string_value(key + u"\\InprocServer32").value_or(u""));
        for (const auto& f : kFlagKeys)
            if (registry->key_exists(key + u"\\" + f.key)) c.flags = c.flags | f.flag;
        classes.push_back(std::move(c));
    }
    return classes;
}

} // namespace fk::com
