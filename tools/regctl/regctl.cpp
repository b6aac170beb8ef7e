// regctl register MODULE | unregister MODULE | register-all [DIR] | list | set KEY NAME VALUE |
//        keys KEY | describe PROGID | version MODULE
// Registers a control module in the registry of $FORMKIT_HOME by calling its own entry points,
// and prints the result code of each entry point it calls; `set` writes one string value (the
// regional settings under "Control Panel\International", for example); `describe` prints the
// Markdown reference of a registered control class (see Describe.h); `version` prints a control
// module's version resource; `keys` prints a key with its values and every key below it.
#include "tools/regctl/Describe.h"
#include "platform/automation/InstalledModules.h"

#include "platform/automation/ModuleLoader.h"
#include "platform/automation/Registration.h"
#include "platform/automation/Registry.h"
#include "platform/core/String.h"
#include "platform/runtime/conversions/VariantCoercion.h"
#include "platform/framework/ControlModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

using namespace fk::com;
using fk::core::HRESULT;

namespace {

int usage() {
    std::fprintf(stderr, "usage: regctl register MODULE\n"
                         "       regctl unregister MODULE\n"
                         "       regctl register-all [DIR]\n"
                         "       regctl list\n"
                         "       regctl set KEY NAME VALUE\n"
                         "       regctl keys KEY\n"
                         "       regctl describe PROGID\n"
                         "       regctl version MODULE\n");
    return 2;
}

void print_result(const char* entry_point, HRESULT hr) {
    std::printf("%s: %s\n", entry_point, fk::core::hex(hr).c_str());
}

int run_registration(const std::string& path, bool registering) {
    const char* entry_point = registering ? "DllRegisterServer" : "DllUnregisterServer";
    auto module = Module::open(path);
    if (!module) {
        std::fprintf(stderr, "regctl: %s\n", fk::core::to_utf8(module.error().description).c_str());
        print_result(entry_point, module.code());
        return 1;
    }
    HRESULT hr = registering ? (*module)->register_server() : (*module)->unregister_server();
    print_result(entry_point, hr);
    // Asked before the module is closed, as every unloading does.
    print_result("DllCanUnloadNow", (*module)->can_unload_now() ? fk::core::S_OK : fk::core::S_FALSE);
    return fk::core::SUCCEEDED(hr) ? 0 : 1;
}

// Every module of DIR (by default the installed kit's lib/formkit) that the registry does not yet
// name; prints each path registered.
int register_all(const char* directory) {
    auto const dir = directory ? std::filesystem::path(directory) : installed_module_directory();
    std::error_code ec;
    if (directory && !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "regctl: %s is not a directory\n", directory);
        return 1;
    }
    auto registered = register_modules_in(dir);
    if (!registered) {
        std::fprintf(stderr, "regctl: %s\n", fk::core::to_utf8(registered.error().description).c_str());
        return 1;
    }
    for (auto const& path : *registered)
        std::printf("registered %s\n", path.c_str());
    return 0;
}

std::string flag_names(ClassFlags flags) {
    std::string names;
    if (has_flag(flags, ClassFlags::Control)) names += " control";
    if (has_flag(flags, ClassFlags::Insertable)) names += " insertable";
    if (has_flag(flags, ClassFlags::SimpleFrame)) names += " simple-frame";
    return names;
}

int list() {
    auto classes = registered_classes();
    if (!classes) {
        std::fprintf(stderr, "regctl: %s\n", fk::core::to_utf8(classes.error().description).c_str());
        return 1;
    }
    for (const auto& c : *classes)
        std::printf("%s %s %s%s\n", c.clsid.to_utf8().c_str(), fk::core::to_utf8(c.progid).c_str(),
                    c.module_path.c_str(), flag_names(c.flags).c_str());
    return 0;
}

