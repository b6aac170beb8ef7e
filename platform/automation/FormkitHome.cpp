/*
 * Chooses the kit's data directory from environment variables and maps DOS drive paths beneath it.
 * map_dos_path calls formkit_home on each call, so a changed variable moves every later mapping.
 */
#include "platform/automation/FormkitHome.h"

#include <cstdlib>
#include <string>

namespace fk::com {

// A variable that is unset and one set to the empty string both count as absent, so an empty
// FORMKIT_HOME falls through to XDG_DATA_HOME.
static const char* non_empty_env(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

std::filesystem::path formkit_home() {
    if (const char* home = non_empty_env("FORMKIT_HOME")) return home;
    if (const char* data = non_empty_env("XDG_DATA_HOME")) return std::filesystem::path(data) / "formkit";
    if (const char* user = non_empty_env("HOME")) return std::filesystem::path(user) / ".local/share/formkit";
    return std::filesystem::path(".local/share/formkit");
}

static bool is_drive_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::filesystem::path map_dos_path(std::string_view path) {
    if (path.size() < 2 || !is_drive_letter(path[0]) || path[1] != ':') return std::filesystem::path(path);
    std::string rest(path.substr(2));
    for (char& c : rest)
        if (c == '\\') c = '/';
    // Leading slashes are dropped because joining "/capture.avi" onto a path would replace the
    // drive directory instead of going under it.
    while (!rest.empty() && rest.front() == '/')
        rest.erase(rest.begin());
    // Setting bit 0x20 lower-cases an ASCII letter, so "C:\x" and "c:\x" both map to drive_c/x.
    char drive = char(path[0] | 0x20);
    std::filesystem::path mapped = formkit_home() / (std::string("drive_") + drive);
    // "c:" or "c:\" leaves nothing after the drive and maps to the drive directory itself.
    return rest.empty() ? mapped : mapped / rest;
}

} // namespace fk::com
