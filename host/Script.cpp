/*
 * Parses a test script line by line into Commands. Each line is split into Words by ScriptLexer,
 * and the first word is looked up in a syntax table. The table entry sets the Op and the allowed
 * number of following words. A per-op check then turns the remaining words into targets of the
 * form NAME(i).PROP(j), into values and into names. `within` ... `end` lines nest blocks of
 * commands, and `on` wraps one simple command as a handler in which $N event arguments are
 * allowed. Parsing stops at the first error, which is reported with its line and column.
 * value_text and Target::text turn values and targets back into script text.
 */
#include "host/Script.h"

#include "host/KeyNames.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace fk::host {

// Gives "List" or, for a control array member, "List(2)".
std::string Target::control_text() const {
    if (!index) return control;
    return control + "(" + std::to_string(*index) + ")";
}

// Appends each property name after a point and a final property index, for example
// "Grid(2).Cells(5)".
std::string Target::text() const {
    std::string out = control_text();
    for (auto const& part : path)
        out += "." + part;
    if (property_index) out += "(" + std::to_string(*property_index) + ")";
    return out;
}

namespace {

// Any byte of 0x80 or above counts as a name character, so UTF-8 names pass without being decoded.
bool is_name_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (static_cast<unsigned char>(c) >= 0x80);
}
bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9');
}

// Folds only ASCII letters; other bytes must match exactly.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Reads an identifier at `pos`; returns its length (0 when there is none).
std::size_t read_name(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || !is_name_start(text[pos])) return 0;
    std::size_t end = pos + 1;
    while (end < text.size() && is_name_char(text[end]))
        ++end;
    return end - pos;
}

// Accepts one to eight hex digits with no sign, read as 32 unsigned bits and then reinterpreted as
// signed, so FFFFFFFF gives -1.
std::optional<std::int32_t> parse_hex(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t bits = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return static_cast<std::int32_t>(bits);
}

// Reads number literals: &H hex with an optional trailing '&', and decimals with an optional sign
// and at most one point. An integer may carry a trailing '&'. An integer inside the int32 range
// becomes an int32, and a wider one becomes a double, so 3000000000 gives 3e9.
std::optional<ScriptValue> parse_number(std::string_view text) {
    if (text.size() > 2 && (text[0] == '&') && (text[1] == 'H' || text[1] == 'h')) {
        std::string_view digits = text.substr(2);
        if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);
        if (auto bits = parse_hex(digits)) return ScriptValue{*bits};
        return std::nullopt;
    }
    std::string_view body = text;
    // Removing the '&' can leave body empty; the next checks refuse that before body.back() is
    // read.
    if (!body.empty() && body.back() == '&') body.remove_suffix(1);
    std::size_t const digits_from = (!body.empty() && (body[0] == '-' || body[0] == '+')) ? 1 : 0;
    // Refuses a lone sign and a lone '&'.
    if (body.size() == digits_from) return std::nullopt;
    bool point = false;
    // A second point fails the digit test, so "1.2.3" is refused.
    for (std::size_t i = digits_from; i < body.size(); ++i) {
        if (body[i] == '.' && !point) {
            point = true;
            continue;
        }
        if (body[i] < '0' || body[i] > '9') return std::nullopt;
    }
    // A point needs digits on both sides, so ".5" and "5." are refused.
    if (body.back() == '.' || body[digits_from] == '.') return std::nullopt;
    // A trailing '&' was removed only when body is shorter than text, so "1.5&" is refused.
    if (point && body.size() != text.size()) return std::nullopt; // no `&` on a decimal
    // from_chars takes a leading '-' but not '+', so a '+' is dropped before parsing.
    std::string_view const parse_from = body[0] == '+' ? body.substr(1) : body;
    if (!point) {
        std::int64_t wide = 0;
        // An integer too wide even for int64 sets ec and also ends up as a double.
        auto [end, ec] = std::from_chars(parse_from.data(), parse_from.data() + parse_from.size(), wide);
        if (ec == std::errc{} && end == parse_from.data() + parse_from.size() &&
            wide >= std::numeric_limits<std::int32_t>::min() &&
            wide <= std::numeric_limits<std::int32_t>::max())
            return ScriptValue{static_cast<std::int32_t>(wide)};
    }
    double real = 0;
    auto [end, ec] = std::from_chars(parse_from.data(), parse_from.data() + parse_from.size(), real);
    if (ec != std::errc{} || end != parse_from.data() + parse_from.size()) return std::nullopt;
    return ScriptValue{real};
}

