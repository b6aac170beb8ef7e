/*
 * Keeps one process-wide clipboard in a mutex-guarded singleton: the thread that has it open, the
 * window given at open, the owner recorded on empty, and the entries in the order they were added.
 * OpenClipboard and CloseClipboard track the opening thread. EmptyClipboard, SetClipboardData,
 * GetClipboardData and EnumClipboardFormats need the clipboard open by the calling thread, while
 * IsClipboardFormatAvailable, CountClipboardFormats and GetClipboardOwner do not. Every stored
 * entry owns its handle, and release frees it by format. GetClipboardData builds missing
 * CF_BITMAP/CF_DIB or CF_TEXT/CF_UNICODETEXT data from the paired format and stores the result as
 * a converted entry, which the next SetClipboardData drops.
 */
#include "platform/clipboard/Clipboard.h"

#include "platform/clipboard/ClipboardConversions.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fk::win {
namespace {

struct Entry {
    UINT format = 0;
    HANDLE data = nullptr;
    // Converted entries are dropped by every SetClipboardData, so they never outlive the data they
    // were made from.
    bool converted = false; // made on request from another entry
};

struct ClipboardState {
    std::mutex mutex;
    // Empty while the clipboard is closed, otherwise the id of the thread that opened it.
    std::optional<std::thread::id> open_thread;
    HWND open_window = nullptr;
    // Set from open_window by EmptyClipboard and kept after CloseClipboard, so it may be null when
    // the opener passed null.
    HWND owner = nullptr;
    // EnumClipboardFormats reports formats in this order; converted entries are appended when
    // GetClipboardData makes them.
    std::vector<Entry> entries; // in the order they were set
};

ClipboardState& state() {
    // A function-local static is built on first use with thread-safe initialization, so every call
    // shares one state.
    static ClipboardState instance;
    return instance;
}

bool open_here(const ClipboardState& s) {
    return s.open_thread == std::this_thread::get_id();
}

// The handle type is chosen by format alone: CF_BITMAP is deleted as a GDI object, any other
// format is freed as a global block, matching what valid_data accepted on the way in.
void release(const Entry& entry) {
    if (entry.format == CF_BITMAP)
        DeleteObject(HGDIOBJ(entry.data));
    else
        GlobalFree(HGLOBAL(entry.data));
}

Entry* find(ClipboardState& s, UINT format) {
    auto it =
        std::find_if(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.format == format; });
    return it == s.entries.end() ? nullptr : &*it;
}

// The format another one can be made from.
std::optional<UINT> source_of(UINT format) {
    // The pairs are symmetric and one step deep: each convertible format has exactly one source,
    // so no chain of conversions is ever tried.
    switch (format) {
    case CF_BITMAP:
        return CF_DIB;
    case CF_DIB:
        return CF_BITMAP;
    case CF_TEXT:
        return CF_UNICODETEXT;
    case CF_UNICODETEXT:
        return CF_TEXT;
    default:
        return std::nullopt;
    }
}

// Reports a format as available when it or its paired format is stored; the conversion itself is
// not attempted, so GetClipboardData can still return null for a format reported here.
bool available(ClipboardState& s, UINT format) {
    if (find(s, format)) return true;
    std::optional<UINT> source = source_of(format);
    return source && find(s, *source);
}

HANDLE convert(UINT format, HANDLE source) {
    switch (format) {
    case CF_BITMAP:
        return bitmap_from_dib(HGLOBAL(source));
    case CF_DIB:
        return dib_from_bitmap(HBITMAP(source));
    case CF_TEXT:
        return text_from_unicode(HGLOBAL(source));
    case CF_UNICODETEXT:
        return unicode_from_text(HGLOBAL(source));
    default:
        return nullptr;
    }
}

