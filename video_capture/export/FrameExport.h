#pragma once

// Frame export and upload of the Lumora control: the current frame of a capture window onto the
// clipboard, into a bitmap file, as a picture object, as a JPEG file, or uploaded by FTP.
//
// The control calls these with its capture window (null when it is not connected) and itself as
// the site through which events and errors reach the host. Texts are 8-bit (UTF-8), as the
// control keeps them after converting from automation strings.

#include "platform/automation/ComPtr.h"
#include "platform/automation/Dispatch.h"
#include "platform/core/HResult.h"
#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

#include <string>

namespace lumora {

using fk::win::BOOL;
using fk::win::HWND;
using fk::core::SCODE;

// What the export needs of the control that calls it.
class FrameExportSite {
public:
    virtual ~FrameExportSite() = default;

    // The control window: owner of the clipboard while the frame is read and of message boxes.
    virtual HWND control_window() = 0;
    // The module's application name (its file name without extension), e.g. u"Lumora".
    virtual std::u16string application_name() = 0;
    // The ProcessFrame event (dispatch id 3): hdc is a memory device context holding the frame.
    virtual void fire_process_frame(long hdc) = 0;
    // The framework's FireError: the stock Error event, then a message box unless cancelled.
    virtual void fire_error(SCODE scode, const char* description) = 0;
};

// Grabs a frame and leaves it on the clipboard. TRUE when the capture window did both.
BOOL CopyFrame(HWND hWndCap);

// Grabs a frame and has the capture window write it as a device-independent bitmap file.
BOOL SaveFrame(HWND hWndCap, const std::string& filename);

// The current frame as a picture object of its own (it keeps its image when the clipboard
// changes); a picture without image when there is no frame; null if no picture can be made.
fk::com::ComPtr<fk::com::IDispatch> GrabFrame(HWND hWndCap, FrameExportSite& site);

// The current frame as a baseline JPEG file of the given quality, after the host has drawn on it
// through ProcessFrame. FALSE when there is no frame or the file cannot be written completely
// (a partial file is removed).
BOOL SaveFrameJPG(HWND hWndCap, FrameExportSite& site, const std::string& filename, long quality);

// Saves the frame as the temporary JPEG "C:\tmpframe.jpg" and stores it on an FTP server as
// `filename` in directory `path` (passive mode, binary). Blocks until the transfer ends or a time
// limit runs out. TRUE when the transfer succeeded; an Error (the automation error for the host)
// when no internet session can be opened.
fk::core::Result<BOOL> UploadFrame(HWND hWndCap, FrameExportSite& site, const std::string& server,
                                   const std::string& username, const std::string& password,
                                   const std::string& path, const std::string& filename, long port, long quality);

} // namespace lumora
