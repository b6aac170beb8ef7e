// The capture window's own dialogs: the video format (the driver's frame sizes) and the video
// compression used for recording.

#include "platform/capture/CaptureWindow.h"
#include "platform/capture/DialogLayout.h"
#include "platform/core/String.h"
#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/MessageBox.h"

#include <algorithm>
#include <string>

namespace fk::capture {

using namespace fk::win;

namespace {

// For example, 640 by 480 gives "640 x 480".
std::u16string size_text(FrameSize size) {
    return core::from_utf8(std::to_string(size.width) + " x " + std::to_string(size.height));
}

} // namespace

bool CaptureWindow::format_dialog() {
    std::vector<FrameSize> sizes = m_driver->offered_sizes();
    FrameSize const current = m_driver->size();
    // If the driver does not offer its current size, that size goes first in the list, so the
    // combo box can still show it selected.
    if (std::find(sizes.begin(), sizes.end(), current) == sizes.end()) sizes.insert(sizes.begin(), current);
    DialogLayout layout(u"Video Format");
    layout.add_row(u"Image size:", u"COMBOBOX", IDC_VIDEOFORMAT_SIZE, CBS_DROPDOWNLIST);
    // This is an index into sizes, and it is only set when OK is accepted.
    std::size_t chosen = 0;
    // The procedure captures sizes, current and chosen by reference; the dialog is modal, so they
    // outlive it.
    auto proc = [&](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                std::u16string const text = size_text(sizes[i]);
                SendDlgItemMessage(dialog, IDC_VIDEOFORMAT_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
                // current is in sizes, so exactly one item is selected when the dialog opens.
                if (sizes[i] == current) SendDlgItemMessage(dialog, IDC_VIDEOFORMAT_SIZE, CB_SETCURSEL, i, 0);
            }
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        if (LOWORD(wparam) == IDOK) {
            auto const index = SendDlgItemMessage(dialog, IDC_VIDEOFORMAT_SIZE, CB_GETCURSEL, 0, 0);
            // OK with no selection is ignored and the dialog stays open.
            if (index < 0 || std::size_t(index) >= sizes.size()) return TRUE;
            chosen = std::size_t(index);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    };
    // Anything but IDOK, including cancel, leaves the size as it was and returns false.
    if (DialogBoxIndirectParam(nullptr, layout.finish(), m_hwnd, proc, 0) != IDOK) return false;
    // The driver may have gone while the dialog was open.
    return change_size(sizes[chosen]);
}

bool CaptureWindow::compression_dialog() {
    DialogLayout layout(u"Video Compression");
    layout.add_row(u"Compressor:", u"COMBOBOX", IDC_COMPRESSION_CODEC, CBS_DROPDOWNLIST);
    layout.add_row(u"Quality (1 to 100):", u"EDIT", IDC_COMPRESSION_QUALITY, ES_NUMBER | ES_AUTOHSCROLL);
    // The dialog edits a copy, so cancelling leaves m_compression untouched.
    CompressionChoice choice = m_compression;
    auto proc = [&](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // Index 0 is uncompressed and index 1 is MJPEG; the selection below and the reading at
            // OK rely on this order.
            for (const char16_t* item : {u"Full Frames (Uncompressed)", u"MJPEG"})
                SendDlgItemMessage(dialog, IDC_COMPRESSION_CODEC, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessage(dialog, IDC_COMPRESSION_CODEC, CB_SETCURSEL,
                               choice.codec == CompressionChoice::Codec::Mjpeg ? 1 : 0, 0);
            // FALSE makes the quality show as an unsigned number.
            SetDlgItemInt(dialog, IDC_COMPRESSION_QUALITY, UINT(choice.quality), FALSE);
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        if (LOWORD(wparam) == IDOK) {
            auto const quality = dialog_number(dialog, IDC_COMPRESSION_QUALITY);
            // A missing or out-of-range quality shows a message and keeps the dialog open, with
            // nothing changed.
            if (!quality || *quality < 1 || *quality > 100) {
                MessageBox(dialog, u"Enter a quality from 1 to 100.", u"Video Compression", MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            auto const codec = SendDlgItemMessage(dialog, IDC_COMPRESSION_CODEC, CB_GETCURSEL, 0, 0);
            // Any index other than 1, CB_ERR included, counts as uncompressed.
            choice.codec = codec == 1 ? CompressionChoice::Codec::Mjpeg : CompressionChoice::Codec::Uncompressed;
            choice.quality = int(*quality);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    };
    if (DialogBoxIndirectParam(nullptr, layout.finish(), m_hwnd, proc, 0) != IDOK) return false;
    // The choice is stored only after OK passed the quality check.
    m_compression = choice;
    return true;
}

} // namespace fk::capture
