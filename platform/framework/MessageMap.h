#pragma once

// A framework control's window message map: which member handles which message of its window.
// Messages without an entry get the framework's own handling (WM_CREATE, WM_PAINT through OnDraw,
// focus notices), then DefWindowProc.
//
//   map.on_create(&CLumoraCtrl::OnCreate)                    // int OnCreate(CREATESTRUCT*)
//      .on_palette_changed(&CLumoraCtrl::OnPaletteChanged)   // void OnPaletteChanged(HWND)
//      .on(WM_TIMER, &CTestCtrl::OnTimerMessage);           // LRESULT (WPARAM, LPARAM)

#include "platform/window/WinUser.h"

#include <functional>
#include <optional>
#include <vector>

namespace fk::framework {

class MessageMapCore {
public:
    virtual ~MessageMapCore() = default;
    // The handler's result, or nullopt when the map has no entry for the message.
    virtual std::optional<win::LRESULT> dispatch(void* self, win::UINT message, win::WPARAM wparam,
                                                 win::LPARAM lparam) const = 0;
};

template <typename T>
class MessageMap final : public MessageMapCore {
public:
    using Handler = std::function<win::LRESULT(T&, win::WPARAM, win::LPARAM)>;

    MessageMap& on(win::UINT message, win::LRESULT (T::*handler)(win::WPARAM, win::LPARAM)) {
        m_entries.push_back({message, [handler](T& self, win::WPARAM w, win::LPARAM l) {
                                 return (self.*handler)(w, l);
                             }});
        return *this;
    }
    // WM_CREATE with the creation record; -1 fails the creation of the window.
    template <typename C>
    MessageMap& on_create(int (C::*handler)(win::CREATESTRUCT*)) {
        m_entries.push_back({win::WM_CREATE, [handler](T& self, win::WPARAM, win::LPARAM l) {
                                 return win::LRESULT((self.*handler)(reinterpret_cast<win::CREATESTRUCT*>(l)));
                             }});
        return *this;
    }
    // WM_PALETTECHANGED with the window that changed the palette.
    template <typename C>
    MessageMap& on_palette_changed(void (C::*handler)(win::HWND)) {
        m_entries.push_back({win::WM_PALETTECHANGED, [handler](T& self, win::WPARAM w, win::LPARAM) {
                                 (self.*handler)(reinterpret_cast<win::HWND>(w));
                                 return win::LRESULT(0);
                             }});
        return *this;
    }

    std::optional<win::LRESULT> dispatch(void* self, win::UINT message, win::WPARAM wparam,
                                         win::LPARAM lparam) const override {
        for (const auto& entry : m_entries)
            if (entry.message == message) return entry.handler(*static_cast<T*>(self), wparam, lparam);
        return std::nullopt;
    }

private:
    struct Entry {
        win::UINT message;
        Handler handler;
    };
    std::vector<Entry> m_entries;
};

} // namespace fk::framework
