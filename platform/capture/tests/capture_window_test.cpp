// The capture window's messages: records, failures that leave the caller's record alone, the
// driver list, video formats, grabbing, the clipboard and bitmap files.

#include "platform/capture/FrameNumberCode.h"
#include "platform/capture/TestPatternDriver.h"
#include "platform/capture/tests/CaptureTestSupport.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/clipboard/ClipboardConversions.h"
#include "platform/gdi/Gdi.h"

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fk::capture::testing {
namespace {

// Every byte of a record buffer starts as this value, so any write, even a partial one, shows as a
// changed byte.
constexpr std::uint8_t kSentinel = 0xDB;

// A record buffer filled with sentinel bytes, larger than any record.
struct Sentinel {
    std::array<std::uint8_t, 256> bytes;
    Sentinel() { bytes.fill(kSentinel); }
    // The buffer's address goes into a message's LPARAM, where the record would be written.
    LPARAM address() { return reinterpret_cast<LPARAM>(bytes.data()); }
    // The check holds only while every one of the 256 bytes still equals the fill byte.
    bool untouched() const {
        return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == kSentinel; });
    }
};

// A message sent with a record buffer, and the size passed in wParam. The name labels the test
// instance and its printed parameter.
struct RecordCase {
    const char* name;
    UINT message;
    WPARAM size;
};

// Every record message, with its right size: without a driver each answers FALSE untouched.
const RecordCase kRecordCases[] = {
    {"GetCaps", WM_CAP_DRIVER_GET_CAPS, sizeof(CAPDRIVERCAPS)},
    {"GetStatus", WM_CAP_GET_STATUS, sizeof(CAPSTATUS)},
    {"GetVideoFormat", WM_CAP_GET_VIDEOFORMAT, sizeof(BITMAPINFOHEADER)},
    {"SetVideoFormat", WM_CAP_SET_VIDEOFORMAT, sizeof(BITMAPINFOHEADER)},
    {"SetScroll", WM_CAP_SET_SCROLL, 0},
};

