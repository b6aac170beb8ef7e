#pragma once

#include "platform/core/String.h"
#include "platform/runtime/conversions/RegionalSettings.h"

#include <gtest/gtest.h>
#include <string>

namespace fk::tessela::testing {

enum class Regional { Brazil, UnitedStates };

inline vb::RegionalSettings settings_of(Regional regional) {
    return regional == Regional::Brazil ? vb::RegionalSettings::brazilian_portuguese()
                                        : vb::RegionalSettings::united_states_english();
}

inline std::string regional_name(Regional regional) {
    return regional == Regional::Brazil ? "ptBR" : "enUS";
}

// Rows print the settings by name, not as a dump of the enumeration's bytes.
inline void PrintTo(Regional regional, std::ostream* os) {
    *os << regional_name(regional);
}

// A Brazilian sample text with "," and "." exchanged for United States settings.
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

template <typename Row>
std::string row_name(const ::testing::TestParamInfo<std::tuple<Regional, Row>>& info) {
    return regional_name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

inline auto both_settings() {
    return ::testing::Values(Regional::Brazil, Regional::UnitedStates);
}

} // namespace fk::tessela::testing
