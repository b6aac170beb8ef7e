/*
 * Fixed identities shared by the Lumora control and its host: the class, library, dispatch and
 * event GUIDs, ProgID, misc-status bits, resource ids, dispatch and event ids, and the two private
 * messages. The control's GetMiscStatus returns kLumoraMiscStatus and GetUserTypeNameID returns
 * IDS_LUMORA.
 */
#pragma once

// The fixed identities of the Lumora control module: class, type library, dispatch and event
// interfaces (these four never change), ProgID, dispatch ids and the private window messages.

#include "platform/core/Guid.h"

#include <cstdint>

namespace lumora {

inline constexpr fk::core::CLSID kLumoraClsid{
    0x4C554D4F, 0x5241, 0x4354, {0x8C, 0x01, 0x4C, 0x55, 0x4D, 0x4F, 0x52, 0x41}};
inline constexpr fk::core::Guid kLumoraLibrary{
    0x4C554D4F, 0x5241, 0x4354, {0x8C, 0x02, 0x4C, 0x55, 0x4D, 0x4F, 0x52, 0x41}};
inline constexpr fk::core::IID kLumoraDispatch{
    0x4C554D4F, 0x5241, 0x4354, {0x8C, 0x03, 0x4C, 0x55, 0x4D, 0x4F, 0x52, 0x41}};
inline constexpr fk::core::IID kLumoraEvents{
    0x4C554D4F, 0x5241, 0x4354, {0x8C, 0x04, 0x4C, 0x55, 0x4D, 0x4F, 0x52, 0x41}};

inline constexpr char16_t kLumoraProgId[] = u"LUMORA.LumoraCtrl.1";
inline constexpr std::uint32_t kLumoraMiscStatus = 0x20191; // 131473
inline constexpr std::uint16_t kLumoraLibraryMajor = 1, kLumoraLibraryMinor = 0;

// Resources of the module.
inline constexpr unsigned IDS_LUMORA = 1, IDB_LUMORA = 1, IDD_ABOUTBOX_LUMORA = 1, IDI_ABOUTDLL = 1;

// Properties.
enum LumoraDispId : int {
    // Property ids 1 to 16 follow the order of the control's property fields, and 17 to 21 the
    // order of its read-only getters.
    dispidCapAbortLeftMouse = 1,
    dispidCapAbortRightMouse = 2,
    dispidCapTimeLimitEnabled = 3,
    dispidCapTimeLimit = 4,
    dispidCapAbortESCKey = 5,
    dispidCapFilename = 6,
    dispidPreviewScale = 7,
    dispidPreviewRate = 8,
    dispidCaptureAudio = 9,
    dispidDriverNumber = 10,
    dispidHitOKToCapture = 11,
    dispidConnected = 12,
    dispidPreview = 13,
    dispidOverlay = 14,
    dispidCaptureRate = 15,
    dispidPercentDropForError = 16,
    dispidDriverHasOverlay = 17,
    dispidGetNumDrivers = 18,
    dispidDriverHasVideoFormatDlg = 19,
    dispidDriverHasVideoDisplayDlg = 20,
    dispidDriverHasVideoSourceDlg = 21,
    // Methods.
    dispidCopyFrame = 22,
    // Method ids 22 to 42 follow the order in which the control declares its methods; no id may
    // repeat a property id.
    dispidSaveFrame = 23,
    dispidShowVideoFormatDlg = 24,
    dispidStartCapture = 25,
    dispidStopCapture = 26,
    dispidAbortCapture = 27,
    dispidSingleFrameOpen = 28,
    dispidSingleFrameClose = 29,
    dispidSingleFrameCapture = 30,
    dispidSetScrollPos = 31,
    dispidShowVideoDisplayDlg = 32,
    dispidShowVideoSourceDlg = 33,
    dispidGetDriverDescription = 34,
    dispidShowVideoCompressionDlg = 35,
    dispidSetVideoFormat = 36,
    dispidGetCapStatus = 37,
    dispidGrabFrame = 38,
    dispidSaveFrameJPG = 39,
    dispidUploadFrame = 40,
    dispidAllocFile = 41,
    dispidGetDriverName = 42,
};

// Events.
enum LumoraEventId : int {
    // CaptureStart and CaptureEnd are raised from the IPC window's procedure, and ProcessFrame is
    // raised through fire_process_frame while a JPEG is being saved.
    eventidCaptureStart = 1,
    eventidCaptureEnd = 2,
    eventidProcessFrame = 3,
};

// The capture notices the status callback posts to the IPC window (WM_USER + 101, + 102).
inline constexpr unsigned WM_IPC_CAPTURESTART = 1125;
// 1125 is 1024 + 101 and 1126 is 1024 + 102, 1024 being WM_USER; posting these lets the status
// callback hand a notice from the capture thread to the control's thread.
inline constexpr unsigned WM_IPC_CAPTUREEND = 1126;

} // namespace lumora
