/*
 * Declares high_value, the top layer function built on low_value.
 */
#pragma once
int high_value();
