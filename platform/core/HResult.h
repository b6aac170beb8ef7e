/*
 * Defines the platform's 32-bit result codes and the tests on them: a code is a failure exactly
 * when its top bit is set, so it reads as a negative signed value. The named constants are built
 * from their unsigned bit patterns by hresult. Runtime-error codes are composed by control_error
 * and taken apart again by control_error_number. describe and hex turn any code into text for
 * error objects and host output.
 */
#pragma once

#include <cstdint>
#include <string>

namespace fk::core {

// Result codes are 32-bit values with the severity in the top bit, as automation callers expect.
using HRESULT = std::int32_t;
using SCODE = HRESULT;

// Converts an unsigned bit pattern to the signed code type; since C++20 this is a modular
// conversion, so 0x80004005 becomes a negative value and FAILED reports it.
constexpr HRESULT hresult(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}
// Any non-negative code is success, so S_FALSE (1) passes SUCCEEDED just as S_OK does; a caller
// that must tell them apart compares with S_OK.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = hresult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = hresult(0x80004002);
inline constexpr HRESULT E_POINTER = hresult(0x80004003);
inline constexpr HRESULT E_ABORT = hresult(0x80004004);
inline constexpr HRESULT E_FAIL = hresult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = hresult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = hresult(0x80070005);
inline constexpr HRESULT E_HANDLE = hresult(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = hresult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = hresult(0x80070057);
inline constexpr HRESULT E_FILE_NOT_FOUND = hresult(0x80070002); // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = hresult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hresult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = hresult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hresult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hresult(0x80020006);
inline constexpr HRESULT DISP_E_BADVARTYPE = hresult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = hresult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = hresult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = hresult(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hresult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = hresult(0x8002000F);
inline constexpr HRESULT DISP_E_DIVBYZERO = hresult(0x80020012);

inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = hresult(0x8002802B);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = hresult(0x8002801D);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = hresult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hresult(0x80040154);
inline constexpr HRESULT CO_E_CLASSSTRING = hresult(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = hresult(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = hresult(0x800401F9);
inline constexpr HRESULT SELFREG_E_TYPELIB = hresult(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = hresult(0x80040201);

// Control and runtime errors: FACILITY_CONTROL (0x800A0000) plus the runtime's error number.
constexpr HRESULT control_error(std::uint16_t number) {
    // Only the low 16 bits carry the number: control_error(383) gives 0x800A0000 | 0x17F =
    // 0x800A017F, and the 16-bit parameter keeps a number from spilling into the facility bits.
    return hresult(0x800A0000u | number);
}
inline constexpr HRESULT CTL_E_ILLEGALFUNCTIONCALL = control_error(5); // 0x800A0005
inline constexpr HRESULT CTL_E_OVERFLOW = control_error(6);
inline constexpr HRESULT CTL_E_OUTOFMEMORY = control_error(7);
inline constexpr HRESULT CTL_E_DIVISIONBYZERO = control_error(11);
inline constexpr HRESULT CTL_E_TYPEMISMATCH = control_error(13);
// Shares number 5 with CTL_E_ILLEGALFUNCTIONCALL and CTL_E_KEYNOTFOUND, so the three compare equal
// and cannot be told apart by code.
inline constexpr HRESULT CTL_E_INVALIDPROCEDURECALL = control_error(5);
inline constexpr HRESULT CTL_E_OBJECTVARIABLENOTSET = control_error(91);
inline constexpr HRESULT CTL_E_INVALIDPROPERTYVALUE = control_error(380);
inline constexpr HRESULT CTL_E_SETNOTSUPPORTEDATRUNTIME = control_error(382);
inline constexpr HRESULT CTL_E_SETNOTSUPPORTED = control_error(383); // 0x800A017F
inline constexpr HRESULT CTL_E_GETNOTSUPPORTED = control_error(394);
inline constexpr HRESULT CTL_E_OBJECTDOESNTSUPPORTPROPERTY = control_error(438);
inline constexpr HRESULT CTL_E_INVALIDUSEOFNULL = control_error(94);
inline constexpr HRESULT CTL_E_KEYNOTFOUND = control_error(5); // a collection's missing key is error 5 too

// The runtime's error number of a control-facility code, or 0 for other codes.
constexpr int control_error_number(HRESULT hr) {
    // Masks the top half and compares it with the control facility: 0x800A005E yields 94, while
    // E_FAIL (0x80004005) has top half 0x8000 and yields 0, as does any success code.
    return (static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x800A0000u ? int(hr & 0xFFFF) : 0;
}

// A short English description of a well-known code ("Type mismatch", "Overflow", ...); empty if unknown.
std::u16string describe(HRESULT hr);

// "0x800A0005" style text, as hosts print codes.
std::string hex(HRESULT hr);

} // namespace fk::core
