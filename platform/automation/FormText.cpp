/*
 * Reads a line-based form text of nested 'Begin CLASS NAME' … 'End' blocks into a FormBlock tree,
 * writes such a tree back as text, and loads and saves it as files. Each block holds 'Key = Value'
 * lines and 'BeginProperty NAME' … 'EndProperty' groups. A Parser walks the text one non-blank
 * line at a time. Its current line and read position are shared by its recursive methods, and each
 * method leaves the line it ended on current for its caller. Errors come back as
 * FORM_E_INVALIDFORMAT, with a FormTextError giving file, line and column. save() writes through a
 * temporary file that it renames over the target.
 */
#include "platform/automation/FormText.h"

#include "platform/core/String.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fk::com {

using namespace fk::core;

// Deeper nesting than this is refused rather than risking the stack on a hostile file.
static constexpr int kMaxDepth = 64;

// Each factory sets kind and only the member that kind selects; every other member keeps its
// default.
FormValue FormValue::from_integer(std::int32_t v, IntegerStyle style) {
    FormValue value;
    value.kind = Kind::Integer;
    value.integer = v;
    value.style = style;
    return value;
}

FormValue FormValue::from_boolean(bool v) {
    FormValue value;
    value.kind = Kind::Boolean;
    value.boolean = v;
    return value;
}

FormValue FormValue::from_string(std::u16string v) {
    FormValue value;
    value.kind = Kind::String;
    value.string = std::move(v);
    return value;
}

FormValue FormValue::from_decimal(double v) {
    FormValue value;
    value.kind = Kind::Decimal;
    value.decimal = v;
    return value;
}

FormValue FormValue::from_group(std::vector<FormProperty> keys) {
    FormValue value;
    value.kind = Kind::Group;
    value.group = std::move(keys);
    return value;
}

// Only the member chosen by kind is compared, so an Integer never equals a Decimal, integer style
// and decimal_text are ignored, and Decimal compares doubles, so 0.0 equals -0.0.
bool FormValue::operator==(const FormValue& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
    case Kind::Integer:
        return integer == other.integer;
    case Kind::Boolean:
        return boolean == other.boolean;
    case Kind::String:
        return string == other.string;
    case Kind::Decimal:
        return decimal == other.decimal;
    case Kind::Group:
        return group == other.group;
    }
    // Reached only for a kind value outside the enumerators.
    return false;
}

// Linear scan returning the first match or nullptr; the parser refuses duplicate keys in a block
// under this same comparison, so a parsed block has at most one match.
const FormProperty* FormBlock::find(std::u16string_view key) const {
    for (const auto& p : properties)
        if (equals_ignoring_ascii_case(p.key, key)) return &p;
    return nullptr;
}

const FormBlock* FormBlock::find_child(std::u16string_view child) const {
    for (const auto& c : children)
        if (equals_ignoring_ascii_case(c.name, child)) return &c;
    return nullptr;
}

// Formats as file:line:column: message, e.g. form.frm:3:7: '=' expected after the key.
std::string FormTextError::to_string() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

namespace {

// Only space and tab separate words; any other control byte counts as text.
bool is_space(char c) {
    return c == ' ' || c == '\t';
}
// Bytes at or above 0x80 count as word characters, so UTF-8 letters stay inside one word; dots are
// allowed only when the caller asks, as for class names like Lib.Control.
bool is_word_char(char c, bool dots) {
    auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
           u >= 0x80 || (dots && u == '.');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Compares by setting bit 0x20 on both sides, which folds ASCII upper case to lower; lengths must
// match exactly, so 'Begin' does not match 'Beginning'.
bool word_is(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] | 0x20) != (keyword[i] | 0x20)) return false;
    return true;
}

// Parses the text line by line; each method reports the first error it meets.
class Parser {
public:
    // Holds a view of the text and a reference to the options, so both must outlive the parser;
    // FormText::parse builds and runs it in one expression.
    Parser(std::string_view text, const FormText::Options& options) : m_text(text), m_options(options) {}

