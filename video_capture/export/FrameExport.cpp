#include "video_capture/export/FrameExport.h"

#include "platform/automation/FormkitHome.h"
#include "platform/capture/Vfw.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/core/String.h"
#include "platform/framework/PictureHolder.h"
#include "platform/inet/FtpUpload.h"
#include "platform/inet/InternetSession.h"
#include "platform/window/widgets/MessageBox.h"
#include "video_capture/export/GdiOwners.h"
#include "video_capture/export/JpegCompressor.h"
#include "video_capture/export/OutputFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

namespace lumora {

using namespace fk::win;
namespace inet = fk::inet;

namespace {

// The fixed local file an upload goes through.
constexpr const char* kUploadTempFile = "C:\\tmpframe.jpg";

bool has_capture_window(HWND hWndCap) {
    return hWndCap && IsWindow(hWndCap);
}

// Grabs a fresh frame and takes it from the clipboard: the clipboard's CF_BITMAP, which stays the
// clipboard's. Null when there is no frame.
HBITMAP TakeFrame(HWND hWndCap, FrameExportSite& site) {
    if (!has_capture_window(hWndCap)) return nullptr;
    SendMessage(hWndCap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
    if (!SendMessage(hWndCap, WM_CAP_EDIT_COPY, 0, 0)) return nullptr;

    HWND const control = site.control_window();
    HBITMAP hb = nullptr;
    if (OpenClipboard(control)) {
        hb = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        CloseClipboard();
    }
    if (!hb) MessageBox(control, u"!hb", site.application_name(), MB_OK);
    return hb;
}

// A bitmap of our own with the same image, for a picture that must outlive the clipboard's content.
OwnedBitmap CopyOfBitmap(HBITMAP source) {
    BITMAP bm;
    if (!GetObjectA(as_object(source), sizeof bm, &bm)) return OwnedBitmap();
    ScreenDc screen;
    MemoryDc from(screen.get());
    MemoryDc to(screen.get());
    if (!screen || !from || !to) return OwnedBitmap();
    OwnedBitmap copy(CreateCompatibleBitmap(screen.get(), bm.bmWidth, bm.bmHeight));
    if (!copy) return copy;
    {
        Selection const source_in(from.get(), as_object(source));
        Selection const copy_in(to.get(), as_object(copy.get()));
        if (!source_in || !copy_in || !BitBlt(to.get(), 0, 0, bm.bmWidth, bm.bmHeight, from.get(), 0, 0, SRCCOPY))
            return OwnedBitmap();
    }
    return copy;
}

// The bytes GetDIBits writes for one 24-bit row: width x 3 rounded up to a multiple of 4.
std::size_t RowStride(LONG width) {
    return (std::size_t(width) * 3 + 3) & ~std::size_t(3);
}

BOOL SaveFrameJPGTo(HWND hWndCap, FrameExportSite& site, const std::string& filename, long quality,
                    FileAccess access) {
    // 1. The frame.
    HBITMAP hb = TakeFrame(hWndCap, site);
    if (!hb) return FALSE;

    // 2. Its size, and the row header: one 24-bit row, rows counted from the bottom.
    BITMAP bm;
    if (!GetObjectA(as_object(hb), sizeof bm, &bm)) return FALSE;
    BITMAPINFO rowHeader{};
    rowHeader.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    rowHeader.bmiHeader.biWidth = bm.bmWidth;
    rowHeader.bmiHeader.biHeight = bm.bmHeight;
    rowHeader.bmiHeader.biPlanes = 1;
    rowHeader.bmiHeader.biBitCount = 24;
    rowHeader.bmiHeader.biCompression = BI_RGB;

    // 3. The host draws on the frame through ProcessFrame; the device context goes right after.
    {
        MemoryDc memDc(nullptr);
        if (memDc) {
            Selection const frameIn(memDc.get(), as_object(hb));
            site.fire_process_frame(long(reinterpret_cast<std::intptr_t>(memDc.get())));
        }
    }

    // 4. One row buffer.
    std::size_t const stride = RowStride(bm.bmWidth);
    std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[stride]);
    if (!row) return FALSE;

    // 5. The compression, into the file.
    JpegCompressor jpeg;
    if (!jpeg.created()) return FALSE;
    std::optional<OutputFile> file = OutputFile::create(fk::com::map_dos_path(filename), access);
    if (!file) {
        site.fire_error(fk::core::CTL_E_ILLEGALFUNCTIONCALL, "Error while creating out file");
        return FALSE;
    }
    if (!jpeg.start(file->stream(), bm.bmWidth, bm.bmHeight, int(quality))) return FALSE;

    // 6. The screen's device context for the row reads.
    ScreenDc screen;
    if (!screen) return FALSE;

    // 7. Rows top row first, each turned from blue-green-red into red-green-blue.
    unsigned const height = unsigned(bm.bmHeight);
    while (jpeg.next_scanline() < height) {
        UINT const fromBottom = height - jpeg.next_scanline() - 1;
        if (GetDIBits(screen.get(), hb, fromBottom, 1, row.get(), &rowHeader, DIB_RGB_COLORS) != 1) break;
        std::uint8_t* pixel = row.get();
        for (LONG x = 0; x < bm.bmWidth; ++x, pixel += 3)
            std::swap(pixel[0], pixel[2]);
        if (!jpeg.write_scanline(row.get())) break;
    }

    // 8. Every row written: finish and keep the file. 9. Otherwise the compression is abandoned
    // and the partial file removed (by the owners).
    if (jpeg.next_scanline() < height) return FALSE;
    if (!jpeg.finish()) return FALSE;
    return file->commit() ? TRUE : FALSE;
}

} // namespace

BOOL CopyFrame(HWND hWndCap) {
    if (!has_capture_window(hWndCap)) return FALSE;
    if (!SendMessage(hWndCap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0)) return FALSE;
    return SendMessage(hWndCap, WM_CAP_EDIT_COPY, 0, 0) ? TRUE : FALSE;
}

BOOL SaveFrame(HWND hWndCap, const std::string& filename) {
    if (!has_capture_window(hWndCap)) return FALSE;
    if (!SendMessage(hWndCap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0)) return FALSE;
    return SendMessage(hWndCap, WM_CAP_FILE_SAVEDIB, 0, LPARAM(filename.c_str())) ? TRUE : FALSE;
}

fk::com::ComPtr<fk::com::IDispatch> GrabFrame(HWND hWndCap, FrameExportSite& site) {
    fk::framework::CPictureHolder picture;
    if (HBITMAP hb = TakeFrame(hWndCap, site)) {
        // The picture owns a copy: the clipboard deletes its bitmap when its content changes.
        OwnedBitmap copy = CopyOfBitmap(hb);
        if (!copy || !picture.CreateFromBitmap(copy.get(), nullptr, TRUE)) return nullptr;
        copy.release();
    } else if (!picture.CreateEmpty()) {
        return nullptr;
    }
    return picture.GetPictureDispatch();
}

BOOL SaveFrameJPG(HWND hWndCap, FrameExportSite& site, const std::string& filename, long quality) {
    return SaveFrameJPGTo(hWndCap, site, filename, quality, FileAccess::Shared);
}

fk::core::Result<BOOL> UploadFrame(HWND hWndCap, FrameExportSite& site, const std::string& server,
                                   const std::string& username, const std::string& password,
                                   const std::string& path, const std::string& filename, long port, long quality) {
    // A text with a control character could smuggle commands onto the control connection: refused
    // before anything happens, so no ProcessFrame, no temporary file and no network traffic.
    std::filesystem::path const tempFile = fk::com::map_dos_path(kUploadTempFile);
    inet::FtpUploadRequest const request{server, std::uint16_t(port), username, password, path, filename, tempFile};
    if (!inet::check_upload_request(request)) return FALSE;

    // 1. The frame as the temporary JPEG. Its folder (the mapped C: drive) always exists on a real
    // system; here it is made when missing.
    std::error_code ignored;
    std::filesystem::create_directories(tempFile.parent_path(), ignored);
    if (!SaveFrameJPGTo(hWndCap, site, kUploadTempFile, quality, FileAccess::OwnerOnly)) return FALSE;

    // 2. The session: the module's name as agent, the system's proxy settings.
    auto session = inet::InternetSession::open(fk::core::to_utf8(site.application_name()),
                                               inet::ProxyAccess::Preconfigured);
    if (!session) return session.release_error();

    // 3.1 The connection, logged in, passive. Unreachable or refused: FALSE, the file stays.
    auto connection = session->connect_ftp(server, std::uint16_t(port), username, password, inet::FtpMode::Passive);
    if (!connection) return FALSE;
    // 3.2 The directory; when the server refuses it the file goes to the login directory.
    if (!path.empty()) (void)connection->set_current_directory(path);
    // 3.3 The file, in binary, under the remote name.
    bool const stored = bool(connection->put_file(tempFile, filename, inet::TransferType::Binary));
    // 3.4 Close the connection; the session goes with this call.
    connection->close();
    // 3.5 The temporary file, once the transfer was tried.
    std::filesystem::remove(tempFile, ignored);
    return stored ? TRUE : FALSE;
}

} // namespace lumora
