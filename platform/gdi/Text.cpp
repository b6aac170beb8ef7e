// Fonts and text: creation, metrics, extents and drawing through device contexts.

#include "platform/core/String.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/FontFace.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/Raster.h"

#include <cmath>
#include <cstring>
#include <string>

namespace fk::win {

using gdi::as_handle;
using gdi::ObjectTable;

namespace {

// Maps a LOGFONTW to a FontRequest. A negative lfHeight is a character height in pixels, a
// positive one is a cell height, and 0 leaves both at the FontRequest defaults. The face name is
// read up to LF_FACESIZE units even without a terminator. Any weight from FW_SEMIBOLD up counts as
// bold.
gdi::FontRequest request_of(const LOGFONTW& lf) {
    gdi::FontRequest request;
    std::size_t n = 0;
    while (n < std::size_t(LF_FACESIZE) && lf.lfFaceName[n])
        ++n;
    request.family = core::to_utf8(std::u16string_view(lf.lfFaceName, n));
    if (request.family.empty()) request.family = "MS Sans Serif";
    if (lf.lfHeight < 0)
        request.pixel_height = -lf.lfHeight;
    else if (lf.lfHeight > 0)
        request.cell_height = lf.lfHeight;
    request.weight = lf.lfWeight >= FW_SEMIBOLD ? gdi::Weight::Bold : gdi::Weight::Normal;
    request.slant = lf.lfItalic ? gdi::Slant::Italic : gdi::Slant::Roman;
    return request;
}

// The face of the DC's font, loaded on first use; a face that cannot be found falls back to the
// default sans face.
struct SelectedFont {
    gdi::FontFace* face = nullptr;
    bool underline = false;
    bool strikeout = false;
};

SelectedFont selected_font(const gdi::DeviceContext& dc) {
    // A handle that does not resolve to FontData gives an empty SelectedFont, and every caller
    // turns that into failure.
    auto* font = ObjectTable::instance().find_as<gdi::FontData>(as_handle<HGDIOBJ>(dc.font));
    if (!font) return {};
    // The face is resolved once and cached in the FontData, so later calls from any DC holding
    // this font skip the lookup.
    if (!font->face) {
        gdi::FontRequest request = request_of(font->logfont);
        auto face = gdi::FontFace::get(request);
        if (!face) {
            // Only the family is replaced; the request's size, weight and slant carry over to the
            // fallback.
            request.family = "DejaVu Sans";
            face = gdi::FontFace::get(request);
        }
        if (!face) return {};
        font->face = face.value();
    }
    return {font->face.get(), font->logfont.lfUnderline != 0, font->logfont.lfStrikeOut != 0};
}

// Converts UTF-16 to UTF-32. code_point_at reports how many units it consumed, which is 2 for a
// surrogate pair.
std::u32string decode(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        core::CodePoint cp = core::code_point_at(text, i);
        out.push_back(cp.value);
        i += cp.units;
    }
    return out;
}

std::u16string_view wide_view(const WCHAR* text, int length) {
    if (!text) return {};
    // A negative length means the text is null-terminated.
    if (length < 0) return std::u16string_view(text);
    return std::u16string_view(text, std::size_t(length));
}

std::u16string from_narrow(const char* text, int length) {
    if (!text) return {};
    std::string_view view = length < 0 ? std::string_view(text) : std::string_view(text, std::size_t(length));
    return core::from_utf8(view);
}

struct Run {
    std::u32string text;
    int underlined = -1; // index of a character marked with "&", or -1
};

// Draws one line with its cell's top-left at (x, top), in surface pixels.
void draw_run(const gdi::Target& target, const gdi::DeviceContext& dc, const SelectedFont& font, int x,
              int top, const Run& run) {
    gdi::FontFace& face = *font.face;
    // The background box spans the run's full advance width and the face's full height from the
    // cell top. It is drawn before any glyph, so the ink lands on top of it.
    int width = face.text_width(run.text);
    if (dc.bk_mode == OPAQUE)
        gdi::fill_rect(target, {x, top, x + width, top + face.height()}, gdi::pixel_of(dc.bk_color));
    std::uint32_t ink = gdi::pixel_of(dc.text_color);
    // Glyph tops are measured up from the baseline, so coverage row gy lands at baseline - top +
    // gy.
    int baseline = top + face.ascent();
    int pen = x;
    for (std::size_t i = 0; i < run.text.size(); ++i) {
        // Past the clip's right edge nothing more shows: a long line costs what its visible part costs.
        if (pen >= target.clip.right) break;
        const gdi::Glyph& glyph = face.glyph(run.text[i]);
        // A glyph lying wholly outside the clip horizontally still advances the pen, but it skips
        // the coverage loop.
        bool const visible =
            pen + glyph.left + glyph.width > target.clip.left && pen + glyph.left < target.clip.right;
        for (int gy = 0; visible && gy < glyph.height; ++gy)
            for (int gx = 0; gx < glyph.width; ++gx)
                if (glyph.coverage[std::size_t(gy) * glyph.width + gx])
                    gdi::plot(target, pen + glyph.left + gx, baseline - glyph.top + gy, ink);
        // The mnemonic underline spans that one character's advance, at the font's underline
        // position.
        if (int(i) == run.underlined) {
            int y = baseline + face.underline_offset();
            gdi::fill_rect(target, {pen, y, pen + glyph.advance, y + face.underline_thickness()}, ink);
        }
        pen += glyph.advance;
    }
    if (font.underline) {
        int y = baseline + face.underline_offset();
        gdi::fill_rect(target, {x, y, x + width, y + face.underline_thickness()}, ink);
    }
    if (font.strikeout) {
        // Strikeout sits strikeout_offset above the baseline and reuses the underline thickness.
        int y = baseline - face.strikeout_offset();
        gdi::fill_rect(target, {x, y, x + width, y + face.underline_thickness()}, ink);
    }
}

BOOL text_extent(HDC handle, std::u16string_view text, SIZE* size) {
    if (!size) return FALSE;
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc) return FALSE;
    SelectedFont font = selected_font(*dc);
    if (!font.face) return FALSE;
    *size = {font.face->text_width(decode(text)), font.face->height()};
    return TRUE;
}