    Result<FormBlock> run(FormTextError* detail);

private:
    struct Line {
        std::string_view text;
        int number = 0;
    };
    struct Failure {
        int line, column;
        std::string message;
    };

    bool next_line();
    int column_of(std::size_t offset) const; // offset into the current line
    Failure fail_at(std::size_t offset, std::string message) const {
        return Failure{m_line.number, column_of(offset), std::move(message)};
    }
    std::string_view word_at(std::size_t& pos, bool dots) const;
    void skip_spaces(std::size_t& pos) const {
        while (pos < m_line.text.size() && is_space(m_line.text[pos]))
            ++pos;
    }

    std::optional<Failure> parse_block(FormBlock& block, int depth, std::size_t begin_offset);
    std::optional<Failure> parse_group(std::vector<FormProperty>& keys, std::u16string_view name, int depth);
    // Parses `Key = Value` on the current line into keys (or reports why it cannot).
    std::optional<Failure> parse_property(std::vector<FormProperty>& keys, std::size_t pos);
    std::optional<Failure> parse_value(std::size_t& pos, FormValue& out);
    std::optional<Failure> parse_string(std::size_t& pos, FormValue& out);
    std::optional<Failure> parse_number(std::size_t& pos, FormValue& out);
    std::optional<Failure> missing_end(std::string_view what, int opened_at) const;

    std::string_view m_text;
    const FormText::Options& m_options;
    // m_next is the offset of the first unread byte, m_line the current line without its line end,
    // and m_line_count counts every line read, blank ones included, so numbers match the file.
    std::size_t m_next = 0;
    Line m_line;
    int m_line_count = 0;
    // Whether the last line read ended with '\n'; this tells a cut-off file from one that merely
    // lacks its End.
    bool m_ended_with_newline = true;
};

// Moves to the next line holding anything but spaces and tabs, dropping one trailing '\r' so CRLF
// text parses like LF. Skipped blank lines still count in the numbering. At end of text it returns
// false and m_line stays on the last line read.
bool Parser::next_line() {
    while (m_next < m_text.size()) {
        std::size_t end = m_text.find('\n', m_next);
        bool newline = end != std::string_view::npos;
        if (!newline) end = m_text.size();
        std::string_view line = m_text.substr(m_next, end - m_next);
        m_next = newline ? end + 1 : end;
        m_ended_with_newline = newline;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_line = Line{line, ++m_line_count};
        std::size_t pos = 0;
        skip_spaces(pos);
        if (pos < line.size()) return true; // blank lines carry nothing
    }
    return false;
}

// Counts UTF-8 code points up to offset by skipping continuation bytes (10xxxxxx), giving 1-based
// character columns: in 'é=1' the '=' at byte offset 2 is column 2.
int Parser::column_of(std::size_t offset) const {
    int column = 1;
    for (std::size_t i = 0; i < offset && i < m_line.text.size(); ++i)
        if ((static_cast<unsigned char>(m_line.text[i]) & 0xC0) != 0x80) ++column;
    return column;
}

// Advances pos past word characters and returns them; returns an empty view without moving pos
// when pos is not on one.
std::string_view Parser::word_at(std::size_t& pos, bool dots) const {
    std::size_t start = pos;
    while (pos < m_line.text.size() && is_word_char(m_line.text[pos], dots))
        ++pos;
    return m_line.text.substr(start, pos - start);
}

