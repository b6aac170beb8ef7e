#pragma once

// The capture window in the platform's vocabulary: the window that shows a capture driver's video
// and answers the WM_CAP_* messages, the driver query, and the records those messages carry. The
// records keep their fixed sizes on every machine: handle fields are 32-bit numbers.

#include "platform/core/WinTypes.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/WinUser.h"

namespace fk::win {

// Messages of the capture window (wParam and lParam as noted by each handler's answer).
inline constexpr UINT WM_CAP_START = WM_USER;
inline constexpr UINT WM_CAP_SET_CALLBACK_ERROR = WM_CAP_START + 2;
inline constexpr UINT WM_CAP_SET_CALLBACK_STATUS = WM_CAP_START + 3; // 1027
inline constexpr UINT WM_CAP_SET_CALLBACK_FRAME = WM_CAP_START + 5;
inline constexpr UINT WM_CAP_GET_USER_DATA = WM_CAP_START + 8;  // 1032
inline constexpr UINT WM_CAP_SET_USER_DATA = WM_CAP_START + 9;  // 1033
inline constexpr UINT WM_CAP_DRIVER_CONNECT = WM_CAP_START + 10;     // 1034
inline constexpr UINT WM_CAP_DRIVER_DISCONNECT = WM_CAP_START + 11;  // 1035
inline constexpr UINT WM_CAP_DRIVER_GET_NAME = WM_CAP_START + 12;
inline constexpr UINT WM_CAP_DRIVER_GET_VERSION = WM_CAP_START + 13;
inline constexpr UINT WM_CAP_DRIVER_GET_CAPS = WM_CAP_START + 14;    // 1038
inline constexpr UINT WM_CAP_FILE_SET_CAPTURE_FILE = WM_CAP_START + 20; // 1044
inline constexpr UINT WM_CAP_FILE_GET_CAPTURE_FILE = WM_CAP_START + 21; // 1045
inline constexpr UINT WM_CAP_FILE_ALLOCATE = WM_CAP_START + 22;         // 1046
inline constexpr UINT WM_CAP_FILE_SAVEDIB = WM_CAP_START + 25;          // 1049
inline constexpr UINT WM_CAP_EDIT_COPY = WM_CAP_START + 30;             // 1054
inline constexpr UINT WM_CAP_DLG_VIDEOFORMAT = WM_CAP_START + 41;       // 1065
inline constexpr UINT WM_CAP_DLG_VIDEOSOURCE = WM_CAP_START + 42;       // 1066
inline constexpr UINT WM_CAP_DLG_VIDEODISPLAY = WM_CAP_START + 43;      // 1067
inline constexpr UINT WM_CAP_GET_VIDEOFORMAT = WM_CAP_START + 44;       // 1068
inline constexpr UINT WM_CAP_SET_VIDEOFORMAT = WM_CAP_START + 45;       // 1069
inline constexpr UINT WM_CAP_DLG_VIDEOCOMPRESSION = WM_CAP_START + 46;  // 1070
inline constexpr UINT WM_CAP_SET_PREVIEW = WM_CAP_START + 50;           // 1074
inline constexpr UINT WM_CAP_SET_OVERLAY = WM_CAP_START + 51;           // 1075
inline constexpr UINT WM_CAP_SET_PREVIEWRATE = WM_CAP_START + 52;       // 1076
inline constexpr UINT WM_CAP_SET_SCALE = WM_CAP_START + 53;             // 1077
inline constexpr UINT WM_CAP_GET_STATUS = WM_CAP_START + 54;            // 1078
inline constexpr UINT WM_CAP_SET_SCROLL = WM_CAP_START + 55;            // 1079
inline constexpr UINT WM_CAP_GRAB_FRAME = WM_CAP_START + 60;
inline constexpr UINT WM_CAP_GRAB_FRAME_NOSTOP = WM_CAP_START + 61;     // 1085
inline constexpr UINT WM_CAP_SEQUENCE = WM_CAP_START + 62;              // 1086
inline constexpr UINT WM_CAP_SEQUENCE_NOFILE = WM_CAP_START + 63;
inline constexpr UINT WM_CAP_SET_SEQUENCE_SETUP = WM_CAP_START + 64;    // 1088
inline constexpr UINT WM_CAP_GET_SEQUENCE_SETUP = WM_CAP_START + 65;    // 1089
inline constexpr UINT WM_CAP_STOP = WM_CAP_START + 68;                  // 1092
inline constexpr UINT WM_CAP_ABORT = WM_CAP_START + 69;                 // 1093
inline constexpr UINT WM_CAP_SINGLE_FRAME_OPEN = WM_CAP_START + 70;     // 1094
inline constexpr UINT WM_CAP_SINGLE_FRAME_CLOSE = WM_CAP_START + 71;    // 1095
inline constexpr UINT WM_CAP_SINGLE_FRAME = WM_CAP_START + 72;          // 1096
inline constexpr UINT WM_CAP_END = WM_CAP_SINGLE_FRAME;

static_assert(WM_CAP_SET_CALLBACK_STATUS == 1027 && WM_CAP_DRIVER_GET_CAPS == 1038 &&
              WM_CAP_FILE_SAVEDIB == 1049 && WM_CAP_GET_STATUS == 1078 && WM_CAP_SINGLE_FRAME == 1096);

// Status ids given to the status callback. 300 and 301 bracket a recording; the others are the
// component's own notices (text in the callback's third argument).
inline constexpr int IDS_CAP_BEGIN = 300;
inline constexpr int IDS_CAP_END = 301;
inline constexpr int IDS_CAP_STAT_LIVE_MODE = 500;    // preview started
inline constexpr int IDS_CAP_STAT_OVERLAY_MODE = 501; // overlay started
inline constexpr int IDS_CAP_STAT_STOPPED = 502;      // frames stopped (preview and overlay off)
inline constexpr int IDS_CAP_STAT_DRIVER_LOST = 503;  // the device went away; the window is disconnected
inline constexpr int IDS_CAP_STAT_CAPTURE_PROGRESS = 504; // about once a second while recording
inline constexpr int IDS_CAP_STAT_FRAMES_DROPPED = 505;   // more frames dropped than wPercentDropForError
inline constexpr int IDS_CAP_STAT_WRITE_ERROR = 506;      // the file could not be written (disk full ...)
inline constexpr int IDS_CAP_STAT_NO_FRAMES = 507;        // the driver gave no frame to record

// The status callback: window, status id (0 clears), text. Returns TRUE. It may run on a thread of
// the capture component.
using CAPSTATUSCALLBACKA = LRESULT (*)(HWND, int, const char*);

// WM_CAP_DRIVER_GET_CAPS (wParam sizeof(CAPDRIVERCAPS)).
struct CAPDRIVERCAPS {
    UINT wDeviceIndex = 0;
    BOOL fHasOverlay = FALSE;
    BOOL fHasDlgVideoSource = FALSE;
    BOOL fHasDlgVideoFormat = FALSE;
    BOOL fHasDlgVideoDisplay = FALSE;
    BOOL fCaptureInitialized = FALSE;
    BOOL fDriverSuppliesPalettes = FALSE;
    DWORD hVideoIn = 0;
    DWORD hVideoOut = 0;
    DWORD hVideoExtIn = 0;
    DWORD hVideoExtOut = 0;
};
static_assert(sizeof(CAPDRIVERCAPS) == 44);

// WM_CAP_GET_STATUS (wParam sizeof(CAPSTATUS)).
struct CAPSTATUS {
    UINT uiImageWidth = 0;
    UINT uiImageHeight = 0;
    BOOL fLiveWindow = FALSE;
    BOOL fOverlayWindow = FALSE;
    BOOL fScale = FALSE;
    POINT ptScroll;
    BOOL fUsingDefaultPalette = FALSE;
    BOOL fAudioHardware = FALSE;
    BOOL fCapFileExists = FALSE;
    DWORD dwCurrentVideoFrame = 0;
    DWORD dwCurrentVideoFramesDropped = 0;
    DWORD dwCurrentWaveSamplesRecorded = 0;
    DWORD dwCurrentTimeElapsedMS = 0;
    DWORD hPalCurrent = 0;
    BOOL fCapturingNow = FALSE;
    DWORD dwReturn = 0;
    UINT wNumVideoAllocated = 0;
    UINT wNumAudioAllocated = 0;
};
static_assert(sizeof(CAPSTATUS) == 76);

// WM_CAP_SET_SEQUENCE_SETUP / WM_CAP_GET_SEQUENCE_SETUP (wParam sizeof(CAPTUREPARMS)).
struct CAPTUREPARMS {
    DWORD dwRequestMicroSecPerFrame = 0;
    BOOL fMakeUserHitOKToCapture = FALSE;
    UINT wPercentDropForError = 0;
    BOOL fYield = FALSE;
    DWORD dwIndexSize = 0;
    UINT wChunkGranularity = 0;
    BOOL fUsingDOSMemory = FALSE;
    UINT wNumVideoRequested = 0;
    BOOL fCaptureAudio = FALSE;
    UINT wNumAudioRequested = 0;
    UINT vKeyAbort = 0;
    BOOL fAbortLeftMouse = FALSE;
    BOOL fAbortRightMouse = FALSE;
    BOOL fLimitEnabled = FALSE;
    UINT wTimeLimit = 0;
    BOOL fMCIControl = FALSE;
    BOOL fStepMCIDevice = FALSE;
    DWORD dwMCIStartTime = 0;
    DWORD dwMCIStopTime = 0;
    BOOL fStepCaptureAt2x = FALSE;
    UINT wStepCaptureAverageFrames = 0;
    DWORD dwAudioBufferSize = 0;
    BOOL fDisableWriteCache = FALSE;
    UINT AVStreamMaster = 0;
};
static_assert(sizeof(CAPTUREPARMS) == 96);

// The window class every capture window has.
inline constexpr const char16_t* CAPTURE_WINDOW_CLASS = u"FormkitCaptureWindow";

// A window of the capture class (no driver connected yet), or null with the last error set.
HWND capCreateCaptureWindowA(const char* window_name, DWORD style, int x, int y, int width, int height,
                             HWND parent, int id);
// TRUE with the driver's name and version (each cut to its buffer, always terminated) for an
// installed driver; FALSE for an index without one, leaving both buffers untouched.
BOOL capGetDriverDescriptionA(UINT driver_index, char* name, int name_size, char* version, int version_size);

} // namespace fk::win
