/*
 * Text functions on UTF-16 views: Mid, Left and Right cut by unit counts and return an error
 * Result on a bad argument, and the trims strip only U+0020. UCase and LCase share one loop that
 * maps each code point through ICU and keeps the unit count. equals_ignoring_case treats an ICU
 * failure as unequal.
 */
#include "platform/runtime/conversions/Text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace fk::vb {

core::Result<core::String> Mid(core::StringView text, int64_t start, std::optional<int64_t> length) {
    if (start < 1 || (length && *length < 0)) return core::Error::from(core::CTL_E_INVALIDPROCEDURECALL);
    // A start past the end, such as Mid("abc", 9), returns empty here, before substr, which would
    // throw on it.
    auto offset = static_cast<uint64_t>(start - 1);
    if (offset >= text.size()) return core::String{};
    // Without a length the rest of the text is taken; substr clamps the count, so Mid("abcdef", 5,
    // 10) gives "ef".
    size_t count = length ? static_cast<size_t>(*length) : core::StringView::npos;
    return core::String(text.substr(static_cast<size_t>(offset), count));
}

core::Result<core::String> Left(core::StringView text, int64_t length) {
    if (length < 0) return core::Error::from(core::CTL_E_INVALIDPROCEDURECALL);
    return core::String(text.substr(0, static_cast<size_t>(length)));
}

core::Result<core::String> Right(core::StringView text, int64_t length) {
    if (length < 0) return core::Error::from(core::CTL_E_INVALIDPROCEDURECALL);
    // Clamping keeps size() - count from wrapping: Right("abc", 5) takes count 3 and returns all
    // of "abc".
    size_t count = static_cast<uint64_t>(length) < text.size() ? static_cast<size_t>(length) : text.size();
    return core::String(text.substr(text.size() - count));
}

core::String LTrim(core::StringView text) {
    size_t begin = text.find_first_not_of(u' ');
    return begin == core::StringView::npos ? core::String{} : core::String(text.substr(begin));
}

core::String RTrim(core::StringView text) {
    size_t end = text.find_last_not_of(u' ');
    return end == core::StringView::npos ? core::String{} : core::String(text.substr(0, end + 1));
}

core::String Trim(core::StringView text) {
    size_t begin = text.find_first_not_of(u' ');
    if (begin == core::StringView::npos) return {};
    // Past the check a non-space unit exists, so find_last_not_of cannot fail: for "  ab " begin
    // is 2, the last non-space is 3, and 2 units are kept.
    return core::String(text.substr(begin, text.find_last_not_of(u' ') + 1 - begin));
}

namespace {

template <typename Mapping>
core::String map_code_points(core::StringView text, Mapping mapping) {
    core::String out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        UChar32 c;
        // U16_NEXT advances i by one or two units and yields a lone surrogate as its own code
        // point.
        U16_NEXT(text.data(), i, text.size(), c);
        UChar32 mapped = mapping(c);
        // A lone surrogate stays as it is; a mapping never changes the number of units otherwise
        // except between planes, which simple case mapping does not do.
        if (U16_LENGTH(mapped) != U16_LENGTH(c)) mapped = c;
        if (U_IS_BMP(mapped)) {
            out.push_back(static_cast<char16_t>(mapped));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(mapped)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(mapped)));
        }
    }
    return out;
}

} // namespace

core::String UCase(core::StringView text) {
    return map_code_points(text, [](UChar32 c) { return u_toupper(c); });
}

core::String LCase(core::StringView text) {
    return map_code_points(text, [](UChar32 c) { return u_tolower(c); });
}

bool equals_ignoring_case(core::StringView a, core::StringView b) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t order = u_strCaseCompare(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()),
                                     U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) && order == 0;
}

} // namespace fk::vb