// If the text ends with a newline, the error points at column 1 of the line after the last, where
// End was expected: a last line of 12 gives 13:1. Otherwise the final line was cut off, and the
// error points just past its last character.
std::optional<Parser::Failure> Parser::missing_end(std::string_view what, int opened_at) const {
    int line = m_line_count == 0 ? 1 : m_line_count;
    int column = m_ended_with_newline ? 1 : int(m_line.text.size()) + 1;
    if (m_ended_with_newline) ++line;
    // The message's opening quote is supplied by each return below.
    std::string where = std::string(what) + "' opened at line " + std::to_string(opened_at);
    if (!m_ended_with_newline)
        return Failure{m_line.number, column_of(m_line.text.size()), "file is truncated inside '" + where};
    return Failure{line, column, "missing End for '" + where};
}

Result<FormBlock> Parser::run(FormTextError* detail) {
    // Builds the positioned error, copies it to detail when one is given, and returns it as the
    // Error text.
    auto report = [&](const Failure& f) -> Error {
        FormTextError error{m_options.file_name, f.line, f.column, f.message};
        // A fault on a last line that has no line end is most likely a cut-off file: say so.
        bool on_cut_last_line = !m_ended_with_newline && m_next >= m_text.size() && f.line == m_line_count;
        // Truncation messages from missing_end are not tagged a second time.
        if (on_cut_last_line && f.message.find("truncated") == std::string::npos)
            error.message += " (the file ends here: truncated?)";
        if (detail) *detail = error;
        return Error::from(FORM_E_INVALIDFORMAT, from_utf8(error.to_string()));
    };
    // The whole text is checked once up front, so every later step sees only valid UTF-8.
    std::size_t bad = first_invalid_utf8(m_text);
    if (bad != std::string::npos) {
        // Position the error on the line that holds the bad byte.
        std::size_t line_start = m_text.rfind('\n', bad == 0 ? 0 : bad - 1);
        line_start = (line_start == std::string_view::npos || bad == 0) ? 0 : line_start + 1;
        // The line is cut just after the bad byte, since what follows may not decode; its number
        // is one plus the newlines before it. With a newline at offset 4 and a bad byte at 10, the
        // line starts at 5 and the column counts bytes 5 to 9.
        m_line = Line{m_text.substr(line_start, bad - line_start + 1),
                      1 + int(std::count(m_text.begin(), m_text.begin() + std::ptrdiff_t(line_start), '\n'))};
        return report(fail_at(bad - line_start, "invalid UTF-8 byte"));
    }
    // A UTF-8 byte order mark is skipped so it is not read as text before Begin.
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_next = 3;
    // A text of only blank lines fails at 1:1.
    if (!next_line()) return report(Failure{1, 1, "empty form file: 'Begin' expected"});
    FormBlock block;
    // next_line left the first Begin line current; parse_block starts reading it at offset 0.
    if (auto failure = parse_block(block, 0, 0)) return report(*failure);
    // Only blank lines may follow the outermost End.
    if (next_line()) {
        std::size_t pos = 0;
        skip_spaces(pos);
        return report(fail_at(pos, "text after the End of the outermost block"));
    }
    return block;
}

