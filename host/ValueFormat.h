#pragma once

#include "host/Script.h"
#include "platform/automation/Variant.h"

#include <string>

namespace fk::host {

// A script literal as an automation value: integers VT_I4, decimals VT_R8, Booleans VT_BOOL,
// strings VT_BSTR. An event argument must have been substituted before.
com::Variant to_variant(const ScriptValue& value);

// The printed form of a value: integers in decimal, automation Booleans as True/False (any other
// stored value as its number), strings quoted, objects as <object>, an empty picture as <nothing>.
std::string format_value(const com::Variant& value);

// The expect comparison: strings exactly, numbers numerically (an integer's 32-bit pattern counts,
// so &H8000000F equals -2147483633), Booleans as automation Booleans (True is -1).
bool value_matches(const com::Variant& actual, const com::Variant& expected);

// The text of an automation error as error lines print it: 0x800A0005 "description".
std::string error_text(const core::Error& error);

} // namespace fk::host
