/*
 * Resolves a requested family, weight, slant and size to an installed scalable face and renders
 * its glyphs as 1-bit coverage. Windows family names first pass through an alias table, then
 * fontconfig picks the face file. FreeType loads and sizes the face, and Windows-style metrics are
 * computed from its OS/2 table, with aliases able to override the cell. Loaded faces are cached
 * per request in a static map under the graphics lock, which also guards every fontconfig call.
 * Each face caches its own rendered glyphs per code point.
 */
#include "platform/gdi/FontFace.h"

#include "platform/core/String.h"
#include "platform/gdi/Desktop.h"

#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>

namespace fk::gdi {
namespace {

FT_Library freetype() {
    // FreeType is initialised once on first use; if that fails, null is kept and every later call
    // gets null without retrying.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

std::string lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which is undefined.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A Windows face that is usually not installed, the installed face with the closest metrics, and
// the width its glyphs are drawn at (percent of the em height), so that a line of text is about as
// wide as in the Windows face.
struct Alias {
    const char* from;
    const char* to;
    // Entries giving only two names keep 100% width and the installed face's own ascent and
    // descent.
    int width_percent = 100;
    // The Windows face's cell, ascent and descent in percent of the em; 0: the installed face's.
    int ascent_percent = 0;
    int descent_percent = 0;
};

const Alias* find_alias(const std::string& family) {
    static const Alias aliases[] = {
        {"verdana", "DejaVu Sans"},
        // MS Sans Serif is Arial-like but narrower still: Liberation Sans (Arial's metrics) drawn
        // at 86% of its width sets a dialog's labels in the room they were laid out for, and the
        // cell keeps MS Sans Serif's height (13 pixels at 8 points). DejaVu Sans is wider than
        // both and would cut them short.
        {"ms sans serif", "Liberation Sans", 86, 100, 18},
        {"microsoft sans serif", "Liberation Sans", 86, 100, 18},
        {"ms shell dlg", "Liberation Sans", 86, 100, 18},
        {"ms shell dlg 2", "DejaVu Sans"},
        {"tahoma", "DejaVu Sans"},
        {"system", "DejaVu Sans"},
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
    };
    std::string key = lower(family);
    for (const Alias& alias : aliases)
        if (key == alias.from) return &alias;
    return nullptr;
}

const char* windows_alias(const std::string& family) {
    const Alias* alias = find_alias(family);
    return alias ? alias->to : nullptr;
}

struct Match {
    std::string file;
    int index = 0;
    std::string family;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// Set by the exit handler so that lookups after FcFini find nothing instead of touching released
// configuration.
bool fontconfig_finished = false;

// Fontconfig's configuration is released at exit (otherwise it stays allocated for good); a lookup
// after that finds nothing. Runs under the graphics lock like every other fontconfig call.
bool fontconfig_ready() {
    static bool initialized = [] {
        // A failed FcInit stays cached as false and is not retried.
        if (!FcInit()) return false;
        std::atexit([] {
            auto lock = lock_graphics();
            fontconfig_finished = true;
            FcFini();
        });
        return true;
    }();
    return initialized && !fontconfig_finished;
}

std::optional<Match> match_font(const std::string& family, Weight weight, Slant slant) {
    if (!fontconfig_ready()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight == Weight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, slant == Slant::Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only scalable faces are asked for, since glyphs are rendered at any pixel size.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration substitution and then default substitution complete the pattern before
    // matching.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;
    Match match;
    FcChar8* text = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &text) == FcResultMatch)
        match.file = reinterpret_cast<char*>(text);
    if (FcPatternGetString(found, FC_FAMILY, 0, &text) == FcResultMatch)
        match.family = reinterpret_cast<char*>(text);
    // The index selects a face within a collection file; the returned weight and slant describe
    // the chosen face, so load can tell whether bold or italic must be synthesized.
    FcPatternGetInteger(found, FC_INDEX, 0, &match.index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &match.weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &match.slant);
    FcPatternDestroy(found);
    // A match without a file path cannot be opened by FreeType, so it counts as no match.
    if (match.file.empty()) return std::nullopt;
    return match;
}

int scaled(long font_units, int em, int units_per_em) {
    // Converts font units to pixels with rounding: 1854 units at em 11 and 2048 units per em is
    // 9.96, giving 10.
    return int(std::lround(double(font_units) * em / units_per_em));
}

} // namespace

bool FontRequest::operator<(const FontRequest& other) const {
    // All five fields take part, so requests that differ in any one get separate cache entries.
    return std::tie(family, pixel_height, cell_height, weight, slant) <
           std::tie(other.family, other.pixel_height, other.cell_height, other.weight, other.slant);
}

std::string substitute_family(const std::string& family) {
    auto lock = lock_graphics();
    const char* alias = windows_alias(family);
    // Gives an empty string when fontconfig is unavailable or nothing matches.
    std::optional<Match> match = match_font(alias ? alias : family, Weight::Normal, Slant::Roman);
    return match ? match->family : std::string();
}

core::Result<std::shared_ptr<FontFace>> FontFace::get(const FontRequest& request) {
    auto lock = lock_graphics();
    static std::map<FontRequest, std::shared_ptr<FontFace>> cache;
    if (auto it = cache.find(request); it != cache.end()) return it->second;
    // Built with new because the constructor is private to the class.
    std::shared_ptr<FontFace> face(new FontFace());
    // A failed load returns its error before insertion, so failures are not cached and the next
    // get tries again.
    FK_TRY(face->load(request));
    cache.emplace(request, face);
    return face;
}

FontFace::~FontFace() {
    if (m_face) FT_Done_Face(static_cast<FT_Face>(m_face));
}

core::Status FontFace::load(const FontRequest& request) {
    auto failure = [&](const std::string& why) {
        return core::Error::from(core::E_FAIL, core::from_utf8("font \"" + request.family + "\": " + why));
    };
    if (!freetype()) return failure("FreeType is not available");
    const char* alias = windows_alias(request.family);
    std::optional<Match> match = match_font(alias ? alias : request.family, request.weight, request.slant);
    if (!match) return failure("no installed face matches");
    FT_Face face = nullptr;
    if (FT_New_Face(freetype(), match->file.c_str(), match->index, &face) != 0)
        return failure("cannot load " + match->file);
    m_face = face;
    m_family = match->family;
    m_file = match->file;
    m_bold = request.weight == Weight::Bold;
    m_italic = request.slant == Slant::Italic;
    // Bold is synthesized when the matched face is lighter than demibold.
    m_synthetic_bold = m_bold && match->weight < FC_WEIGHT_DEMIBOLD;
    if (m_italic && match->slant == FC_SLANT_ROMAN) {
        // No italic face installed: slant the upright one, as Windows does.
        FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }

    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Zero units per em is replaced so the scaling below never divides by zero.
    int upem = face->units_per_EM ? face->units_per_EM : 2048;
    long cell_units = os2 && os2->usWinAscent + os2->usWinDescent > 0 ? os2->usWinAscent + os2->usWinDescent
                                                                      : face->ascender - face->descender;
    // pixel_height wins over cell_height; a cell of 13 pixels with 2048 units per em and 2500 cell
    // units gives round(10.65) = 11 em pixels, and neither gives 12.
    if (request.pixel_height > 0)
        m_em_pixels = request.pixel_height;
    else if (request.cell_height > 0)
        m_em_pixels = std::max(1, int(std::lround(double(request.cell_height) * upem / cell_units)));
    else
        m_em_pixels = 12;
    // A narrowed alias is hinted on a narrower grid across than down (26.6 fixed point sizes).
    const Alias* narrowed = find_alias(request.family);
    FT_F26Dot6 height = FT_F26Dot6(m_em_pixels) * 64;
    // In 26.6 units an em of 11 is 704 down; an 86% alias makes it 605 across, about 9.45 pixels.
    FT_F26Dot6 width = height * (narrowed ? narrowed->width_percent : 100) / 100;
    // At 72 dpi a 26.6 point size equals the same number of pixels.
    if (FT_Set_Char_Size(face, width, height, 72, 72) != 0) return failure("cannot scale");
    measure();
    // An alias cell overrides the measured one: em 11 with 100 and 18 gives ascent 11, descent
    // round(1.98) = 2, a cell of 13 and internal leading 2. The underline is re-clamped to the new
    // descent.
    if (narrowed && narrowed->ascent_percent > 0) {
        m_ascent = int(std::lround(m_em_pixels * narrowed->ascent_percent / 100.0));
        m_descent = int(std::lround(m_em_pixels * narrowed->descent_percent / 100.0));
        m_internal_leading = std::max(0, m_ascent + m_descent - m_em_pixels);
        m_underline_offset = std::min(m_underline_offset, std::max(1, m_descent - 1));
    }
    return {};
}

// Metrics as Windows computes them from the OS/2 table: the cell is the Windows ascent plus descent.
void FontFace::measure() {
    FT_Face face = static_cast<FT_Face>(m_face);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int upem = face->units_per_EM ? face->units_per_EM : 2048;
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        m_ascent = scaled(os2->usWinAscent, m_em_pixels, upem);
        m_descent = scaled(os2->usWinDescent, m_em_pixels, upem);
        // Uses x_ppem, the horizontal size set above, so a narrowed alias reports a narrowed
        // average width.
        m_average_width = std::max(1, scaled(os2->xAvgCharWidth, face->size->metrics.x_ppem, upem));
        m_strikeout_offset = std::max(1, scaled(os2->yStrikeoutPosition, m_em_pixels, upem));
    } else {
        // Without usable OS/2 values the 26.6 size metrics are rounded to whole pixels by adding
        // 32 before shifting.
        m_ascent = int((face->size->metrics.ascender + 32) >> 6);
        m_descent = int((-face->size->metrics.descender + 32) >> 6);
        m_average_width = std::max(1, m_em_pixels / 2);
        m_strikeout_offset = std::max(1, m_ascent / 3);
    }
    m_internal_leading = std::max(0, m_ascent + m_descent - m_em_pixels);
    m_max_width = int((face->size->metrics.max_advance + 32) >> 6);
    m_underline_offset = std::max(1, scaled(-face->underline_position, m_em_pixels, upem));
    // Keeps the underline's top at least one row below the baseline and at most descent - 1,
    // inside the cell.
    m_underline_offset = std::min(m_underline_offset, std::max(1, m_descent - 1));
    m_underline_thickness = std::max(1, scaled(face->underline_thickness, m_em_pixels, upem));
}

const Glyph& FontFace::glyph(char32_t code) {
    // std::map references stay valid across later inserts, so returned glyphs remain usable.
    if (auto it = m_glyphs.find(code); it != m_glyphs.end()) return it->second;
    Glyph glyph;
    FT_Face face = static_cast<FT_Face>(m_face);
    // Monochrome hinting and rendering: the same pixels on every run, no anti-aliasing.
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_TARGET_MONO) == 0) {
        FT_GlyphSlot slot = face->glyph;
        // Emboldens the outline by one pixel (64 in 26.6) and widens the advance by one to make
        // room.
        if (m_synthetic_bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, 1 << 6);
        glyph.advance = int((slot->advance.x + 32) >> 6) + (m_synthetic_bold ? 1 : 0);
        // A render failure keeps the advance with an empty bitmap; a load failure leaves an
        // all-zero glyph. Either result is cached, so a missing character is looked up only once.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph.width = int(bitmap.width);
            glyph.height = int(bitmap.rows);
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.coverage.resize(std::size_t(glyph.width) * glyph.height);
            for (int y = 0; y < glyph.height; ++y) {
                const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
                for (int x = 0; x < glyph.width; ++x)
                    glyph.coverage[std::size_t(y) * glyph.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            }
        }
    }
    return m_glyphs.emplace(code, std::move(glyph)).first->second;
}

int FontFace::text_width(std::u32string_view text) {
    int width = 0;
    for (char32_t c : text)
        width += glyph(c).advance;
    return width;
}

} // namespace fk::gdi