// Called with the Begin line current and pos at its first byte. Reads the header, then consumes
// lines until a lone End, recursing for nested Begin, passing BeginProperty to parse_group and
// handing every other line to parse_property. On success the End line is current.
std::optional<Parser::Failure> Parser::parse_block(FormBlock& block, int depth, std::size_t pos) {
    skip_spaces(pos);
    std::size_t word_start = pos;
    // The keyword must be followed by a space or tab or end the line: in 'Begin.X' word_at stops
    // at the dot, and the line is refused here.
    if (!word_is(word_at(pos, false), "Begin") || (pos < m_line.text.size() && !is_space(m_line.text[pos])))
        return fail_at(word_start, "'Begin CLASS NAME' expected");
    // Depth is checked after the keyword so the error points at the Begin word; the outermost
    // block is depth 0.
    if (depth >= kMaxDepth) return fail_at(word_start, "blocks nested too deeply");
    int opened_at = m_line.number;
    skip_spaces(pos);
    std::size_t class_start = pos;
    std::string_view class_name = word_at(pos, true);
    skip_spaces(pos);
    std::size_t name_start = pos;
    std::string_view name = word_at(pos, false);
    skip_spaces(pos);
    // The header must be exactly three words. In 'Begin Lib.Label lbl extra' the error points at
    // 'extra'; otherwise it points at the first missing word.
    if (class_name.empty() || name.empty() || pos < m_line.text.size())
        return fail_at(class_name.empty()         ? class_start
                       : pos < m_line.text.size() ? pos
                                                  : name_start,
                       "'Begin CLASS NAME' expected");
    block.class_name = from_utf8(class_name);
    block.name = from_utf8(name);
    block.line = m_line.number;
    // The block's column is that of its name, not of Begin.
    block.column = column_of(name_start);
    // The resolver also gets the nesting depth; with no resolver set, any class name is taken.
    if (m_options.resolver && !m_options.resolver(block.class_name, depth))
        return fail_at(class_start, "unknown class '" + std::string(class_name) + "'");
    std::string what = "Begin " + std::string(class_name) + " " + std::string(name);

    while (next_line()) {
        std::size_t p = 0;
        skip_spaces(p);
        std::size_t start = p;
        std::string_view word = word_at(p, false);
        skip_spaces(p);
        bool alone = p == m_line.text.size();
        // "Begin = 1" and "BeginProperty = 1" are keys that happen to share a keyword's name.
        bool assignment = !alone && m_line.text[p] == '=';
        // End must stand alone; 'End = 1' falls through to parse_property as an ordinary key.
        if (word_is(word, "End") && alone) return std::nullopt;
        if (!assignment && word_is(word, "Begin")) {
            block.children.emplace_back();
            // The child starts at the offset of its Begin word, and any failure inside it fails
            // the whole parse.
            if (auto failure = parse_block(block.children.back(), depth + 1, start)) return failure;
            continue;
        }
        if (!assignment && word_is(word, "BeginProperty")) {
            // p is already past the spaces after the keyword, so 'BeginProperty Font' gives the
            // key Font; a line that stops after the keyword gives an empty key and fails.
            std::string_view key = word_at(p, false);
            std::size_t rest = p;
            skip_spaces(rest);
            if (key.empty() || rest < m_line.text.size()) return fail_at(p, "'BeginProperty NAME' expected");
            FormProperty property{from_utf8(key), FormValue::from_group({}), m_line.number, column_of(start)};
            if (auto failure = parse_group(property.value.group, property.key, depth + 1)) return failure;
            // The group's key is checked against this block's plain keys and earlier groups.
            if (block.find(property.key)) return fail_at(start, "duplicate key '" + std::string(key) + "'");
            block.properties.push_back(std::move(property));
            continue;
        }
        // A stray EndProperty at block level gets its own message instead of a key-syntax error.
        if (word_is(word, "EndProperty") && alone) return fail_at(start, "EndProperty without BeginProperty");
        if (auto failure = parse_property(block.properties, start)) return failure;
    }
    // Reached when the text runs out before this block's End.
    return missing_end(what, opened_at);
}

// Reads the body of a BeginProperty group after its header line, until a lone EndProperty, which
// is then current. Nested groups recurse one level deeper against the same depth limit as blocks.
std::optional<Parser::Failure> Parser::parse_group(std::vector<FormProperty>& keys, std::u16string_view name,
                                                   int depth) {
    // Offset 0 puts this error at column 1.
    if (depth >= kMaxDepth) return fail_at(0, "blocks nested too deeply");
    int opened_at = m_line.number;
    while (next_line()) {
        std::size_t p = 0;
        skip_spaces(p);
        std::size_t start = p;
        std::string_view word = word_at(p, false);
        std::size_t after = p;
        skip_spaces(p);
        if (word_is(word, "EndProperty") && p == m_line.text.size()) return std::nullopt;
        // Something must follow the keyword, so a bare 'BeginProperty' goes on to parse_property
        // and fails there for lack of '='.
        if (word_is(word, "BeginProperty") && after < m_line.text.size()) {
            std::string_view key = word_at(p, false);
            if (key.empty()) return fail_at(p, "'BeginProperty NAME' expected");
            FormProperty property{from_utf8(key), FormValue::from_group({})};
            if (auto failure = parse_group(property.value.group, property.key, depth + 1)) return failure;
            keys.push_back(std::move(property));
            continue;
        }
        // A lone End, or any line starting with the word Begin, means this group was left open.
        if ((word_is(word, "End") && p == m_line.text.size()) || word_is(word, "Begin"))
            return fail_at(start, "EndProperty expected to close 'BeginProperty " + to_utf8(name) +
                                      "' of line " + std::to_string(opened_at));
        if (auto failure = parse_property(keys, start)) return failure;
    }
    return missing_end("BeginProperty " + to_utf8(name), opened_at);
}

