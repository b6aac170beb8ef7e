#pragma once

#include <filesystem>
#include <string_view>

namespace fk::com {

// The directory that holds the registry and the mapped DOS drives: $FORMKIT_HOME, else
// $XDG_DATA_HOME/formkit, else ~/.local/share/formkit. Read afresh on every call.
std::filesystem::path formkit_home();

// Maps a DOS path to the file system: "c:\capture.avi" becomes $FORMKIT_HOME/drive_c/capture.avi
// (the drive letter lower-cased, backslashes turned into slashes). A POSIX path is returned as it stands.
std::filesystem::path map_dos_path(std::string_view path);

} // namespace fk::com