// gtest prints the case by its name instead of its raw bytes.
void PrintTo(const RecordCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture adds a record-case parameter to CaptureTest.
class RecordWithoutDriver : public CaptureTest, public ::testing::WithParamInterface<RecordCase> {};

// The record is checked twice: on a window that never had a driver, and after a connect and
// disconnect. The second check shows that disconnecting really drops the driver.
TEST_P(RecordWithoutDriver, AnswersFalseAndLeavesTheRecord) {
    HWND window = make_capture_window();
    ASSERT_TRUE(window);
    Sentinel record;
    EXPECT_EQ(SendMessageW(window, GetParam().message, GetParam().size, record.address()), 0);
    EXPECT_TRUE(record.untouched());
    // Once connected and disconnected again, the same.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_DISCONNECT, 0, 0));
    EXPECT_EQ(SendMessageW(window, GetParam().message, GetParam().size, record.address()), 0);
    EXPECT_TRUE(record.untouched());
}

// Instance names come from the case names, such as GetStatus, rather than from indices.
INSTANTIATE_TEST_SUITE_P(Messages, RecordWithoutDriver, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WrongSizeCase {
    const char* name;
    UINT message;
    WPARAM size;
};

// Each size is smaller than its record, down to zero for StatusZero. A driver is connected in the
// test, so the size alone has to cause the refusal.
const WrongSizeCase kWrongSizes[] = {
    {"CapsShort", WM_CAP_DRIVER_GET_CAPS, sizeof(CAPDRIVERCAPS) - 4},
    {"StatusShort", WM_CAP_GET_STATUS, sizeof(CAPSTATUS) - 1},
    {"StatusZero", WM_CAP_GET_STATUS, 0},
    {"VideoFormatShort", WM_CAP_GET_VIDEOFORMAT, sizeof(BITMAPINFOHEADER) - 1},
    {"SetVideoFormatShort", WM_CAP_SET_VIDEOFORMAT, sizeof(BITMAPINFOHEADER) - 1},
    {"GetSequenceShort", WM_CAP_GET_SEQUENCE_SETUP, sizeof(CAPTUREPARMS) - 4},
    {"SetSequenceShort", WM_CAP_SET_SEQUENCE_SETUP, sizeof(CAPTUREPARMS) - 4},
};

void PrintTo(const WrongSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordOfWrongSize : public CaptureTest, public ::testing::WithParamInterface<WrongSizeCase> {};

// After the refused message, the current settings are read back. A refused SetSequenceShort or
// SetVideoFormatShort must leave 66667 µs per frame and a width of 320.
TEST_P(RecordOfWrongSize, AnswersFalseAndLeavesTheRecord) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    Sentinel record;
    EXPECT_EQ(SendMessageW(window, GetParam().message, GetParam().size, record.address()), 0);
    EXPECT_TRUE(record.untouched());
    // A refused set changed nothing either.
    CAPTUREPARMS parms;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
    EXPECT_EQ(parms.dwRequestMicroSecPerFrame, 66667u);
    BITMAPINFOHEADER header;
    // A get of the video format answers the number of bytes it wrote, not TRUE.
    ASSERT_EQ(SendMessageW(window, WM_CAP_GET_VIDEOFORMAT, sizeof header, LPARAM(&header)),
              LRESULT(sizeof header));
    EXPECT_EQ(header.biWidth, 320);
}

INSTANTIATE_TEST_SUITE_P(Messages, RecordOfWrongSize, ::testing::ValuesIn(kWrongSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, MessagesNeedingADriverAnswerFalseWithoutOne) {
    HWND window = make_capture_window();
    POINT scroll{1, 1};
    // Each message goes out with wParam TRUE and lParam 0 on a window with no driver, and each
    // must answer 0.
    for (UINT message :
         {WM_CAP_SET_PREVIEW, WM_CAP_SET_OVERLAY, WM_CAP_GRAB_FRAME_NOSTOP, WM_CAP_EDIT_COPY,
          WM_CAP_DLG_VIDEOFORMAT, WM_CAP_DLG_VIDEOSOURCE, WM_CAP_DLG_VIDEODISPLAY, WM_CAP_DRIVER_DISCONNECT})
        EXPECT_EQ(SendMessageW(window, message, TRUE, 0), 0) << message;
    EXPECT_EQ(SendMessageW(window, WM_CAP_SET_SCROLL, 0, LPARAM(&scroll)), 0);
    // The path c:\frame.bmp lands in drive_c under the test home, as the next check shows; no file
    // may appear there.
    EXPECT_EQ(SendMessageW(window, WM_CAP_FILE_SAVEDIB, 0, LPARAM("c:\\frame.bmp")), 0);
    EXPECT_FALSE(std::filesystem::exists(m_home / "drive_c" / "frame.bmp"));
}

// m_parent is not a capture window, so capture messages sent to it answer 0 and write nothing.
// This holds even while a capture window is connected.
TEST_F(CaptureTest, AWindowOfAnotherClassAnswersZero) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    Sentinel record;
    EXPECT_EQ(SendMessageW(m_parent, WM_CAP_GET_STATUS, sizeof(CAPSTATUS), record.address()), 0);
    EXPECT_EQ(SendMessageW(m_parent, WM_CAP_DRIVER_CONNECT, 0, 0), 0);
    EXPECT_TRUE(record.untouched());
}

TEST_F(CaptureTest, CreationFailsWithTheLastErrorForAChildWithoutParent) {
    // The last error is cleared first, so only the failed creation can make it nonzero.
    SetLastError(0);
    EXPECT_EQ(capCreateCaptureWindowA("", WS_CHILD, 0, 0, 10, 10, nullptr, 1), nullptr);
    EXPECT_NE(GetLastError(), 0u);
}

TEST_F(CaptureTest, UserDataStatusCallbackAndCaptureFileAreKept) {
    HWND window = make_capture_window();
    // User data starts at 0 until it is set.
    EXPECT_EQ(SendMessageW(window, WM_CAP_GET_USER_DATA, 0, 0), 0);
    EXPECT_TRUE(SendMessageW(window, WM_CAP_SET_USER_DATA, 0, 0x1234));
    EXPECT_EQ(SendMessageW(window, WM_CAP_GET_USER_DATA, 0, 0), 0x1234);
    EXPECT_TRUE(SendMessageW(window, WM_CAP_FILE_SET_CAPTURE_FILE, 0, LPARAM("c:\\capture.avi")));
    char name[64];
    EXPECT_TRUE(SendMessageW(window, WM_CAP_FILE_GET_CAPTURE_FILE, sizeof name, LPARAM(name)));
    EXPECT_STREQ(name, "c:\\capture.avi");
}

// ---- Drivers ------------------------------------------------------------------------------------

TEST_F(CaptureTest, WithoutCamerasDriverZeroIsTheTestPattern) {
    char name[256];
    char version[21];
    ASSERT_TRUE(capGetDriverDescriptionA(0, name, sizeof name, version, sizeof version));
    EXPECT_STREQ(name, "Formkit test pattern");
    EXPECT_STREQ(version, "Version 1.0");
    // Filling the name with 'x' shows that the failed call for index 1 writes nothing into it.
    std::memset(name, 'x', sizeof name);
    EXPECT_FALSE(capGetDriverDescriptionA(1, name, sizeof name, version, sizeof version));
    EXPECT_EQ(name[0], 'x');
    // Short buffers get what fits, terminated.
    char short_name[5];
    char short_version[3];
    ASSERT_TRUE(
        capGetDriverDescriptionA(0, short_name, sizeof short_name, short_version, sizeof short_version));
    EXPECT_STREQ(short_name, "Form");
    EXPECT_STREQ(short_version, "Ve");
}

TEST_F(CaptureTest, ARegistryWithoutDriversInstallsNone) {
    // With no drivers configured, no description is found and connecting fails.
    configure_drivers({});
    char name[256];
    char version[21];
    EXPECT_FALSE(capGetDriverDescriptionA(0, name, sizeof name, version, sizeof version));
    HWND window = make_capture_window();
    EXPECT_FALSE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
}

TEST_F(CaptureTest, TheRegistryListsAtMostTenDrivers) {
    // Twelve drivers are configured, but only indices 0 to 9 answer.
    configure_drivers(std::vector<std::u16string>(12, u"testpattern"));
    char name[256];
    char version[21];
    EXPECT_TRUE(capGetDriverDescriptionA(9, name, sizeof name, version, sizeof version));
    EXPECT_FALSE(capGetDriverDescriptionA(10, name, sizeof name, version, sizeof version));
}

TEST_F(CaptureTest, CapsOfTheTestPattern) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    CAPDRIVERCAPS caps;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_GET_CAPS, sizeof caps, LPARAM(&caps)));
    EXPECT_TRUE(caps.fHasOverlay);
    EXPECT_TRUE(caps.fHasDlgVideoSource);
    EXPECT_TRUE(caps.fHasDlgVideoFormat);
    EXPECT_FALSE(caps.fHasDlgVideoDisplay);
    // The display dialog is refused, matching fHasDlgVideoDisplay being false in the caps.
    EXPECT_FALSE(SendMessageW(window, WM_CAP_DLG_VIDEODISPLAY, 0, 0));
}

