/*
 * Defines the bottom layer's value, 1, on which low_value builds.
 */
#include "platform/core/Core.h"
int core_value() {
    return 1;
}