// Keeps the number of the line being parsed and the first error found on it.
struct Parser {
    int line = 0;
    std::optional<ParseError> error;

    // Records only the first failure and always returns false, so callers can write `return
    // fail(...)`.
    bool fail(int column, std::string message) {
        if (!error) error = ParseError{line, column, std::move(message)};
        return false;
    }

    // Reads NAME, an optional (INDEX), then .NAME parts, and an optional (INDEX) after the last
    // part. Error columns are word.column plus the offset inside the word. "Grid(2).Cells(5)"
    // gives control "Grid", index 2, path ["Cells"] and property index 5. needs_path makes a
    // property either required or forbidden.
    bool parse_target(const Word& word, Target& target, bool needs_path) {
        if (word.kind != Word::Kind::Bare) return fail(word.column, "expected a control name, not a string");
        std::string_view const text = word.text;
        std::size_t pos = read_name(text, 0);
        if (pos == 0) return fail(word.column, "expected a control name");
        target.control = std::string(text.substr(0, pos));
        if (pos < text.size() && text[pos] == '(') {
            std::size_t const close = text.find(')', pos);
            if (close == std::string_view::npos)
                return fail(word.column + int(pos), "missing ) after the index");
            std::string_view const digits = text.substr(pos + 1, close - pos - 1);
            int index = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // The index must be a non-negative decimal with nothing else inside the parentheses;
            // from_chars refuses a '+', and a '-' is caught by index < 0.
            if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || index < 0)
                return fail(word.column + int(pos) + 1, "the index of a control array member is a number");
            target.index = index;
            pos = close + 1;
        }
        while (pos < text.size()) {
            if (text[pos] != '.') return fail(word.column + int(pos), "unexpected character in a name");
            std::size_t const length = read_name(text, pos + 1);
            if (length == 0)
                return fail(word.column + int(pos) + 1, "expected a property name after the point");
            target.path.emplace_back(text.substr(pos + 1, length));
            pos += 1 + length;
            if (pos < text.size() && text[pos] == '(') {
                // An indexed property: only as the last name of the path.
                std::size_t const close = text.find(')', pos);
                if (close == std::string_view::npos)
                    return fail(word.column + int(pos), "missing ) after the index");
                std::string_view const digits = text.substr(pos + 1, close - pos - 1);
                int index = 0;
                auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || index < 0)
                    return fail(word.column + int(pos) + 1, "the index of a property is a number");
                // Anything after a property index is an error, so "A.B(1).C" is refused.
                if (close + 1 != text.size())
                    return fail(word.column + int(close) + 1, "an indexed property ends the name");
                target.property_index = index;
                pos = close + 1;
            }
        }
        if (needs_path && target.path.empty())
            return fail(word.column + int(text.size()), "expected NAME.PROPERTY");
        if (!needs_path && !target.path.empty())
            return fail(word.column, "expected a control name without a property");
        return true;
    }

    // Turns every word from `from` on into a value. A bare $ word outside a handler gets its own
    // message, because parse_value refuses it there.
    bool parse_values(const std::vector<Word>& words, std::size_t from, Command& command, bool in_handler) {
        for (std::size_t i = from; i < words.size(); ++i) {
            auto value = parse_value(words[i], in_handler);
            if (!value) {
                if (words[i].kind == Word::Kind::Bare && words[i].text.starts_with("$") && !in_handler)
                    return fail(words[i].column,
                                "$" + words[i].text.substr(1) + " is only known inside an on handler");
                return fail(words[i].column,
                            "expected a value (a number, True, False or a string), found " + words[i].text);
            }
            command.values.push_back(std::move(*value));
        }
        return true;
    }

    bool count(const Command& command, const std::vector<Word>& words, std::size_t min, std::size_t max,
               std::string_view usage) {
        // n counts the words after the command name.
        std::size_t const n = words.size() - 1;
        if (n >= min && n <= max) return true;
        // With too many words the column points at the first extra word, and with too few it
        // points just past the last word. For "resize Form1 10", where at least 3 words are
        // needed, it points just after "10".
        int const column =
            n > max ? words[max + 1].column : words.back().column + int(words.back().text.size());
        return fail(column, std::string(n > max ? "too many words; usage: " : "missing words; usage: ") +
                                std::string(usage));
    }

    bool parse_command(const std::vector<Word>& words, Command& command, bool in_handler);
};

