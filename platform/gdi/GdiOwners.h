#pragma once

// Owners of graphics handles: a pen, brush, font or bitmap is deleted, a memory device context
// deleted, and an object selected into a device context put back, when its owner ends.

#include "platform/gdi/Gdi.h"

#include <utility>

namespace fk::gdi {

// Owns one pen, brush, font or bitmap handle (null allowed) and deletes it at the end of its life.
template <typename Handle>
class OwnedObject {
public:
    OwnedObject() = default;
    explicit OwnedObject(Handle handle) : m_handle(handle) {}
    OwnedObject(OwnedObject&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    OwnedObject& operator=(OwnedObject&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    ~OwnedObject() { reset(); }

    Handle get() const { return m_handle; }
    win::HGDIOBJ object() const { return win::handle_cast<win::HGDIOBJ>(win::handle_value(m_handle)); }
    explicit operator bool() const { return m_handle != nullptr; }
    // Gives the handle up: the caller deletes it.
    Handle release() { return std::exchange(m_handle, nullptr); }
    void reset() {
        // A delete fails only for an object still selected into a DC; selections are scoped
        // (SelectedObject), so by now it is not.
        if (m_handle) win::DeleteObject(object());
        m_handle = nullptr;
    }

private:
    Handle m_handle = nullptr;
};

using OwnedPen = OwnedObject<win::HPEN>;
using OwnedBrush = OwnedObject<win::HBRUSH>;
using OwnedFont = OwnedObject<win::HFONT>;
using OwnedBitmap = OwnedObject<win::HBITMAP>;

// Owns a memory device context (CreateCompatibleDC) or a device context on a surface
// (gdi::create_dc_on_surface) and deletes it.
class OwnedDC {
public:
    explicit OwnedDC(win::HDC dc) : m_dc(dc) {}
    OwnedDC(const OwnedDC&) = delete;
    OwnedDC& operator=(const OwnedDC&) = delete;
    ~OwnedDC() {
        if (m_dc) win::DeleteDC(m_dc);
    }
    win::HDC get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    win::HDC m_dc;
};

// Selects an object into a device context for a scope, and puts the previous one back at its end.
class SelectedObject {
public:
    SelectedObject(win::HDC dc, win::HGDIOBJ object) : m_dc(dc), m_previous(win::SelectObject(dc, object)) {}
    // A pen, brush, font or bitmap handle of its own type.
    template <typename Handle>
    SelectedObject(win::HDC dc, Handle object)
        : SelectedObject(dc, win::handle_cast<win::HGDIOBJ>(win::handle_value(object))) {}
    template <typename Handle>
    SelectedObject(win::HDC dc, const OwnedObject<Handle>& owned) : SelectedObject(dc, owned.object()) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (m_previous) win::SelectObject(m_dc, m_previous);
    }
    // The object that was selected before (null when the selection failed).
    win::HGDIOBJ previous() const { return m_previous; }

private:
    win::HDC m_dc;
    win::HGDIOBJ m_previous;
};

} // namespace fk::gdi