BOOL text_out(HDC handle, int x, int y, std::u16string_view text) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !dc->surface) return FALSE;
    SelectedFont font = selected_font(*dc);
    if (!font.face) return FALSE;
    Run run{decode(text), -1};
    int width = font.face->text_width(run.text);
    POINT p = dc->to_surface(x, y);
    // TA_CENTER's bits include TA_RIGHT's, and TA_BASELINE's include TA_BOTTOM's, so each mask
    // selects one of three cases.
    UINT horizontal = dc->text_align & TA_CENTER, vertical = dc->text_align & TA_BASELINE;
    // For example, a width of 40 with TA_CENTER at x = 100 starts drawing at 80.
    if (horizontal == TA_CENTER)
        p.x -= width / 2;
    else if (horizontal == TA_RIGHT)
        p.x -= width;
    // Moves the reference point to the cell top: up by the ascent for the baseline, or up by the
    // full height for the bottom.
    if (vertical == TA_BASELINE)
        p.y -= font.face->ascent();
    else if (vertical == TA_BOTTOM)
        p.y -= font.face->height();
    draw_run(gdi::target_of(*dc), *dc, font, p.x, p.y, run);
    return TRUE;
}

// Removes "&" prefixes: "&&" is a literal ampersand, "&x" marks x.
Run strip_prefix(std::u32string_view line, bool prefixes) {
    Run run;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A trailing "&" stays as a literal character. When several characters are marked, the
        // last mark wins.
        if (prefixes && line[i] == U'&' && i + 1 < line.size()) {
            ++i;
            if (line[i] != U'&') run.underlined = int(run.text.size());
        }
        run.text.push_back(line[i]);
    }
    return run;
}

std::vector<Run> layout_lines(gdi::FontFace& face, std::u32string text, UINT format, int max_width) {
    bool prefixes = !(format & DT_NOPREFIX);
    // Each tab becomes exactly eight spaces rather than a jump to the next tab stop.
    if (format & DT_EXPANDTABS) {
        std::u32string expanded;
        for (char32_t c : text)
            expanded.append(c == U'\t' ? std::u32string(8, U' ') : std::u32string(1, c));
        text = expanded;
    }
    std::vector<std::u32string> paragraphs;
    // Single-line mode drops CR and LF, joining the lines with nothing between them.
    if (format & DT_SINGLELINE) {
        std::u32string flat;
        for (char32_t c : text)
            if (c != U'\r' && c != U'\n') flat.push_back(c);
        paragraphs.push_back(flat);
    } else {
        std::u32string current;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == U'\r' || text[i] == U'\n') {
                // CRLF counts as one break, and a lone CR or LF also breaks. A trailing break
                // yields an empty last paragraph.
                if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
                paragraphs.push_back(current);
                current.clear();
            } else {
                current.push_back(text[i]);
            }
        }
        paragraphs.push_back(current);
    }
    std::vector<Run> lines;
    for (const std::u32string& paragraph : paragraphs) {
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(strip_prefix(paragraph, prefixes));
            continue;
        }
        // Breaks between words so each line fits; a word wider than the rectangle stands alone.
        std::u32string line;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            // Words are split on single spaces. Consecutive spaces yield empty words, so runs of
            // spaces stay intact within a line.
            std::size_t end = paragraph.find(U' ', i);
            if (end == std::u32string::npos) end = paragraph.size();
            std::u32string word = paragraph.substr(i, end - i);
            std::u32string candidate = line.empty() ? word : line + U' ' + word;
            // Widths are measured after prefix stripping, so "&" marks take no space. The first
            // word of a line is accepted however wide it is.
            if (!line.empty() && face.text_width(strip_prefix(candidate, prefixes).text) > max_width) {
                lines.push_back(strip_prefix(line, prefixes));
                line = word;
            } else {
                line = candidate;
            }
            // Steps past the space. At the paragraph's end, i goes beyond the size and ends the
            // loop.
            i = end + 1;
        }
        lines.push_back(strip_prefix(line, prefixes));
    }
    return lines;
}