// min and max bound the words after the command name, and usage appears in count's errors.
struct Syntax {
    Op op;
    std::size_t min;
    std::size_t max;
    const char* usage;
};

// Built once on first use. Lookup is exact, so command names are case-sensitive and "Set" is
// unknown. std::less<> lets find take the word text without building a new key.
const std::map<std::string, Syntax, std::less<>>& syntax_table() {
    static const std::map<std::string, Syntax, std::less<>> table{
        {"set", {Op::Set, 2, 2, "set NAME.PROP VALUE"}},
        {"get", {Op::Get, 1, 1, "get NAME.PROP | get focus"}},
        {"call", {Op::Call, 1, 64, "call NAME.METHOD [VALUE...]"}},
        {"expect", {Op::Expect, 2, 2, "expect NAME.PROP VALUE | expect focus NAME"}},
        {"focus", {Op::Focus, 1, 1, "focus NAME"}},
        {"type", {Op::Type, 1, 1, "type \"TEXT\""}},
        {"key", {Op::Key, 1, 1, "key KEY"}},
        {"click", {Op::Click, 1, 3, "click NAME [X Y]"}},
        {"dblclick", {Op::DblClick, 1, 3, "dblclick NAME [X Y]"}},
        {"resize", {Op::Resize, 3, 3, "resize NAME W H"}},
        {"move", {Op::Move, 3, 3, "move NAME L T"}},
        {"events", {Op::Events, 1, 1, "events on | events off"}},
        {"on", {Op::On, 2, 1024, "on NAME.EVENT COMMAND..."}},
        {"setarg", {Op::SetArg, 2, 2, "setarg N VALUE"}},
        {"fillrect", {Op::FillRect, 6, 6, "fillrect HDC L T R B COLOUR"}},
        {"drawtext", {Op::DrawText, 5, 5, "drawtext HDC X Y COLOUR TEXT"}},
        {"answer", {Op::Answer, 1, 1, "answer OK|Cancel|Yes|No|Abort|Retry|Ignore"}},
        {"wait", {Op::Wait, 1, 1, "wait MS"}},
        {"doevents", {Op::DoEvents, 0, 0, "doevents"}},
        {"save", {Op::Save, 1, 1, "save FILE"}},
        {"screenshot", {Op::Screenshot, 1, 2, "screenshot FILE [NAME]"}},
        {"add", {Op::Add, 2, 3, "add CLASS NAME [PARENT]"}},
        {"remove", {Op::Remove, 1, 1, "remove NAME"}},
        {"within", {Op::Within, 1, 1, "within NAME"}},
        {"propertypage", {Op::PropertyPage, 1, 1, "propertypage NAME"}},
        {"apply", {Op::Apply, 0, 0, "apply"}},
        {"echo", {Op::Echo, 0, 1024, "echo TEXT"}},
        {"load", {Op::Load, 1, 1, "load FORM"}},
    };
    return table;
}

// Canonical spellings; an answer typed in any case is stored in this form.
const char* const answer_names[] = {"OK", "Cancel", "Yes", "No", "Abort", "Retry", "Ignore"};

