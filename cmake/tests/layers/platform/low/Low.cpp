/*
 * Defines low_value as core_value plus one; PLANT_UPWARD_INCLUDE adds an upward include.
 */
#include "platform/low/Low.h"
#include "platform/core/Core.h"
#ifdef PLANT_UPWARD_INCLUDE
#include "platform/high/High.h"
#endif
int low_value() {
    return core_value() + 1;
}
