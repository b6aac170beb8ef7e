#pragma once

#include "platform/core/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fk::com {

// An installed kit keeps its control modules in the folder `formkit` beside libformkit.so
// (PREFIX/lib/formkit for PREFIX/lib/libformkit.so). In the build tree there is no such folder.
std::filesystem::path installed_module_directory();

// Registers, in the registry of $FORMKIT_HOME, every module of `directory` (every *.so, in name
// order) that the registry does not already name as the module of one of its classes, so that an
// installed program finds the installed modules on first use. Returns the paths it registered; the
// first module that fails to register ends the walk with its error. A missing directory registers
// nothing.
core::Result<std::vector<std::string>> register_modules_in(const std::filesystem::path& directory);
core::Result<std::vector<std::string>> register_installed_modules();

} // namespace fk::com
