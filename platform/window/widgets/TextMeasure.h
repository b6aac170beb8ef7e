/*
 * Measures text outside of painting. The constructor takes the window's DC and selects the font
 * into it, and the destructor restores the previous object and releases the DC. Copying is deleted
 * so the DC is released only once. The static extent and line_height work on any DC, including
 * memory DCs, and both accept a null DC.
 */
#pragma once

// Measuring text in a window's font outside of painting: a window DC with the font selected.

#include "platform/gdi/Gdi.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/GdiCast.h"

#include <string_view>

namespace fk::window {

class TextMeasure {
public:
    TextMeasure(win::HWND hwnd, win::HFONT font)
        : m_hwnd(hwnd), m_dc(win::GetDC(hwnd)),
          m_previous(m_dc ? win::SelectObject(m_dc, gdi_object(font)) : nullptr) {}
    ~TextMeasure() {
        // If GetDC failed, nothing was selected and there is nothing to release.
        if (!m_dc) return;
        if (m_previous) win::SelectObject(m_dc, gdi_object(m_previous));
        win::ReleaseDC(m_hwnd, m_dc);
    }
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    win::HDC dc() const { return m_dc; }
    win::LONG width(std::u16string_view text) const { return extent(m_dc, text).cx; }
    win::LONG line_height() const { return line_height(m_dc); }

    static win::SIZE extent(win::HDC dc, std::u16string_view text) {
        win::SIZE size;
        if (dc && !text.empty())
            win::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        return size;
    }
    static win::LONG line_height(win::HDC dc) {
        win::TEXTMETRICW metrics;
        if (!dc || !win::GetTextMetricsW(dc, &metrics)) return 13;
        return metrics.tmHeight;
    }

private:
    win::HWND m_hwnd;
    win::HDC m_dc;
    win::HGDIOBJ m_previous;
};

} // namespace fk::window
