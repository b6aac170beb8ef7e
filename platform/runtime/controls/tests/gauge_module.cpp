// A control module holding the test gauges, registered and loaded like any control module.

#include "Gauge.h"

#include "platform/runtime/controls/ControlModule.h"

namespace {

using fk::vb::ControlModule;
using fk::vb::testing::Gauge;

class GaugeFrame : public Gauge {
public:
    GaugeFrame() : Gauge(true) {}
};

ControlModule module({ControlModule::of<Gauge>(Gauge::info(false), u"Runtime test gauge"),
                      ControlModule::of<GaugeFrame>(Gauge::info(true), u"Runtime test gauge frame")},
                     fk::vb::TypeLibraryInfo{
                         {0x1B0C7A51, 0x90AB, 0x4C2E, {0x81, 0x11, 0x5E, 0x20, 0x33, 0x44, 0x55, 0x09}},
                         u"RuntimeTest"});

} // namespace

FK_CONTROL_MODULE_EXPORTS(module)
