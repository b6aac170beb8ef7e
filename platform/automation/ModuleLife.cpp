/*
 * Gives the platform library one shared ModuleLife, created on first use.
 */
#include "platform/automation/ModuleLife.h"

namespace fk::com {

ModuleLife& platform_module_life() {
    static ModuleLife life;
    return life;
}

} // namespace fk::com
