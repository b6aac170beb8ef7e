/*
 * Fixed identities of the test control module: the class, type library, interface and event
 * interface identifiers and the ProgID shared by the module and its tests. Also the dispatch ids
 * that late-bound calls and event firing use.
 */
#pragma once

#include "platform/core/Guid.h"

// The fixed identities of the test control module.
namespace fk::test_module {

inline constexpr fk::core::CLSID kProbeClsid{
    0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
inline constexpr fk::core::Guid kProbeLibrary{
    0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};
inline constexpr fk::core::IID kProbeInterface{
    0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}};
inline constexpr fk::core::IID kProbeEvents{
    0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}};
inline constexpr char16_t kProbeProgId[] = u"FormkitTest.Probe.1";

// Dispatch ids.
inline constexpr int kCaptionId = 1, kCountId = 2, kEnabledId = 3, kBackColorId = 4;
inline constexpr int kDivideId = 10, kNotifyId = 11;
// Event ids are numbered on the sink's own Invoke, so this one may equal kCaptionId without any
// clash.
inline constexpr int kChangingEventId = 1;

} // namespace fk::test_module
