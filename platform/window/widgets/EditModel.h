#pragma once

// The text, selection and caret of a one-line edit field, with its editing operations, apart from
// any window. The "EDIT" window class drives one of these; the operations report whether the text
// changed so that the window can notify its parent.

#include <cstddef>
#include <string>
#include <string_view>

namespace fk::window {

enum class Extend { No, Yes };
enum class Changed { No, Yes };

class EditModel {
public:
    // The largest number of characters an edit field holds when no limit has been set.
    static constexpr std::size_t default_limit = 0x7FFFFFFE;

    const std::u16string& text() const { return m_text; }
    std::size_t length() const { return m_text.size(); }

    // The selection as a range [start, end) and its two ends: the anchor stays where a Shift
    // selection began, the caret moves.
    std::size_t selection_start() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    std::size_t selection_end() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    std::size_t caret() const { return m_caret; }
    std::size_t anchor() const { return m_anchor; }
    bool has_selection() const { return m_anchor != m_caret; }
    std::u16string selected_text() const;

    std::size_t limit() const { return m_limit; }
    // 0 restores the default limit. Text already longer than the limit stays.
    void set_limit(std::size_t limit) { m_limit = limit == 0 ? default_limit : limit; }
    bool read_only() const { return m_read_only; }
    void set_read_only(bool read_only) { m_read_only = read_only; }
    bool digits_only() const { return m_digits_only; }
    void set_digits_only(bool digits_only) { m_digits_only = digits_only; }

    // Replaces the whole text (not bound by the limit or read-only); the caret goes to the start.
    Changed set_text(std::u16string_view text);

    // Selects [anchor, caret) in the manner of EM_SETSEL: a negative anchor removes the selection
    // and keeps the caret, a negative caret means the end of the text, positions are clamped.
    void set_selection(long anchor, long caret);
    void select_all() { set_selection(0, -1); }

    // Programmatic replacement of the selection (EM_REPLACESEL, SelText): allowed when read-only,
    // truncated to what the limit leaves room for. The caret ends after the inserted text.
    Changed replace_selection(std::u16string_view text);
    // True when the last replace_selection or type had to drop characters because of the limit.
    bool last_truncated() const { return m_truncated; }

    // What the user does with keys; all refused when read-only.
    Changed type(char16_t ch);
    Changed backspace();
    Changed delete_forward();

    void move_left(Extend extend);
    void move_right(Extend extend);
    void move_home(Extend extend);
    void move_end(Extend extend);

private:
    std::size_t previous_position(std::size_t position) const;
    std::size_t next_position(std::size_t position) const;
    void move_to(std::size_t position, Extend extend);
    Changed erase_selection();
    Changed insert_bounded(std::u16string_view text);

    std::u16string m_text;
    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    std::size_t m_limit = default_limit;
    bool m_read_only = false;
    bool m_digits_only = false;
    bool m_truncated = false;
};

} // namespace fk::window