// pos is where the key begins. Accepts exactly 'Key = Value' with optional spaces around '='; the
// value must end the line.
std::optional<Parser::Failure> Parser::parse_property(std::vector<FormProperty>& keys, std::size_t pos) {
    std::size_t start = pos;
    std::string_view key = word_at(pos, false);
    if (key.empty()) return fail_at(start, "'Key = Value' expected");
    skip_spaces(pos);
    if (pos >= m_line.text.size() || m_line.text[pos] != '=')
        return fail_at(pos, "'=' expected after the key");
    ++pos;
    skip_spaces(pos);
    if (pos >= m_line.text.size()) return fail_at(pos, "value expected after '='");
    // The recorded position is the value's column, not the key's.
    FormProperty property{from_utf8(key), {}, m_line.number, column_of(pos)};
    if (auto failure = parse_value(pos, property.value)) return failure;
    skip_spaces(pos);
    if (pos < m_line.text.size()) return fail_at(pos, "unexpected text after the value");
    // Keys that differ only in ASCII case are duplicates; the first one stays.
    for (const auto& existing : keys)
        if (equals_ignoring_ascii_case(existing.key, property.key))
            return fail_at(start, "duplicate key '" + std::string(key) + "'");
    keys.push_back(std::move(property));
    return std::nullopt;
}

std::optional<Parser::Failure> Parser::parse_value(std::size_t& pos, FormValue& out) {
    std::string_view line = m_line.text;
    // Indexing is in range because parse_property checked that something follows '='.
    char c = line[pos];
    // A 'vbCr' prefix also covers a leading vbCrLf.
    if (c == '"' || word_is(line.substr(pos, 4), "vbCr") || word_is(line.substr(pos, 4), "vbLf"))
        return parse_string(pos, out);
    // A leading '.' is sent to parse_number so that '.5' is read as a Decimal.
    if (c == '-' || c == '&' || is_digit(c) || c == '.') return parse_number(pos, out);
    std::size_t start = pos;
    std::string_view word = word_at(pos, false);
    if (word_is(word, "True") || word_is(word, "False")) {
        out = FormValue::from_boolean(word_is(word, "True"));
        return std::nullopt;
    }
    return fail_at(start, "bad value: a number, True, False or a quoted string expected");
}

