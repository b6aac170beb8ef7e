#pragma once

#include "platform/core/String.h"
#include "platform/runtime/conversions/RegionalSettings.h"

#include <gtest/gtest.h>
#include <string>

namespace fk::vb::testing {

enum class Regional { Brazil, UnitedStates };

inline RegionalSettings settings_of(Regional regional) {
    return regional == Regional::Brazil ? RegionalSettings::brazilian_portuguese()
                                        : RegionalSettings::united_states_english();
}

inline std::string regional_name(Regional regional) {
    return regional == Regional::Brazil ? "ptBR" : "enUS";
}

// Rows print the settings by name, not as a dump of the enumeration's bytes.
inline void PrintTo(Regional regional, std::ostream* os) {
    *os << regional_name(regional);
}

// The Brazilian sample text with the decimal and thousands separators exchanged for United States
// settings.
inline core::String with_separators(core::StringView brazilian, Regional regional) {
    core::String text(brazilian);
    if (regional == Regional::Brazil) return text;
    for (char16_t& c : text) {
        if (c == u',')
            c = u'.';
        else if (c == u'.')
            c = u',';
    }
    return text;
}

inline std::string utf8(core::StringView text) {
    return core::to_utf8(text);
}

} // namespace fk::vb::testing
