#pragma once

#include "platform/core/Guid.h"

// The fixed identities and dispatch ids of the framework test control.
namespace fk::test_framework_control {

inline constexpr fk::core::CLSID kTestCtrlClsid{
    0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
inline constexpr fk::core::Guid kTestCtrlLibrary{
    0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};
inline constexpr fk::core::IID kTestCtrlInterface{
    0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}};
inline constexpr fk::core::IID kTestCtrlEvents{
    0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}};
inline constexpr char16_t kTestCtrlProgId[] = u"FormkitTest.FrameworkCtrl.1";
inline constexpr std::uint32_t kTestCtrlMiscStatus = 0x20191;

// Properties.
inline constexpr int kCaptionId = 1, kRateId = 2, kFlagId = 3, kLimitId = 4, kPathId = 5;
inline constexpr int kHandlerCallsId = 6, kCreateStyleId = 7, kCreatedInModuleId = 8, kChildWindowId = 9,
                     kAmbientNameId = 10;
// Methods.
inline constexpr int kFailId = 20, kReportErrorId = 21, kGetSizeId = 22, kPingId = 23;
// Events.
inline constexpr int kPingedEventId = 1;

// The pattern OnDraw paints: the left half red, the right half green; the child window, blue, at
// (kChildLeft, kChildTop) with side kChildSide.
inline constexpr int kChildLeft = 4, kChildTop = 4, kChildSide = 16;

} // namespace fk::test_framework_control
