#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fk::com {

struct FormProperty;

// One value of a form file. Integers keep how they were written (decimal or &H hex, with or
// without the trailing &), so that a loaded file is written back with the same bytes.
struct FormValue {
    enum class Kind { Integer, Boolean, String, Decimal, Group };
    enum class IntegerStyle { Decimal, Hex, HexWithSuffix, DecimalWithSuffix };

    Kind kind = Kind::Integer;
    std::int32_t integer = 0; // Integer (an &H literal is a 32-bit pattern)
    IntegerStyle style = IntegerStyle::Decimal;
    bool boolean = false;            // Boolean
    std::u16string string;           // String
    double decimal = 0;              // Decimal
    std::string decimal_text;        // Decimal: the spelling read, kept when it still matches
    std::vector<FormProperty> group; // Group: the keys of a BeginProperty ... EndProperty block

    static FormValue from_integer(std::int32_t v, IntegerStyle style = IntegerStyle::Decimal);
    static FormValue from_boolean(bool v);
    static FormValue from_string(std::u16string v);
    static FormValue from_decimal(double v);
    static FormValue from_group(std::vector<FormProperty> keys);

    bool operator==(const FormValue& other) const; // same kind and value (spelling ignored)
};

struct FormProperty {
    std::u16string key;
    FormValue value;
    // Where the value stands in the file it was read from (1-based; 0 when not read from a file).
    int line = 0;
    int column = 0;
    bool operator==(const FormProperty& other) const { return key == other.key && value == other.value; }
};

// A `Begin CLASS NAME` ... `End` block: its keys in file order, then its nested blocks.
struct FormBlock {
    std::u16string class_name;
    std::u16string name;
    std::vector<FormProperty> properties;
    std::vector<FormBlock> children;
    // Where NAME of the Begin line stands in the file it was read from (0 when not read from a file).
    int line = 0;
    int column = 0;

    const FormProperty* find(std::u16string_view key) const; // ASCII case-insensitive
    const FormBlock* find_child(std::u16string_view name) const;
    // Same class, name, keys and children; where they stood in a file does not count.
    bool operator==(const FormBlock& other) const {
        return class_name == other.class_name && name == other.name && properties == other.properties &&
               children == other.children;
    }
};

// Where a form file could not be read, and why.
struct FormTextError {
    std::string file;
    int line = 0;   // 1-based
    int column = 0; // 1-based, in characters
    std::string message;
    // "file:line:column: message"
    std::string to_string() const;
};

// The error code of a form file that cannot be parsed ("Invalid file format").
inline constexpr core::HRESULT FORM_E_INVALIDFORMAT = core::control_error(321);

// Reading and writing form files (UTF-8 text; see docs/form-files.md).
class FormText {
public:
    // Tells whether CLASS of a Begin line names a known class; depth 0 is the outermost block.
    using ClassResolver = std::function<bool(std::u16string_view class_name, int depth)>;

    struct Options {
        std::string file_name = "<form>"; // named in errors
        ClassResolver resolver;           // none: every class is accepted
    };

    // Parses a whole file: exactly one outermost block. On failure the error's description is
    // "file:line:column: message" and *detail (when given) holds the parts.
    static core::Result<FormBlock> parse(std::string_view text, const Options& options,
                                         FormTextError* detail = nullptr);
    static core::Result<FormBlock> load(const std::filesystem::path& file, const ClassResolver& resolver = {},
                                        FormTextError* detail = nullptr);

    // The text of a block: three spaces of indent per level, `Key = Value`, "\n" line ends.
    static std::string write(const FormBlock& block);
    // Writes a temporary file beside `file` and renames it over `file`, so that a failed save
    // leaves the old file untouched.
    static core::Status save(const std::filesystem::path& file, const FormBlock& block);

    // One value as it is written after "Key = " (not for groups).
    static std::string format_value(const FormValue& value);
};

} // namespace fk::com
