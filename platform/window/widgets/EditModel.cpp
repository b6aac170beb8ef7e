/*
 * Keeps the edit text as UTF-16 with the selection held as two indices, anchor and caret. Caret
 * movement steps over a surrogate pair as one unit. Every change goes through erase_selection and
 * insert_bounded. The key operations first check read-only, then build a one-character selection
 * or use the existing one, and reuse those two steps. Each edit reports Changed so the caller
 * knows whether the text differs.
 */
#include "platform/window/widgets/EditModel.h"

#include "platform/core/String.h"

#include <algorithm>

namespace fk::window {

namespace {

using core::is_high_surrogate;
using core::is_low_surrogate;

} // namespace

std::u16string EditModel::selected_text() const {
    return m_text.substr(selection_start(), selection_end() - selection_start());
}

Changed EditModel::set_text(std::u16string_view text) {
    // Assigning identical text still resets the caret and selection, but it reports Changed::No.
    bool const same = m_text == text;
    m_text.assign(text);
    m_anchor = m_caret = 0;
    return same ? Changed::No : Changed::Yes;
}

void EditModel::set_selection(long anchor, long caret) {
    // A negative position means the end of the text, and larger positions are cut to the length.
    // With five characters, (2, -1) selects 2 to 5 and (7, 9) gives 5, 5.
    auto const clamp = [this](long position) {
        if (position < 0) return m_text.size();
        return std::min(static_cast<std::size_t>(position), m_text.size());
    };
    // The caret argument is ignored here; the selection collapses onto the current caret.
    if (anchor < 0) {
        m_anchor = m_caret;
        return;
    }
    m_anchor = clamp(anchor);
    m_caret = clamp(caret);
}

std::size_t EditModel::previous_position(std::size_t position) const {
    if (position == 0) return 0;
    --position;
    // Steps back two code units when they form a pair. In "a" followed by a pair, position 3 goes
    // to 1.
    if (position > 0 && is_low_surrogate(m_text[position]) && is_high_surrogate(m_text[position - 1]))
        --position;
    return position;
}

std::size_t EditModel::next_position(std::size_t position) const {
    if (position >= m_text.size()) return m_text.size();
    ++position;
    // Steps forward two code units over a pair, so a caret never lands between its halves.
    if (position < m_text.size() && is_low_surrogate(m_text[position]) &&
        is_high_surrogate(m_text[position - 1]))
        ++position;
    return position;
}

void EditModel::move_to(std::size_t position, Extend extend) {
    m_caret = position;
    if (extend == Extend::No) m_anchor = position;
}

void EditModel::move_left(Extend extend) {
    // Without Shift, a selection collapses to its left end.
    if (extend == Extend::No && has_selection()) return move_to(selection_start(), extend);
    move_to(previous_position(m_caret), extend);
}

void EditModel::move_right(Extend extend) {
    // Without Shift, a selection collapses to its right end.
    if (extend == Extend::No && has_selection()) return move_to(selection_end(), extend);
    move_to(next_position(m_caret), extend);
}

void EditModel::move_home(Extend extend) {
    move_to(0, extend);
}
void EditModel::move_end(Extend extend) {
    move_to(m_text.size(), extend);
}

Changed EditModel::erase_selection() {
    if (!has_selection()) return Changed::No;
    std::size_t const start = selection_start();
    m_text.erase(start, selection_end() - start);
    m_anchor = m_caret = start;
    return Changed::Yes;
}

Changed EditModel::insert_bounded(std::u16string_view text) {
    // Text can exceed the limit through set_text or a lowered limit, so room is zero rather than a
    // wrapped-around difference. With limit 10, length 8 and a 5-unit insert, count is 2; if
    // text[1] is a high surrogate, count drops to 1.
    std::size_t const room = m_text.size() >= m_limit ? 0 : m_limit - m_text.size();
    std::size_t count = std::min(room, text.size());
    // Never split a surrogate pair at the limit.
    if (count > 0 && count < text.size() && is_high_surrogate(text[count - 1])) --count;
    // Set before the early return, so an insert refused entirely by a full field also reports
    // truncation.
    m_truncated = count < text.size();
    if (count == 0) return Changed::No;
    m_text.insert(m_caret, text.substr(0, count));
    m_caret += count;
    m_anchor = m_caret;
    return Changed::Yes;
}

Changed EditModel::replace_selection(std::u16string_view text) {
    // Both steps always run, and the result is Yes if either changed the text.
    bool const erased = erase_selection() == Changed::Yes;
    bool const inserted = insert_bounded(text) == Changed::Yes;
    return erased || inserted ? Changed::Yes : Changed::No;
}

Changed EditModel::type(char16_t ch) {
    // Cleared first, so a character refused for being read-only or not a digit never reports
    // truncation.
    m_truncated = false;
    if (m_read_only) return Changed::No;
    if (m_digits_only && (ch < u'0' || ch > u'9')) return Changed::No;
    // A full field refuses the character and keeps its selection.
    if (m_text.size() - (selection_end() - selection_start()) >= m_limit) {
        m_truncated = true;
        return Changed::No;
    }
    std::u16string_view const one(&ch, 1);
    return replace_selection(one);
}

Changed EditModel::backspace() {
    if (m_read_only) return Changed::No;
    if (has_selection()) return erase_selection();
    if (m_caret == 0) return Changed::No;
    // The anchor is moved one character or pair back, so the caret and anchor now span exactly
    // what is to be erased.
    m_anchor = previous_position(m_caret);
    return erase_selection();
}

Changed EditModel::delete_forward() {
    if (m_read_only) return Changed::No;
    if (has_selection()) return erase_selection();
    if (m_caret >= m_text.size()) return Changed::No;
    // Same as backspace, but the span runs forward from the caret.
    m_anchor = next_position(m_caret);
    return erase_selection();
}

} // namespace fk::window
