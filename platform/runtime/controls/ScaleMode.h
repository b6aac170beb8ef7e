#pragma once

namespace fk::vb {

// The unit of a surface's inner coordinates.
enum class ScaleMode { User = 0, Twips = 1, Points = 2, Pixels = 3 };

} // namespace fk::vb
