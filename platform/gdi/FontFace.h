#pragma once

// A face at one pixel size, rendered with FreeType without anti-aliasing so that drawn text is the
// same on every run. Faces are chosen through fontconfig; Windows faces that are not installed map
// to installed faces with similar metrics.

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fk::gdi {

enum class Weight { Normal, Bold };
enum class Slant { Roman, Italic };

struct FontRequest {
    std::string family;   // as asked for, e.g. "Verdana"
    int pixel_height = 0; // em height in pixels (LOGFONT height < 0), or
    int cell_height = 0;  // ascent + descent in pixels (LOGFONT height > 0)
    Weight weight = Weight::Normal;
    Slant slant = Slant::Roman;
    bool operator<(const FontRequest& other) const;
};

// The installed family fontconfig chooses for a Windows or installed family name.
std::string substitute_family(const std::string& family);

struct Glyph {
    int width = 0; // bitmap width and height in pixels
    int height = 0;
    int left = 0;                       // bitmap origin relative to the pen position
    int top = 0;                        // rows above the baseline
    int advance = 0;                    // pixels
    std::vector<std::uint8_t> coverage; // width * height, 0 or 1
};

class FontFace {
public:
    // Shared, cached faces; the error names the family when no face could be loaded.
    static core::Result<std::shared_ptr<FontFace>> get(const FontRequest& request);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& family() const { return m_family; } // the installed family used
    const std::string& file() const { return m_file; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int height() const { return m_ascent + m_descent; }
    int internal_leading() const { return m_internal_leading; }
    int em_pixels() const { return m_em_pixels; }
    int average_char_width() const { return m_average_width; }
    int max_char_width() const { return m_max_width; }
    // Rows below the baseline of the underline's top, and its thickness; rows above the baseline of
    // the strikeout's top.
    int underline_offset() const { return m_underline_offset; }
    int underline_thickness() const { return m_underline_thickness; }
    int strikeout_offset() const { return m_strikeout_offset; }
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }

    const Glyph& glyph(char32_t code);
    // Width of a string in pixels (sum of advances).
    int text_width(std::u32string_view text);

private:
    FontFace() = default;
    core::Status load(const FontRequest& request);
    void measure();

    void* m_face = nullptr; // FT_Face
    std::string m_family;
    std::string m_file;
    int m_em_pixels = 0;
    int m_ascent = 0;
    int m_descent = 0;
    int m_internal_leading = 0;
    int m_average_width = 0;
    int m_max_width = 0;
    int m_underline_offset = 1;
    int m_underline_thickness = 1;
    int m_strikeout_offset = 3;
    bool m_bold = false;
    bool m_italic = false;
    bool m_synthetic_bold = false;
    std::map<char32_t, Glyph> m_glyphs;
};

} // namespace fk::gdi
