/*
 * Splits one script line into words and writes text back in the script's quoted form. split walks
 * the line once, skipping spaces and stopping at a `#` between words, and passes each word that
 * opens with a quote to read_string, which decodes the escapes. quote_string writes exactly those
 * four escapes, so text quoted by it splits back to the same text.
 */
#include "host/ScriptLexer.h"

namespace fk::host {

namespace {

// A newline is not a separator here, since split gets one line at a time; a trailing \r left by
// CRLF text counts as space.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads a string starting at the opening quote; leaves `pos` after the closing quote.
bool read_string(std::string_view line, std::size_t& pos, Word& word, LexError& error) {
    // The opening quote's 1-based column, which is reported if the string never closes.
    int const start_column = int(pos) + 1;
    ++pos;
    while (pos < line.size()) {
        char const c = line[pos];
        if (c == '"') {
            ++pos;
            // The closing quote must end the word: in `"ab"c` the c at index 4 fails with column
            // 5. A `#` right after the quote is allowed and starts a comment.
            if (pos < line.size() && !is_space(line[pos]) && line[pos] != '#') {
                error = {int(pos) + 1, "expected a space after the closing quote"};
                return false;
            }
            return true;
        }
        if (c == '\\') {
            // A backslash as the line's last character leaves the loop and gives the
            // unclosed-string error.
            if (pos + 1 >= line.size()) break;
            char const e = line[pos + 1];
            switch (e) {
            case '"':
                word.text += '"';
                break;
            case '\\':
                word.text += '\\';
                break;
            case 'n':
                word.text += '\n';
                break;
            case 't':
                word.text += '\t';
                break;
            default:
                error = {int(pos) + 1, std::string("unknown escape \\") + e + " in a string"};
                return false;
            }
            // Skips both the backslash and its escape letter.
            pos += 2;
            continue;
        }
        word.text += c;
        ++pos;
    }
    error = {start_column, "string without its closing quote"};
    return false;
}

} // namespace

bool ScriptLexer::split(std::string_view line, std::vector<Word>& words, LexError& error) {
    words.clear();
    std::size_t pos = 0;
    while (pos < line.size()) {
        char const c = line[pos];
        if (is_space(c)) {
            ++pos;
            continue;
        }
        // A `#` starts a comment only between words or at the end of a bare word (so `abc#x` gives
        // the word abc); inside a string it is ordinary text.
        if (c == '#') break;
        Word word;
        word.column = int(pos) + 1;
        if (c == '"') {
            word.kind = Word::Kind::String;
            if (!read_string(line, pos, word, error)) return false;
        } else {
            while (pos < line.size() && !is_space(line[pos]) && line[pos] != '#') {
                if (line[pos] == '"') {
                    error = {int(pos) + 1, "a quote inside a word; strings start after a space"};
                    return false;
                }
                word.text += line[pos++];
            }
        }
        words.push_back(std::move(word));
    }
    // An empty or comment-only line succeeds with no words. words is cleared at the start, so
    // after a failure it holds only the words before the error.
    return true;
}

std::string quote_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace fk::host