// Shortens a line that does not fit, ending it with "...".
void end_with_ellipsis(gdi::FontFace& face, Run& line, int width) {
    // Removes characters one at a time until the text plus "..." fits. If nothing fits, the line
    // becomes just "...", which can still be wider than width.
    if (face.text_width(line.text) <= width) return;
    const std::u32string dots = U"...";
    while (!line.text.empty() && face.text_width(line.text + dots) > width)
        line.text.pop_back();
    // Clears a mnemonic whose character was removed, so draw_run does not underline one of the
    // dots.
    if (line.underlined >= int(line.text.size())) line.underlined = -1;
    line.text += dots;
}

int draw_text(HDC handle, std::u16string_view text, RECT* rect, UINT format) {
    if (!rect) return 0;
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !dc->surface) return 0;
    SelectedFont font = selected_font(*dc);
    if (!font.face) return 0;
    gdi::FontFace& face = *font.face;
    std::vector<Run> lines = layout_lines(face, decode(text), format, rect->right - rect->left);
    // Ellipses are applied to each line after wrapping.
    if (format & DT_END_ELLIPSIS)
        for (Run& line : lines)
            end_with_ellipsis(face, line, rect->right - rect->left);
    int line_height = face.height();
    // The height is the line count times the line height. With DT_CALCRECT, the rectangle is
    // resized to the widest line and this height, and nothing is drawn.
    int height = int(lines.size()) * line_height;
    int widest = 0;
    for (const Run& line : lines)
        widest = std::max(widest, face.text_width(line.text));
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int top = rect->top;
    // Vertical centring and bottom alignment apply only with DT_SINGLELINE. For example, a
    // 30-pixel rectangle with a 16-pixel line starts at top + 7.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - height) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        top = rect->bottom - height;
    gdi::Target target = gdi::target_of(*dc);
    // Clipping to the rectangle only narrows the DC's clip; with DT_NOCLIP, the DC's clip alone
    // applies.
    if (!(format & DT_NOCLIP)) target.clip = gdi::intersect(target.clip, dc->to_surface(*rect));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int width = face.text_width(lines[i].text);
        int left = rect->left;
        if (format & DT_CENTER)
            left = rect->left + (rect->right - rect->left - width) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - width;
        // Positions are computed in logical coordinates and converted to surface pixels line by
        // line.
        POINT p = dc->to_surface(left, top + int(i) * line_height);
        draw_run(target, *dc, font, p.x, p.y, lines[i]);
    }
    return height;
}

// Replaces one DeviceContext field through a member pointer under the lock. It returns the old
// value, or `failure` for an unknown handle.
template <typename T>
T swap_value(HDC handle, T gdi::DeviceContext::*member, T value, T failure) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc) return failure;
    T previous = dc->*member;
    dc->*member = value;
    return previous;
}

