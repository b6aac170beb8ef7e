#pragma once

#include <string>
#include <vector>

namespace fk::host {

// One word of a script line: a bare word, or a double-quoted string with its escapes decoded.
struct Word {
    enum class Kind { Bare, String };
    Kind kind = Kind::Bare;
    std::string text; // UTF-8; for strings the decoded contents
    int column = 1;   // 1-based column of the word's first character

    bool is_bare(std::string_view s) const { return kind == Kind::Bare && text == s; }
};

// A lexing failure, at a column of the line.
struct LexError {
    int column = 1;
    std::string message;
};

// Splits one line into words: spaces and tabs separate, `#` outside a string starts a comment,
// strings take the escapes \" \\ \n \t.
class ScriptLexer {
public:
    static bool split(std::string_view line, std::vector<Word>& words, LexError& error);
};

// The script's own printed form of a string: quoted, with the same escapes.
std::string quote_string(std::string_view text);

} // namespace fk::host