// A string: quoted pieces ("" is a quote) and the line-break names vbCr, vbLf, vbCrLf, joined by &.
std::optional<Parser::Failure> Parser::parse_string(std::size_t& pos, FormValue& out) {
    // Each round appends one piece as raw bytes, then looks past spaces for '&', which demands a
    // further piece. For example, "a""b" & vbCrLf yields a"b followed by CR LF.
    std::string_view line = m_line.text;
    std::string text;
    for (;;) {
        if (line[pos] == '"') {
            std::size_t open = pos++;
            for (;;) {
                if (pos >= line.size()) return fail_at(open, "unterminated string");
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        text += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                text += line[pos++];
            }
        } else {
            std::size_t start = pos;
            std::string_view word = word_at(pos, false);
            if (word_is(word, "vbCrLf"))
                text += "\r\n";
            else if (word_is(word, "vbCr"))
                text += '\r';
            else if (word_is(word, "vbLf"))
                text += '\n';
            else
                return fail_at(start, "a quoted string, vbCr, vbLf or vbCrLf expected after '&'");
        }
        // look is a trial position, so when no '&' follows, pos stays just after the piece and
        // parse_property reports any leftover text there.
        std::size_t look = pos;
        skip_spaces(look);
        if (look >= line.size() || line[look] != '&') break;
        ++look;
        skip_spaces(look);
        if (look >= line.size()) return fail_at(look, "a string expected after '&'");
        pos = look;
    }
    // Bytes passed the UTF-8 check and pieces split only at ASCII quotes, spaces and '&', so the
    // joined text decodes whole.
    out = FormValue::from_string(from_utf8(text));
    return std::nullopt;
}

// The token runs to the next space or tab, so '12,' is refused as a whole rather than read as 12.
// The token is read as &H hex, as a decimal integer, or as a Decimal when it has a point or an
// exponent.
std::optional<Parser::Failure> Parser::parse_number(std::size_t& pos, FormValue& out) {
    std::string_view line = m_line.text;
    std::size_t start = pos;
    std::size_t end = pos;
    while (end < line.size() && !is_space(line[end]))
        ++end;
    std::string_view token = line.substr(start, end - start);
    auto bad = [&](std::string why) { return fail_at(start, why + " '" + std::string(token) + "'"); };
    pos = end;
    // Hex takes an optional trailing '&'. Leading zeros are dropped before the 8-digit limit, so
    // &H0000000001 is 1, and the 32 bits are cast, so &HFFFFFFFF is stored as -1.
    if (token.size() > 2 && token[0] == '&' && (token[1] | 0x20) == 'h') {
        std::string_view digits = token.substr(2);
        bool suffix = !digits.empty() && digits.back() == '&';
        if (suffix) digits.remove_suffix(1);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_hex_digit))
            return bad("bad number");
        while (digits.size() > 1 && digits.front() == '0')
            digits.remove_prefix(1);
        if (digits.size() > 8) return bad("number out of range");
        std::uint32_t bits = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        out = FormValue::from_integer(std::int32_t(bits), suffix ? FormValue::IntegerStyle::HexWithSuffix
                                                                 : FormValue::IntegerStyle::Hex);
        return std::nullopt;
    }
    std::string_view body = token;
    bool suffix = !body.empty() && body.back() == '&';
    if (suffix) body.remove_suffix(1);
    // A leading '-' is allowed, but '+' is not.
    std::size_t i = body.size() > 0 && body[0] == '-' ? 1 : 0;
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < body.size() && is_digit(body[i]))
        ++i, ++int_digits;
    bool is_decimal = false;
    if (i < body.size() && body[i] == '.') {
        is_decimal = true;
        ++i;
        while (i < body.size() && is_digit(body[i]))
            ++i, ++frac_digits;
    }
    // At least one digit is needed on either side of the point: '.5' and '5.' pass the check,
    // while '.' and '-' fail.
    if (int_digits + frac_digits == 0) return bad("bad number");
    if (i < body.size() && (body[i] | 0x20) == 'e') {
        is_decimal = true;
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < body.size() && is_digit(body[i]))
            ++i, ++exp_digits;
        if (exp_digits == 0) return bad("bad number");
    }
    // A trailing '&' marks a whole number and is refused on decimals: '1.5&' fails.
    if (i != body.size() || (is_decimal && suffix)) return bad("bad number");
    if (is_decimal) {
        double value = 0;
        auto r = std::from_chars(body.data(), body.data() + body.size(), value);
        // Overflow such as 1e999 is reported as out of range; decimal_text keeps the spelling so
        // that writing can reproduce it.
        if (r.ec != std::errc() || !std::isfinite(value)) return bad("number out of range");
        out = FormValue::from_decimal(value);
        out.decimal_text = std::string(body);
        return std::nullopt;
    }
    std::int32_t value = 0;
    // Values outside int32, e.g. 2147483648, fail with result_out_of_range.
    auto r = std::from_chars(body.data(), body.data() + body.size(), value);
    if (r.ec != std::errc()) return bad("number out of range");
    out = FormValue::from_integer(value, suffix ? FormValue::IntegerStyle::DecimalWithSuffix
                                                : FormValue::IntegerStyle::Decimal);
    return std::nullopt;
}