// Expects at least one word. line and column are set before any check, and `within` uses them
// later for its "has no end" error. command.words keeps every word after the command name
// unparsed.
bool Parser::parse_command(const std::vector<Word>& words, Command& command, bool in_handler) {
    const Word& head = words[0];
    command.line = line;
    command.column = head.column;
    if (head.kind != Word::Kind::Bare) return fail(head.column, "expected a command, found a string");
    auto const found = syntax_table().find(head.text);
    if (found == syntax_table().end()) return fail(head.column, "unknown command " + head.text);
    Syntax const& syntax = found->second;
    command.op = syntax.op;
    command.words.assign(words.begin() + 1, words.end());
    if (!count(command, words, syntax.min, syntax.max, syntax.usage)) return false;
    switch (syntax.op) {
    case Op::Set:
    case Op::Expect:
        // "expect focus NAME" takes a control with no property; the count check has already
        // ensured that words[2] exists.
        if (syntax.op == Op::Expect && words[1].is_bare("focus")) {
            command.op = Op::ExpectFocus;
            return parse_target(words[2], command.target, false);
        }
        if (!parse_target(words[1], command.target, true)) return false;
        if (syntax.op == Op::Set && command.target.property_index)
            return fail(words[1].column, "set takes a property without an index");
        return parse_values(words, 2, command, in_handler);
    case Op::Get:
        if (words[1].is_bare("focus")) {
            command.op = Op::GetFocus;
            return true;
        }
        return parse_target(words[1], command.target, true);
    case Op::Call:
        if (!parse_target(words[1], command.target, true)) return false;
        if (command.target.property_index)
            return fail(words[1].column, "call passes arguments as VALUEs, not as an index");
        return parse_values(words, 2, command, in_handler);
    case Op::Focus:
    case Op::Remove:
        return parse_target(words[1], command.target, false);
    case Op::Click:
    case Op::DblClick:
        // Two words after the name means X was given without Y.
        if (words.size() == 3) return fail(words[2].column, "click takes both X and Y, or neither");
        [[fallthrough]];
    case Op::Resize:
    case Op::Move:
        // For click and dblclick the values are X and Y, for resize W and H, and for move L and T.
        return parse_target(words[1], command.target, false) && parse_values(words, 2, command, in_handler);
    case Op::Type:
        // A $ word is allowed as well as a quoted string, so a handler can type an event argument.
        if (words[1].kind != Word::Kind::String && !words[1].text.starts_with("$"))
            return fail(words[1].column, "type takes a quoted string");
        return parse_values(words, 1, command, in_handler);
    case Op::Key:
        // The key text is only checked here and kept as text; a quoted word is accepted as well as
        // a bare one.
        if (!parse_key_name(words[1].text) || words[1].text.empty())
            return fail(words[1].column, "unknown key " + words[1].text);
        command.name = words[1].text;
        return true;
    case Op::Events:
        if (!words[1].is_bare("on") && !words[1].is_bare("off"))
            return fail(words[1].column, "expected on or off");
        command.name = words[1].text;
        return true;
    case Op::On: {
        if (!parse_target(words[1], command.target, true)) return false;
        // An event is exactly one name after the control, with no index.
        if (command.target.path.size() != 1 || command.target.property_index)
            return fail(words[1].column, "expected NAME.EVENT");
        // rest has at least one word, because `on` needs two or more words after it.
        std::vector<Word> const rest(words.begin() + 2, words.end());
        if (rest[0].is_bare("within") || rest[0].is_bare("end") || rest[0].is_bare("on"))
            return fail(rest[0].column, "a handler is one simple command");
        Command handler;
        // The handler is parsed recursively with $N allowed. It takes the current line and the
        // column of its own first word, and becomes the only command in body.
        if (!parse_command(rest, handler, true)) return false;
        command.body.push_back(std::move(handler));
        return true;
    }
    case Op::SetArg:
        if (!parse_values(words, 1, command, in_handler)) return false;
        // The first value must be an int32 of 1 or more, so "setarg 0 5" and "setarg 1.0 5" fail.
        // The second value may be anything parse_value accepts.
        if (!std::holds_alternative<std::int32_t>(command.values[0]) ||
            std::get<std::int32_t>(command.values[0]) < 1)
            return fail(words[1].column, "setarg takes the argument's number, 1 or more");
        return true;
    case Op::FillRect:
    case Op::DrawText:
    case Op::Wait:
        return parse_values(words, 1, command, in_handler);
    case Op::Answer:
        for (const char* name : answer_names) {
            if (equals_ignoring_case(words[1].text, name)) {
                command.name = name;
                return true;
            }
        }
        return fail(words[1].column, "unknown button " + words[1].text);
    case Op::Load:
        command.name = words[1].text;
        if (command.name.empty()) return fail(words[1].column, "expected a file name");
        return true;
    case Op::Save:
    case Op::Screenshot:
        command.name = words[1].text;
        if (command.name.empty()) return fail(words[1].column, "expected a file name");
        // Only screenshot allows a third word, the control to capture.
        if (words.size() == 3) return parse_target(words[2], command.target, false);
        return true;
    case Op::Add:
        // The class name is kept as raw text; the new control's name and any parent must be plain
        // control names.
        command.name = words[1].text;
        if (!parse_target(words[2], command.target, false)) return false;
        if (words.size() == 4) {
            command.parent.emplace();
            return parse_target(words[3], *command.parent, false);
        }
        return true;
    case Op::Within:
    case Op::PropertyPage:
        // For `within`, the name is used in the "has no end" error. Its body is filled in by
        // parse_script when the matching `end` is read.
        command.name = words[1].text;
        if (syntax.op == Op::PropertyPage) return parse_target(words[1], command.target, false);
        return true;
    // doevents, apply and echo need no checks here; echo's text is left in command.words.
    default:
        return true;
    }
}

} // namespace

