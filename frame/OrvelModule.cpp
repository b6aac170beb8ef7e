// The Orvel_Control module: the frame class, registered as a simple-frame container.

#include "frame/Orvel.h"

#include "platform/runtime/controls/ControlModule.h"

namespace {

using fk::orvel::Orvel;
using fk::vb::ControlModule;

ControlModule module({ControlModule::of<Orvel>(Orvel::class_info(), u"Orvel_Control Orvel")},
                     fk::vb::TypeLibraryInfo{Orvel::class_info().library_id, u"Orvel_Control"});

} // namespace

FK_CONTROL_MODULE_EXPORTS(module)