int set_value(const char* key, const char* name, const char* value) {
    auto fail = [](const fk::core::Error& error) {
        std::fprintf(stderr, "regctl: %s\n", fk::core::to_utf8(error.description).c_str());
        return 1;
    };
    auto registry = Registry::process_registry();
    if (!registry) return fail(registry.error());
    auto written = registry.value()->set_value(fk::core::from_utf8(key), fk::core::from_utf8(name),
                                               fk::core::from_utf8(value));
    if (!written) return fail(written.error());
    return 0;
}

// KEY on a line, then its values indented (`@` the default value, strings quoted, numbers as
// dword:N), then each subkey the same way.
fk::core::Status print_keys(Registry& registry, const std::u16string& key) {
    std::printf("%s\n", fk::core::to_utf8(key).c_str());
    for (const auto& entry : FK_TRY(registry.values(key))) {
        std::string const name = entry.name.empty() ? "@" : fk::core::to_utf8(entry.name);
        if (auto const* text = std::get_if<std::u16string>(&entry.value))
            std::printf("  %s = \"%s\"\n", name.c_str(), fk::core::to_utf8(*text).c_str());
        else
            std::printf("  %s = dword:%u\n", name.c_str(), unsigned(std::get<std::uint32_t>(entry.value)));
    }
    for (const auto& sub : FK_TRY(registry.subkeys(key))) FK_TRY(print_keys(registry, key + u"\\" + sub));
    return {};
}

int keys(const char* key) {
    auto fail = [](const fk::core::Error& error) {
        std::fprintf(stderr, "regctl: %s\n", fk::core::to_utf8(error.description).c_str());
        return 1;
    };
    auto registry = Registry::process_registry();
    if (!registry) return fail(registry.error());
    auto const path = fk::core::from_utf8(key);
    if (!registry.value()->key_exists(path)) {
        std::fprintf(stderr, "regctl: no key %s\n", key);
        return 1;
    }
    auto printed = print_keys(*registry.value(), path);
    if (!printed) return fail(printed.error());
    return 0;
}

int describe(const char* progid) {
    fk::vb::install_variant_conversions();
    auto text = fk::regctl::describe(fk::core::from_utf8(progid));
    if (!text) {
        std::fprintf(stderr, "regctl describe: %s\n", fk::core::to_utf8(text.error().description).c_str());
        return 1;
    }
    std::fputs(text->c_str(), stdout);
    return 0;
}

// The version resource of a framework control module: numeric versions, then its strings.
int print_version(const std::string& path) {
    auto module = Module::open(path);
    if (!module) {
        std::fprintf(stderr, "regctl: %s\n", fk::core::to_utf8(module.error().description).c_str());
        return 1;
    }
    // The module is loaded now; its module object is found by its load address.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    void* entry = handle ? dlsym(handle, "DllGetClassObject") : nullptr;
    if (handle) dlclose(handle);
    auto* object =
        entry ? fk::framework::module_of_instance(fk::framework::instance_of_address(entry)) : nullptr;
    if (!object || !object->version_info()) {
        std::fprintf(stderr, "regctl: %s has no version resource\n", path.c_str());
        return 1;
    }
    const auto& info = *object->version_info();
    auto dotted = [](const std::uint16_t(&v)[4]) {
        return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
               std::to_string(v[3]);
    };
    std::printf("FileVersion: %s\n", dotted(info.file_version).c_str());
    std::printf("ProductVersion: %s\n", dotted(info.product_version).c_str());
    for (const auto& [name, value] : info.strings)
        std::printf("%s = %s\n", fk::core::to_utf8(name).c_str(), fk::core::to_utf8(value).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string_view command = argv[1];
    if (command == "list" && argc == 2) return list();
    if (command == "keys" && argc == 3) return keys(argv[2]);
    if (command == "describe" && argc == 3) return describe(argv[2]);
    if (command == "register-all" && argc <= 3) return register_all(argc == 3 ? argv[2] : nullptr);
    if (command == "version" && argc == 3) return print_version(argv[2]);
    if (command == "set" && argc == 5) return set_value(argv[2], argv[3], argv[4]);
    if ((command == "register" || command == "unregister") && argc == 3)
        return run_registration(argv[2], command == "register");
    return usage();
}
