#pragma once

// Live graphics objects by kind, for leak checks. Stock objects are not counted.

#include <string>

namespace fk::gdi {

struct ObjectCounts {
    int pens = 0;
    int brushes = 0;
    int bitmaps = 0;
    int fonts = 0;
    int dcs = 0; // memory and surface device contexts
    bool operator==(const ObjectCounts&) const = default;
};

ObjectCounts live_object_counts();
std::string to_string(const ObjectCounts& counts);

} // namespace fk::gdi
