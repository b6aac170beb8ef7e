#pragma once

// Owners of the GDI objects the frame export holds for the length of one call.

#include "platform/gdi/Gdi.h"
#include "platform/window/WinUser.h"

#include <utility>

namespace lumora {

inline fk::win::HGDIOBJ as_object(fk::win::HBITMAP bitmap) {
    return reinterpret_cast<fk::win::HGDIOBJ>(bitmap);
}

// The screen's device context (GetDC of no window), released when it goes.
class ScreenDc {
public:
    ScreenDc() : m_dc(fk::win::GetDC(nullptr)) {}
    ~ScreenDc() {
        if (m_dc) fk::win::ReleaseDC(nullptr, m_dc);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;

    fk::win::HDC get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    fk::win::HDC m_dc;
};

// A memory device context compatible with `reference` (the screen when null), deleted when it goes.
class MemoryDc {
public:
    explicit MemoryDc(fk::win::HDC reference) : m_dc(fk::win::CreateCompatibleDC(reference)) {}
    ~MemoryDc() {
        if (m_dc) fk::win::DeleteDC(m_dc);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    fk::win::HDC get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    fk::win::HDC m_dc;
};

// An object selected into a device context; the previous object is selected back when it goes.
class Selection {
public:
    Selection(fk::win::HDC dc, fk::win::HGDIOBJ object) : m_dc(dc), m_previous(fk::win::SelectObject(dc, object)) {}
    ~Selection() {
        if (m_previous) fk::win::SelectObject(m_dc, m_previous);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    explicit operator bool() const { return m_previous != nullptr; }

private:
    fk::win::HDC m_dc;
    fk::win::HGDIOBJ m_previous;
};

// A bitmap of our own, deleted when it goes unless released to a new owner.
class OwnedBitmap {
public:
    explicit OwnedBitmap(fk::win::HBITMAP bitmap = nullptr) : m_bitmap(bitmap) {}
    ~OwnedBitmap() {
        if (m_bitmap) fk::win::DeleteObject(as_object(m_bitmap));
    }
    OwnedBitmap(OwnedBitmap&& other) noexcept : m_bitmap(std::exchange(other.m_bitmap, nullptr)) {}
    OwnedBitmap& operator=(OwnedBitmap&& other) noexcept {
        std::swap(m_bitmap, other.m_bitmap);
        return *this;
    }

    fk::win::HBITMAP get() const { return m_bitmap; }
    fk::win::HBITMAP release() { return std::exchange(m_bitmap, nullptr); }
    explicit operator bool() const { return m_bitmap != nullptr; }

private:
    fk::win::HBITMAP m_bitmap;
};

} // namespace lumora