TEST_F(CaptureTest, ConnectingAgainReplacesTheDriverAndAnUnknownIndexKeepsIt) {
    configure_drivers({u"testpattern", u"testpattern"});
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0));
    // Index 2 is past the two configured drivers. The connect fails and driver 0 stays, as
    // wDeviceIndex shows.
    EXPECT_FALSE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 2, 0));
    CAPDRIVERCAPS caps;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_GET_CAPS, sizeof caps, LPARAM(&caps)));
    EXPECT_EQ(caps.wDeviceIndex, 0u);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 1, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_GET_CAPS, sizeof caps, LPARAM(&caps)));
    EXPECT_EQ(caps.wDeviceIndex, 1u);
    CAPSTATUS status;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    EXPECT_FALSE(status.fLiveWindow); // a new connection starts without preview
    // Switching to driver 1 leaves no video buffers allocated, as with a fresh connection.
    EXPECT_EQ(status.wNumVideoAllocated, 0u);
}

// ---- Video format -------------------------------------------------------------------------------

BITMAPINFOHEADER video_format(HWND window) {
    // The first get, with a size of 0 and no buffer, answers the size needed. The second fills the
    // header.
    BITMAPINFOHEADER header;
    EXPECT_EQ(SendMessageW(window, WM_CAP_GET_VIDEOFORMAT, 0, 0), LRESULT(sizeof header));
    EXPECT_EQ(SendMessageW(window, WM_CAP_GET_VIDEOFORMAT, sizeof header, LPARAM(&header)),
              LRESULT(sizeof header));
    return header;
}