// Mirrors parse_string: runs of ordinary bytes go in quotes with '"' doubled, while CR, LF and
// CRLF become vbCr, vbLf and vbCrLf, joined by ' & '. a"b followed by CR LF becomes "a""b" &
// vbCrLf, and an empty string becomes "".
void write_string(std::string& out, std::u16string_view text) {
    std::string utf8 = to_utf8(text);
    bool open = false, any = false;
    // A named piece first closes any open quoted run.
    auto piece = [&](const char* name) {
        if (open) out += '"';
        open = false;
        out += any ? " & " : "";
        out += name;
        any = true;
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            piece("vbCrLf");
            ++i;
        } else if (c == '\r') {
            piece("vbCr");
        } else if (c == '\n') {
            piece("vbLf");
        } else {
            if (!open) {
                out += any ? " & \"" : "\"";
                open = any = true;
            }
            out += c;
            if (c == '"') out += '"';
        }
    }
    if (open) out += '"';
    if (!any) out += "\"\"";
}

void write_properties(std::string& out, const std::vector<FormProperty>& keys, int level) {
    // Each level indents three spaces.
    std::string indent(std::size_t(level) * 3, ' ');
    for (const auto& p : keys) {
        // Groups are written as BeginProperty/EndProperty with their keys one level deeper;
        // everything else goes through format_value.
        if (p.value.kind == FormValue::Kind::Group) {
            out += indent + "BeginProperty " + to_utf8(p.key) + "\n";
            write_properties(out, p.value.group, level + 1);
            out += indent + "EndProperty\n";
        } else {
            out += indent + to_utf8(p.key) + " = " + FormText::format_value(p.value) + "\n";
        }
    }
}

// Writes the header, then all properties one level deeper, then the children, then End, so
// properties always come before child blocks; every line ends with '\n'.
void write_block(std::string& out, const FormBlock& block, int level) {
    std::string indent(std::size_t(level) * 3, ' ');
    out += indent + "Begin " + to_utf8(block.class_name) + " " + to_utf8(block.name) + "\n";
    write_properties(out, block.properties, level + 1);
    for (const auto& child : block.children)
        write_block(out, child, level + 1);
    out += indent + "End\n";
}

} // namespace

Result<FormBlock> FormText::parse(std::string_view text, const Options& options, FormTextError* detail) {
    return Parser(text, options).run(detail);
}

// Only a regular file is opened; a directory or a missing path leaves the stream closed and yields
// E_FILE_NOT_FOUND, with position 0:0 in detail.
Result<FormBlock> FormText::load(const std::filesystem::path& file, const ClassResolver& resolver,
                                 FormTextError* detail) {
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        if (detail) *detail = FormTextError{file.string(), 0, 0, "cannot open the file"};
        return Error::from(E_FILE_NOT_FOUND, from_utf8("Cannot open form file " + file.string()));
    }
    std::ostringstream content;
    // The file is read whole in binary mode, so '\r' bytes reach next_line, which strips them.
    content << in.rdbuf();
    // The path string becomes the file name in parse errors.
    Options options{file.string(), resolver};
    return parse(content.str(), options, detail);
}