// Stored formats come first in set order, then each stored entry's pair not yet listed. Example:
// entries [CF_BITMAP] give [CF_BITMAP, CF_DIB]; after GetClipboardData(CF_DIB) the entries are
// [CF_BITMAP, CF_DIB] and the list stays the same, with no duplicate.
std::vector<UINT> available_formats(ClipboardState& s) {
    std::vector<UINT> formats;
    for (const Entry& e : s.entries)
        formats.push_back(e.format);
    for (const Entry& e : s.entries)
        if (std::optional<UINT> other = source_of(e.format);
            other && std::find(formats.begin(), formats.end(), *other) == formats.end())
            formats.push_back(*other);
    return formats;
}

// CF_BITMAP data must be a live bitmap object; any other format must be a global block that can be
// locked. The lock is released at once, so only the handle's validity is checked.
bool valid_data(UINT format, HANDLE data) {
    if (format == CF_BITMAP) return GetObjectType(HGDIOBJ(data)) == OBJ_BITMAP;
    void* bytes = GlobalLock(HGLOBAL(data));
    if (!bytes) return false;
    GlobalUnlock(HGLOBAL(data));
    return true;
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    ClipboardState& s = state();
    std::lock_guard lock(s.mutex);
    // The same thread may open again while it already has the clipboard; that just replaces
    // open_window.
    if (s.open_thread && !open_here(s)) return FALSE;
    s.open_thread = std::this_thread::get_id();
    s.open_window = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& s = state();
    std::lock_guard lock(s.mutex);
    // Only the opening thread can close; entries and owner are left untouched.
    if (!open_here(s)) return FALSE;
    s.open_thread.reset();
    s.open_window = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& s = state();
    std::lock_guard lock(s.mutex);
    if (!open_here(s)) return FALSE;
    for (const Entry& e : s.entries)
        release(e);
    s.entries.clear();
    s.owner = s.open_window;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    ClipboardState& s = state();
    std::lock_guard lock(s.mutex);
    // Data that fails any check is not taken, so the caller still owns it and must free it.
    if (!open_here(s) || !data || !valid_data(format, data)) return nullptr;
    // Whatever was converted from the old content is stale now.
    std::erase_if(s.entries, [&](const Entry& e) {
        bool drop = e.converted || e.format == format;
        if (drop && e.data != data) release(e);
        return drop;
    });
    s.entries.push_back({format, data, false});
    return data;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardState& s = state();
    std::lock_guard lock(s.mutex);
    if (!open_here(s)) return nullptr;
    // A stored entry is returned as the same handle; the clipboard keeps owning it.
    if (Entry* entry = find(s, format)) return entry->data;
    std::optional<UINT> source_format = source_of(format);
    Entry* source = source_format ? find(s, *source_format) : nullptr;
    if (!source) return nullptr;
    // The result is stored as a converted entry, so a repeated call returns the same handle and
    // EmptyClipboard or the next SetClipboardData releases it.
    HANDLE converted = convert(format, source->data);
    if (!converted) return nullptr;
    s.entries.push_back({format, converted, true});
    return converted;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardState& s = state();
    std::lock_guard lock(s.mutex);
    // No open check here, so any thread can ask.
    return available(s, format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    ClipboardState& s = state();
    std::lock_guard lock(s.mutex);
    return int(available_formats(s).size());
}

UINT EnumClipboardFormats(UINT format) {
    ClipboardState& s = state();
    std::lock_guard lock(s.mutex);
    if (!open_here(s)) return 0;
    std::vector<UINT> formats = available_formats(s);
    // Zero starts the enumeration at the first format, or returns 0 when there is none.
    if (format == 0) return formats.empty() ? 0 : formats.front();
    auto it = std::find(formats.begin(), formats.end(), format);
    // An unknown format and the last format both end the enumeration with 0.
    if (it == formats.end() || ++it == formats.end()) return 0;
    return *it;
}

HWND GetClipboardOwner() {
    ClipboardState& s = state();
    std::lock_guard lock(s.mutex);
    return s.owner;
}

} // namespace fk::win
