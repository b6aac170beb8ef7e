// The Tessela module: the class `txt` and its type library, with the module's four entry points.

#include "text_box/control/txt.h"

#include "platform/runtime/controls/ControlModule.h"

namespace {

using fk::tessela::txt;
using fk::vb::ControlModule;

ControlModule module({ControlModule::of<txt>(txt::class_info(), u"Tessela txt")},
                     fk::vb::TypeLibraryInfo{txt::class_info().library_id, u"Tessela", 1, 0, &txt::type_library});

} // namespace

FK_CONTROL_MODULE_EXPORTS(module)
