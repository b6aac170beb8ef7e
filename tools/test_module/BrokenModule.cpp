// A module with only one of the four entry points, for the loader's missing-entry-point error.
#include "platform/automation/ModuleLoader.h"

FK_MODULE_EXPORT fk::core::HRESULT DllRegisterServer() {
    return fk::core::S_OK;
}
