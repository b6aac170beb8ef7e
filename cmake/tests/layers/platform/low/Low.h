/*
 * Declares low_value, the middle layer function between core and high.
 */
#pragma once
int low_value();