TEST_F(CaptureTest, SettingTheWidthAloneRecomputesTheStaleImageSize) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    BITMAPINFOHEADER header = video_format(window);
    EXPECT_EQ(header.biWidth, 320);
    EXPECT_EQ(header.biHeight, 240);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biSizeImage, 320u * 3 * 240);
    header.biWidth = 161; // biSizeImage still says 320 wide
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof header, LPARAM(&header)));
    EXPECT_EQ(header.biSizeImage, 320u * 3 * 240); // the caller's record is not written
    BITMAPINFOHEADER const read = video_format(window);
    EXPECT_EQ(read.biWidth, 161);
    EXPECT_EQ(read.biHeight, 240);
    // 161 pixels × 3 bytes = 483 bytes per row. That rounds up to the 4-byte multiple 484, and 484
    // × 240 = 116160.
    EXPECT_EQ(read.biSizeImage, 484u * 240); // rows of 483 bytes padded to 484
    CAPSTATUS status;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    EXPECT_EQ(status.uiImageWidth, 161u);
    // A 161-pixel frame grabs and carries its number.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
    // The copy goes to the clipboard, and its DIB header must carry the new width of 161.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_EDIT_COPY, 0, 0));
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    ASSERT_TRUE(dib);
    auto const* info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(info->biWidth, 161);
    GlobalUnlock(dib);
    CloseClipboard();
}

struct FormatCase {
    const char* name;
    LONG width;
    LONG height;
    WORD bit_count;
};

// Each case changes the 320 x 240 x 24-bit format in one or two fields: width, height, or bit
// depth.
const FormatCase kRefusedFormats[] = {
    {"TooSmall", 15, 240, 24},  {"TooWide", 1921, 240, 24}, {"TooTall", 320, 1081, 24},
    {"ZeroHeight", 320, 0, 24}, {"TopDown", 320, -240, 24}, {"EightBit", 320, 240, 8},
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedFormat : public CaptureTest, public ::testing::WithParamInterface<FormatCase> {};

// After a refusal the format reads back unchanged, including biSizeImage of 320 × 240 × 3 =
// 230400.
TEST_P(RefusedFormat, AnswersFalseAndKeepsTheFormat) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    BITMAPINFOHEADER header = video_format(window);
    header.biWidth = GetParam().width;
    header.biHeight = GetParam().height;
    header.biBitCount = GetParam().bit_count;
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof header, LPARAM(&header)));
    BITMAPINFOHEADER const read = video_format(window);
    EXPECT_EQ(read.biWidth, 320);
    EXPECT_EQ(read.biHeight, 240);
    EXPECT_EQ(read.biSizeImage, 320u * 240 * 3);
}

