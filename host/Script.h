#pragma once

#include "host/ScriptLexer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fk::host {

// `$N` inside an `on` handler: the event's N-th argument (1-based), filled in when the event comes.
struct EventArgument {
    int number = 1;
    bool operator==(const EventArgument&) const = default;
};

// A VALUE of the script: integer (a `&H` literal is its 32-bit pattern), decimal, Boolean or string.
using ScriptValue = std::variant<std::int32_t, double, bool, std::string, EventArgument>;

// `NAME`, `NAME(i)` or `Form`, optionally followed by a dotted property path.
struct Target {
    std::string control;
    std::optional<int> index;
    std::vector<std::string> path;
    // `NAME.PROP(i)`: the index of an indexed property (the last name of the path), as `List(0)`.
    std::optional<int> property_index;

    std::string control_text() const; // NAME or NAME(i)
    std::string text() const;         // NAME(i).A.B
};

enum class Op {
    Set,
    Get,
    Call,
    Expect,
    ExpectFocus,
    GetFocus,
    Focus,
    Type,
    Key,
    Click,
    DblClick,
    Resize,
    Move,
    Events,
    On,
    SetArg,
    FillRect,
    DrawText,
    Answer,
    Wait,
    DoEvents,
    Save,
    Screenshot,
    Add,
    Remove,
    Within,
    PropertyPage,
    Apply,
    Echo,
    Load
};

// One parsed command. Which fields are used depends on the operation.
struct Command {
    Op op = Op::Echo;
    int line = 0;
    int column = 1;
    Target target;                   // NAME.PROP, NAME.METHOD, NAME.EVENT, NAME
    std::optional<Target> parent;    // add: the container
    std::vector<ScriptValue> values; // VALUE arguments in order
    std::vector<Word> words;         // the raw words after the command name
    std::string name;                // within NAME, add CLASS, key KEY, answer BUTTON, file names
    std::vector<Command> body;       // within: the block; on: the one handler command
};

struct ParseError {
    int line = 0;
    int column = 1;
    std::string message;
};

struct Script {
    std::vector<Command> commands;
};

// Parses a whole script; the first error stops the parse.
std::variant<Script, ParseError> parse_script(std::string_view text);

// Parses a single VALUE word; `$N` is accepted only when `allow_event_arguments` is set.
std::optional<ScriptValue> parse_value(const Word& word, bool allow_event_arguments);

// The script's printed form of a literal value.
std::string value_text(const ScriptValue& value);

} // namespace fk::host
