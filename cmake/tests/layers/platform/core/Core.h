/*
 * Declares core_value, the bottom layer function that low_value adds to.
 */
#pragma once
int core_value();