// A quoted word is always a string, even "123". True and False are matched in any case. $N needs a
// decimal N of 1 or more and is allowed only when allow_event_arguments is set.
std::optional<ScriptValue> parse_value(const Word& word, bool allow_event_arguments) {
    if (word.kind == Word::Kind::String) return ScriptValue{word.text};
    std::string_view const text = word.text;
    if (equals_ignoring_case(text, "True")) return ScriptValue{true};
    if (equals_ignoring_case(text, "False")) return ScriptValue{false};
    if (text.size() > 1 && text[0] == '$') {
        if (!allow_event_arguments) return std::nullopt;
        int number = 0;
        auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
        if (ec != std::errc{} || end != text.data() + text.size() || number < 1) return std::nullopt;
        return ScriptValue{EventArgument{number}};
    }
    return parse_number(text);
}

std::string value_text(const ScriptValue& value) {
    struct Printer {
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            char buffer[64];
            // to_chars writes the shortest form that reads back to the same double, so 3.0 prints
            // as "3".
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
            return std::string(buffer, end);
        }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return quote_string(v); }
        std::string operator()(EventArgument a) const { return "$" + std::to_string(a.number); }
    };
    return std::visit(Printer{}, value);
}

// Strips a UTF-8 byte order mark, then splits the text on '\n' only; a '\r' before it stays in
// line_text for the lexer.
std::variant<Script, ParseError> parse_script(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Parser parser;
    // The open blocks: the top level first, then one per `within` not yet closed.
    std::vector<std::vector<Command>> blocks(1);
    std::vector<Command> open_withins;
    std::vector<Word> words;
    while (!text.empty()) {
        std::size_t const newline = text.find('\n');
        std::string_view const line_text = text.substr(0, newline);
        // A last line without a newline is still parsed.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++parser.line;
        LexError lex_error;
        if (!ScriptLexer::split(line_text, words, lex_error))
            return ParseError{parser.line, lex_error.column, lex_error.message};
        // A line with no words is skipped but still counted, so later line numbers stay correct.
        if (words.empty()) continue;
        // `end` closes the innermost `within`: it takes the collected block as its body and joins
        // the enclosing block.
        if (words[0].is_bare("end")) {
            if (words.size() > 1)
                return ParseError{parser.line, words[1].column, "end takes nothing after it"};
            if (open_withins.empty()) return ParseError{parser.line, words[0].column, "end without within"};
            Command block = std::move(open_withins.back());
            open_withins.pop_back();
            block.body = std::move(blocks.back());
            blocks.pop_back();
            blocks.back().push_back(std::move(block));
            continue;
        }
        Command command;
        if (!parser.parse_command(words, command, false)) return *parser.error;
        // Commands after a `within` go into its new block until the matching `end`.
        if (command.op == Op::Within) {
            open_withins.push_back(std::move(command));
            blocks.emplace_back();
            continue;
        }
        blocks.back().push_back(std::move(command));
    }
    // Only the innermost unclosed `within` is reported, at its own line and column.
    if (!open_withins.empty()) {
        Command const& open = open_withins.back();
        return ParseError{open.line, open.column, "within " + open.name + " has no end"};
    }
    return Script{std::move(blocks[0])};
}

} // namespace fk::host
