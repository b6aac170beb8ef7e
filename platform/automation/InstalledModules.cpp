/*
 * Finds the module folder beside the shared library that holds this code and registers the .so
 * files there that the registry does not already name. register_modules_in lists and sorts the
 * candidates, reads the registered classes once to collect their module paths, then opens each new
 * module and runs its registration. It stops at the first failure.
 */
#include "platform/automation/InstalledModules.h"

#include "platform/automation/ModuleLoader.h"
#include "platform/automation/Registration.h"
#include "platform/core/String.h"

#include <algorithm>
#include <set>

namespace fk::com {

std::filesystem::path installed_module_directory() {
    // The address of this function identifies the library it was linked into. With no result the
    // path is empty, and register_modules_in registers nothing for an empty path.
    auto const library = module_path_of(reinterpret_cast<const void*>(&installed_module_directory));
    if (!library) return {};
    return std::filesystem::path(*library).parent_path() / "formkit";
}

core::Result<std::vector<std::string>> register_modules_in(const std::filesystem::path& directory) {
    std::vector<std::string> registered;
    std::error_code ec;
    // A missing or unreadable directory returns an empty list rather than an error.
    if (directory.empty() || !std::filesystem::is_directory(directory, ec)) return registered;

    std::vector<std::filesystem::path> modules;
    for (auto const& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.path().extension() == ".so" && entry.is_regular_file(ec)) modules.push_back(entry.path());
    // A listing error fails the whole call, even when some entries were already collected.
    if (ec)
        return core::Error::from(core::E_FAIL, core::from_utf8("cannot list " + directory.string() + ": " +
                                                              ec.message()));
    // Sorting makes the registration order follow file names rather than the order the directory
    // yields.
    std::sort(modules.begin(), modules.end());
    if (modules.empty()) return registered;

    // The registry names modules by their canonical paths (module_path_of).
    std::set<std::string> known;
    for (auto const& c : FK_TRY(registered_classes()))
        known.insert(c.module_path);
    for (auto const& module : modules) {
        // The canonical form is compared because the registry stores canonical module paths. A
        // module already named is skipped, so running this twice registers nothing the second
        // time.
        std::string const path = std::filesystem::weakly_canonical(module, ec).string();
        if (known.contains(path)) continue;
        auto opened = Module::open(path);
        if (!opened) return opened.release_error();
        core::HRESULT const hr = (*opened)->register_server();
        // On failure the paths registered so far are not returned, only the error.
        if (core::FAILED(hr))
            return core::Error::from(hr, core::from_utf8("registering " + path + " failed"));
        registered.push_back(path);
    }
    return registered;
}

core::Result<std::vector<std::string>> register_installed_modules() {
    return register_modules_in(installed_module_directory());
}

} // namespace fk::com
