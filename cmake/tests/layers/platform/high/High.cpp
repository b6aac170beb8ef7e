/*
 * Defines high_value as low_value plus one, giving 3 over the lower layers.
 */
#include "platform/high/High.h"
#include "platform/low/Low.h"
int high_value() {
    return low_value() + 1;
}