template <typename T>
T read_value(HDC handle, T gdi::DeviceContext::*member, T failure) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    return dc ? dc->*member : failure;
}

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
    // Colours are stored with the top byte cleared.
    return swap_value(dc, &gdi::DeviceContext::text_color, color & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) {
    return read_value(dc, &gdi::DeviceContext::text_color, CLR_INVALID);
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return swap_value(dc, &gdi::DeviceContext::bk_color, color & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) {
    return read_value(dc, &gdi::DeviceContext::bk_color, CLR_INVALID);
}
int SetBkMode(HDC dc, int mode) {
    // Any mode other than TRANSPARENT and OPAQUE is rejected before the DC is looked up.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return swap_value(dc, &gdi::DeviceContext::bk_mode, mode, 0);
}
int GetBkMode(HDC dc) {
    return read_value(dc, &gdi::DeviceContext::bk_mode, 0);
}
UINT SetTextAlign(HDC dc, UINT align) {
    // The failure value is all ones because 0 is a valid alignment.
    return swap_value(dc, &gdi::DeviceContext::text_align, align, UINT(0xFFFFFFFF));
}
UINT GetTextAlign(HDC dc) {
    return read_value(dc, &gdi::DeviceContext::text_align, UINT(0xFFFFFFFF));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) return nullptr;
    auto lock = gdi::lock_graphics();
    // The face is loaded on first use, so creating a font does not fail for an unknown family.
    gdi::GdiObject object{gdi::FontData{*font, nullptr}};
    return as_handle<HFONT>(ObjectTable::instance().insert(std::move(object)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeout, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, const WCHAR* face) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic != 0);
    lf.lfUnderline = BYTE(underline != 0);
    lf.lfStrikeOut = BYTE(strikeout != 0);
    lf.lfCharSet = BYTE(charset);
    lf.lfOutPrecision = BYTE(out_precision);
    lf.lfClipPrecision = BYTE(clip_precision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitch_and_family);
    // Copies at most LF_FACESIZE - 1 units of the face name.
    if (face)
        for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i)
            lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics) {
    if (!metrics) return FALSE;
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc) return FALSE;
    SelectedFont font = selected_font(*dc);
    if (!font.face) return FALSE;
    gdi::FontFace& face = *font.face;
    TEXTMETRICW tm;
    tm.tmHeight = face.height();
    tm.tmAscent = face.ascent();
    tm.tmDescent = face.descent();
    tm.tmInternalLeading = face.internal_leading();
    tm.tmAveCharWidth = face.average_char_width();
    tm.tmMaxCharWidth = face.max_char_width();
    tm.tmWeight = face.bold() ? FW_BOLD : FW_NORMAL;
    // Both aspect fields use the horizontal logical DPI.
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = gdi::screen_metrics().logical_dpi_x();
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = BYTE(face.italic());
    tm.tmUnderlined = BYTE(font.underline);
    tm.tmStruckOut = BYTE(font.strikeout);
    tm.tmCharSet = ANSI_CHARSET;
    *metrics = tm;
    return TRUE;
}

int GetTextFaceW(HDC handle, int count, WCHAR* out) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc) return 0;
    SelectedFont font = selected_font(*dc);
    if (!font.face) return 0;
    std::u16string name = core::from_utf8(font.face->family());
    // With a null buffer, returns the length needed including the terminator.
    if (!out) return int(name.size()) + 1;
    if (count <= 0) return 0;
    // Truncates to count - 1 units and writes a terminator; the return value counts the units
    // copied, without the terminator.
    int n = std::min<int>(int(name.size()), count - 1);
    std::memcpy(out, name.data(), std::size_t(n) * sizeof(WCHAR));
    out[n] = 0;
    return n;
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size) {
    // A negative length gives an empty string here, while DrawTextW treats it as null-terminated.
    return text_extent(dc, wide_view(text, length < 0 ? 0 : length), size);
}
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size) {
    return text_extent(dc, from_narrow(text, length < 0 ? 0 : length), size);
}
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int length) {
    return text_out(dc, x, y, wide_view(text, length < 0 ? 0 : length));
}
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
    return text_out(dc, x, y, from_narrow(text, length < 0 ? 0 : length));
}
int DrawTextW(HDC dc, const WCHAR* text, int length, RECT* rect, UINT format) {
    return draw_text(dc, wide_view(text, length), rect, format);
}
int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format) {
    return draw_text(dc, from_narrow(text, length), rect, format);
}

} // namespace fk::win

namespace fk::gdi {

// Converts points to a negative, character-height LOGFONT height. For example, 9 pt at 96 dpi
// gives -lround(12.0) = -12.
int logfont_height(double points) {
    return -int(std::lround(points * screen_metrics().logical_dpi_y() / 72.0));
}

// Builds a LOGFONTW from a FontSpec, copying at most LF_FACESIZE - 1 face units, and creates the
// font through CreateFontIndirectW.
win::HFONT create_font(const FontSpec& spec) {
    win::LOGFONTW lf;
    lf.lfHeight = logfont_height(spec.points);
    lf.lfWeight = spec.weight == Weight::Bold ? win::FW_BOLD : win::FW_NORMAL;
    lf.lfItalic = spec.slant == Slant::Italic;
    lf.lfUnderline = spec.underline;
    lf.lfStrikeOut = spec.strikeout;
    lf.lfCharSet = win::DEFAULT_CHARSET;
    std::size_t n = std::min<std::size_t>(spec.face.size(), win::LF_FACESIZE - 1);
    std::copy_n(spec.face.begin(), n, lf.lfFaceName);
    return win::CreateFontIndirectW(&lf);
}

} // namespace fk::gdi
