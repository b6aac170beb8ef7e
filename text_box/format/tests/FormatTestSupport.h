#pragma once

#include "platform/core/String.h"
#include "platform/runtime/conversions/RegionalSettings.h"
#include "platform/runtime/conversions/tests/RegionalFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace fk::tessela::testing {

// The regional cases are the runtime's own (one copy for every folder's tests).
using vb::testing::Regional;
using vb::testing::regional_name;
using vb::testing::settings_of;
using vb::testing::utf8;
using vb::testing::with_separators;

template <typename Row>
std::string row_name(const ::testing::TestParamInfo<std::tuple<Regional, Row>>& info) {
    return regional_name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

inline auto both_settings() {
    return ::testing::Values(Regional::Brazil, Regional::UnitedStates);
}

} // namespace fk::tessela::testing