std::string FormText::format_value(const FormValue& value) {
    switch (value.kind) {
    case FormValue::Kind::Integer: {
        // 16 bytes hold '&H', 8 hex digits, an optional '&' and the terminator.
        char buffer[16];
        using Style = FormValue::IntegerStyle;
        if (value.style == Style::Hex || value.style == Style::HexWithSuffix) {
            // Through the uint32 cast, a negative value prints as its 32-bit pattern: -1 in Hex
            // style writes &HFFFFFFFF, which the parser reads back as -1.
            std::snprintf(buffer, sizeof buffer, "&H%X%s", std::uint32_t(value.integer),
                          value.style == Style::HexWithSuffix ? "&" : "");
            return buffer;
        }
        return std::to_string(value.integer) + (value.style == Style::DecimalWithSuffix ? "&" : "");
    }
    case FormValue::Kind::Boolean:
        return value.boolean ? "True" : "False";
    case FormValue::Kind::String: {
        std::string out;
        write_string(out, value.string);
        return out;
    }
    case FormValue::Kind::Decimal: {
        // The original spelling is reused only if it still parses to the stored value, so '1.50'
        // survives a round trip while a changed value is rewritten.
        if (!value.decimal_text.empty()) {
            double reread = 0;
            const auto& t = value.decimal_text;
            auto r = std::from_chars(t.data(), t.data() + t.size(), reread);
            if (r.ec == std::errc() && reread == value.decimal) return t;
        }
        // Very large or very small magnitudes run to over 300 characters in fixed notation, hence
        // the large buffer.
        char buffer[400];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, value.decimal, std::chars_format::fixed);
        std::string text(buffer, r.ptr);
        // Adding '.0' keeps an integral value from being read back as Integer: 3 is written as
        // 3.0.
        if (text.find('.') == std::string::npos) text += ".0";
        return text;
    }
    case FormValue::Kind::Group:
        // Groups have no one-line form; write_properties writes them itself.
        return "";
    }
    return "";
}

std::string FormText::write(const FormBlock& block) {
    std::string out;
    write_block(out, block, 0);
    return out;
}

namespace {

// Creates the temporary file beside the form. It is opened with mode 0666 so that the process's
// umask applies as to any new file (mkstemp would give 0600), then takes the mode of the file it
// replaces, so that saving never changes who may read a form.
int create_temporary(const std::filesystem::path& file, std::string& path) {
    std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The name is '.' plus the file name plus '.pid.counter.random', in the form's own directory
    // so that rename stays on one file system; O_EXCL guarantees each attempt gets a new file.
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%d.%u.%08x", int(::getpid()), counter++, unsigned(entropy()));
        path = (dir / ("." + file.filename().string() + suffix)).string();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than an existing name stops at once and returns -1 with errno set; after
        // 100 name clashes the function also gives up.
        if (fd >= 0 || errno != EEXIST) {
            struct stat old;
            // The mode is copied only when the target already exists as a regular file; a new form
            // keeps the mode the umask gives.
            if (fd >= 0 && ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode))
                (void)::fchmod(fd, old.st_mode & 07777); // best effort: keeping the old mode is a courtesy
            return fd;
        }
    }
    return -1;
}

} // namespace

// Serializes the tree, writes it to a temporary file, syncs and closes that file, then renames it
// over the target, so the target holds either the old or the new full text. On any failure the
// temporary file is removed and the target is left untouched.
Status FormText::save(const std::filesystem::path& file, const FormBlock& block) {
    std::string text = write(block);
    std::string pattern;
    int fd = create_temporary(file, pattern);
    if (fd < 0)
        return Error::from(E_ACCESSDENIED,
                           from_utf8("Cannot write a temporary file beside " + file.string()));
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried; a write of 0 bytes counts as failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += std::size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close runs even after a failed write, and its own failure also fails the save.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(pattern.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(pattern.c_str());
        return Error::from(E_ACCESSDENIED, from_utf8("Cannot save form file " + file.string()));
    }
    return {};
}

} // namespace fk::com
