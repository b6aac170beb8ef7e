/*
 * Turns HRESULTs into text. describe first maps control_error_number(hr) to a message for a fixed
 * set of numbers, then matches the whole 32-bit value against known COM and automation codes, and
 * returns an empty string when neither matches. hex writes the value as "0x" followed by eight
 * upper-case hex digits.
 */
#include "platform/core/HResult.h"

#include <cstdio>

namespace fk::core {

std::u16string describe(HRESULT hr) {
    // This match runs first, so a value that gives one of these numbers gets this message even
    // when the full-value table below also lists it.
    switch (control_error_number(hr)) {
    case 5:
        return u"Invalid procedure call or argument";
    case 6:
        return u"Overflow";
    case 7:
        return u"Out of memory";
    case 11:
        return u"Division by zero";
    case 13:
        return u"Type mismatch";
    case 91:
        return u"Object variable or With block variable not set";
    case 94:
        return u"Invalid use of Null";
    case 380:
        return u"Invalid property value";
    case 382:
        return u"Set not supported at runtime";
    case 383:
        return u"Set not supported (read-only property)";
    case 394:
        return u"Get not supported (write-only property)";
    case 438:
        return u"Object doesn't support this property or method";
    default:
        break;
    }
    // The value is compared unsigned so the codes with the high bit set match the constants as
    // written.
    switch (static_cast<std::uint32_t>(hr)) {
    case 0:
        return u"The operation completed successfully";
    case 0x80004001:
        return u"Not implemented";
    case 0x80004002:
        return u"No such interface supported";
    case 0x80004003:
        return u"Invalid pointer";
    case 0x80004005:
        return u"Unspecified error";
    case 0x80070057:
        return u"The parameter is incorrect";
    case 0x80070002:
        return u"The system cannot find the file specified";
    case 0x80020003:
        return u"Member not found";
    case 0x80020005:
        return u"Type mismatch";
    case 0x80020006:
        return u"Unknown name";
    case 0x8002000A:
        return u"Out of present range";
    case 0x8002000E:
        return u"Invalid number of parameters";
    case 0x8002000F:
        return u"Parameter not optional";
    case 0x80040110:
        return u"Class does not support aggregation";
    case 0x80040111:
        return u"Class factory cannot supply requested class";
    case 0x80040154:
        return u"Class not registered";
    case 0x800401F3:
        return u"Invalid class string";
    case 0x800401F8:
        return u"Module could not be found";
    case 0x800401F9:
        return u"Error in the module";
    case 0x80040200:
        return u"Error registering the type library";
    case 0x80040201:
        return u"Error registering the class";
    default:
        // Unknown codes give an empty string, leaving the caller to fall back on hex.
        return {};
    }
}

std::string hex(HRESULT hr) {
    char buffer[16];
    // Example: 0x80004005 prints as "0x80004005"; the 10 characters and the terminating zero fit
    // in 16.
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
    return buffer;
}

} // namespace fk::core