INSTANTIATE_TEST_SUITE_P(VideoFormat, RefusedFormat, ::testing::ValuesIn(kRefusedFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, SequenceSetupKeepsAllItsBytes) {
    HWND window = make_capture_window();
    // No driver is connected: sequence setup is kept by the window itself.
    CAPTUREPARMS parms;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
    EXPECT_EQ(parms.vKeyAbort, 0u);
    // The default of 66667 µs per frame is 1,000,000 / 15 rounded, about 15 frames a second.
    EXPECT_EQ(parms.dwRequestMicroSecPerFrame, 66667u);
    std::array<std::uint8_t, sizeof(CAPTUREPARMS)> written;
    // Byte i holds i × 7 + 1 truncated to 8 bits, so neighbouring bytes always differ by 7. A
    // dropped, reordered or zeroed byte changes the comparison.
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = std::uint8_t(i * 7 + 1);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_SEQUENCE_SETUP, written.size(), LPARAM(written.data())));
    Sentinel read;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_SEQUENCE_SETUP, sizeof(CAPTUREPARMS), read.address()));
    EXPECT_EQ(std::memcmp(read.bytes.data(), written.data(), written.size()), 0);
    // The byte just past the record still holds the fill value, so the get wrote no more than
    // sizeof(CAPTUREPARMS).
    EXPECT_EQ(read.bytes[sizeof(CAPTUREPARMS)], kSentinel); // nothing past the record
}

// ---- Frames -------------------------------------------------------------------------------------

TEST_F(CaptureTest, AGrabbedFrameCarriesTheNumberTheStatusReports) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    // The same checks run with preview off and then on: grabbing must work either way.
    for (bool preview : {false, true}) {
        ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, preview, 0));
        std::optional<std::uint32_t> previous;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
            ASSERT_TRUE(SendMessageW(window, WM_CAP_EDIT_COPY, 0, 0));
            CAPSTATUS status;
            ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
            EXPECT_EQ(status.fLiveWindow, preview);
            ASSERT_TRUE(OpenClipboard(nullptr));
            // The clipboard bitmap is turned back into a DIB. Its 24-bit pixels start right after
            // the 40-byte header, with no colour table, and fill a 320 x 240 frame for decoding.
            auto* bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
            ASSERT_TRUE(bitmap);
            HGLOBAL dib = dib_from_bitmap(bitmap);
            CloseClipboard();
            ASSERT_TRUE(dib);
            auto const* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
            Frame frame;
            frame.width = 320;
            frame.height = 240;
            frame.bits.assign(bytes + sizeof(BITMAPINFOHEADER),
                              bytes + sizeof(BITMAPINFOHEADER) + frame.image_size());
            GlobalUnlock(dib);
            GlobalFree(dib);
            auto const number = decode_frame_code(frame);
            ASSERT_TRUE(number);
            EXPECT_EQ(*number, status.dwCurrentVideoFrame);
            // Each grab is a fresh frame.
            if (previous) {
                EXPECT_GT(*number, *previous);
            }
            previous = number;
            // Queued messages are handled before the next grab.
            pump_pending();
        }
    }
}

TEST_F(CaptureTest, SavedBitmapOpensInPilTopRowFirstWithRedAndBlueInPlace) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_FILE_SAVEDIB, 0, LPARAM("c:\\frame.bmp")));
    CAPSTATUS status;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    // The bitmap is saved to c:\frame.bmp, which is read back here under drive_c in the test home.
    std::string const path = (m_home / "drive_c" / "frame.bmp").string();
    // PIL prints the size, the number decoded from the top rows, and the colour at every column of
    // the bottom row.
    std::string const snippet =
        "import sys; from PIL import Image; i = Image.open(sys.argv[1]); assert i.format == 'BMP'; "
        "p = i.convert('RGB'); w, h = i.size; y = max(4, h // 16) // 2; "
        "n = 0\n"
        "for c in range(32): n = n * 2 + (1 if sum(p.getpixel(((c * w // 32 + (c + 1) * w // 32 - 1) // 2, "
        "y))) > 384 else 0)\n"
        "print(w, h, n); print(' '.join('%02x%02x%02x' % p.getpixel((x, h - 1)) for x in range(w)))";
    std::string const output = python(snippet, path);
    std::istringstream lines(output);
    int width = 0;
    int height = 0;
    std::uint32_t number = 0;
    lines >> width >> height >> number;
    ASSERT_EQ(width, 320) << output;
    EXPECT_EQ(height, 240);
    // PIL decodes the number from the top rows as it sees them. A file stored bottom row first
    // would read the wrong rows.
    EXPECT_EQ(number, status.dwCurrentVideoFrame);
    int red = 0;
    int blue = 0;
    for (int x = 0; x < width; ++x) {
        std::string hex;
        lines >> hex;
        std::uint32_t const expected =
            TestPatternDriver::bar_colour(x, width, number, TestPattern::MovingBars);
        // Colours are compared as 0xRRGGBB, so swapped red and blue bytes would fail here.
        ASSERT_EQ(std::stoul(hex, nullptr, 16), expected) << "column " << x;
        red += expected == 0xFF0000;
        blue += expected == 0x0000FF;
    }
    // Counting red and blue columns makes sure both colours appear in the row. Without them, the
    // swap check above would prove nothing.
    EXPECT_EQ(red, 40);
    EXPECT_EQ(blue, 40);
}

TEST_F(CaptureTest, AFileThatCannotBeWrittenAnswersFalseAndLeavesNothing) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
    // A missing folder is not created, and the save fails.
    EXPECT_FALSE(SendMessageW(window, WM_CAP_FILE_SAVEDIB, 0, LPARAM("c:\\missing\\frame.bmp")));
    EXPECT_FALSE(std::filesystem::exists(m_home / "drive_c" / "missing"));
    // A read-only folder: no file, no temporary left behind.
    std::filesystem::path const locked = m_home / "drive_c" / "locked";
    std::filesystem::create_directories(locked);
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root ignores the folder's permissions, so the read-only case is checked only for other
    // users.
    bool const root = ::geteuid() == 0;
    if (!root) {
        EXPECT_FALSE(SendMessageW(window, WM_CAP_FILE_SAVEDIB, 0, LPARAM("c:\\locked\\frame.bmp")));
        EXPECT_TRUE(std::filesystem::is_empty(locked));
    }
    // Write permission is restored so the folder can later be cleaned up like the rest of the test
    // home.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    // Replacing an existing file is atomic: the old one stays until the new one is complete.
    std::filesystem::path const target = m_home / "drive_c" / "frame.bmp";
    std::ofstream(target) << "old";
    ASSERT_TRUE(SendMessageW(window, WM_CAP_FILE_SAVEDIB, 0, LPARAM(target.c_str())));
    // The new file replaces "old" in full: a 14-byte file header, a 40-byte info header and 230400
    // pixel bytes, 230454 in all.
    EXPECT_EQ(std::filesystem::file_size(target), 14u + 40u + 320u * 240 * 3);
    std::size_t entries = 0;
    // Only regular files are counted, so the locked folder does not count. A single file means no
    // temporary was left beside frame.bmp.
    for (auto const& entry : std::filesystem::directory_iterator(m_home / "drive_c"))
        entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1u);
}

TEST_F(CaptureTest, TheClipboardHoldsTheFrameAsBitmapAndDib) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    // Copying fails before any frame has been grabbed.
    EXPECT_FALSE(SendMessageW(window, WM_CAP_EDIT_COPY, 0, 0)); // nothing grabbed yet
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_EDIT_COPY, 0, 0));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info;
    // The clipboard bitmap has the frame's 320 x 240 size.
    ASSERT_TRUE(GetObjectA(reinterpret_cast<HGDIOBJ>(bitmap), sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 320);
    EXPECT_EQ(info.bmHeight, 240);
    CloseClipboard();
}

} // namespace
} // namespace fk::capture::testing
