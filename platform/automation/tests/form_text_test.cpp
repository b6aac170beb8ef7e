/*
 * Tests FormText, the reader and writer of the text form format. A form is nested Begin CLASS NAME
 * ... End blocks holding Key = value lines, plus BeginProperty groups; values are strings,
 * integers in decimal or &H hex, decimals, and True or False. The tests check that the canonical
 * layout round-trips byte for byte, that loose input is written back canonically, and that written
 * trees parse back equal. They check that each kind of malformed input gives one error with file,
 * line and column, and that damaged or deeply nested input is refused. They also check that save
 * replaces files atomically and keeps the file's mode, working in directories under formkit_home
 * that are removed and recreated at the start of each test.
 */
#include "platform/automation/FormText.h"
#include "platform/automation/FormkitHome.h"
#include "platform/core/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace fk::com;
using fk::core::to_utf8;

namespace {

// A form in the layout the writer produces: it must come back byte for byte.
const char* kCanonical = "Begin Form Form1\n"
                         "   Caption = \"Cadastro de \"\"Clientes\"\"\"\n"
                         "   Width = 6000\n"
                         "   Height = -4000&\n"
                         "   BackColor = &H8000000F&\n"
                         "   ForeColor = &HFF\n"
                         "   Ratio = 12.50\n"
                         "   Visible = True\n"
                         "   Notes = \"one\" & vbCrLf & \"two\" & vbLf\n"
                         "   Begin Orvel_Control.Orvel Orvel1\n"
                         "      Caption = \" Dados \"\n"
                         "      AtivarCalendário = False\n"
                         "      BeginProperty Font\n"
                         "         Name = \"Verdana\"\n"
                         "         Size = 8.25\n"
                         "         Weight = 700\n"
                         "      EndProperty\n"
                         "      Begin Tessela.txt txtCpf\n"
                         "         Formato = 2\n"
                         "         Text = \"\"\n"
                         "      End\n"
                         "   End\n"
                         "   Begin LUMORA.LumoraCtrl.1 Lumora1\n"
                         "      Begin = 1\n"
                         "      End = 2\n"
                         "   End\n"
                         "End\n";

// Reads in binary mode so that the line endings come back exactly as written, which the byte
// comparison relies on.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path home() {
    return formkit_home();
}

} // namespace

TEST(FormText, CanonicalFileRoundTripsByteForByte) {
    // With default options every class in this form is accepted.
    auto form = FormText::parse(kCanonical, {});
    ASSERT_TRUE(form) << to_utf8(form.error().description);
    EXPECT_EQ(FormText::write(*form), kCanonical);

    EXPECT_EQ(form->class_name, u"Form");
    // A doubled quote in the file is one quote in the value, and lookup by key ignores case.
    EXPECT_EQ(form->find(u"caption")->value.string, u"Cadastro de \"Clientes\"");
    // The trailing & survives in the written text, yet the integer is just -4000.
    EXPECT_EQ(form->find(u"Height")->value.integer, -4000);
    // &H8000000F& does not fit in an int32 as a positive number, so it is read as the same bits,
    // which make a negative int32.
    EXPECT_EQ(form->find(u"BackColor")->value.integer, std::int32_t(0x8000000F));
    EXPECT_EQ(form->find(u"Ratio")->value.kind, FormValue::Kind::Decimal);
    // 12.50 keeps its trailing zero when written, yet its value is 12.5.
    EXPECT_DOUBLE_EQ(form->find(u"Ratio")->value.decimal, 12.5);
    EXPECT_EQ(form->find(u"Visible")->value, FormValue::from_boolean(true));
    // vbCrLf and vbLf joined by & in the file become \r\n and \n in the string.
    EXPECT_EQ(form->find(u"Notes")->value.string, u"one\r\ntwo\n");
    const FormBlock* frame = form->find_child(u"Orvel1");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->class_name, u"Orvel_Control.Orvel");
    EXPECT_EQ(frame->properties[1].key, u"AtivarCalendário");
    // A BeginProperty group becomes a property whose value holds the group's three lines.
    EXPECT_EQ(frame->find(u"Font")->value.group.size(), 3u);
    EXPECT_EQ(frame->children.at(0).name, u"txtCpf");
    // The form's children are Orvel1 and Lumora1, while txtCpf is nested under Orvel1. Lumora1's
    // Begin and End lines are read as properties, not as block markers.
    EXPECT_EQ(form->children.size(), 2u);
}

TEST(FormText, LooseLayoutIsReadAndWrittenCanonically) {
    // A byte order mark, CRLF endings, a blank line, a tab indent, no spaces around =, trailing
    // spaces and a lower-case begin are all accepted.
    auto form = FormText::parse("\xEF\xBB\xBF"
                                "begin Form F\r\n\r\n"
                                "\tWidth=10\r\n"
                                "   Flag =  false   \r\n"
                                "END\r\n",
                                {});
    ASSERT_TRUE(form) << to_utf8(form.error().description);
    // Written back with LF endings, a three-space indent, " = ", a capitalised False and End.
    EXPECT_EQ(FormText::write(*form), "Begin Form F\n   Width = 10\n   Flag = False\nEnd\n");
}

TEST(FormText, WrittenValuesParseBackToTheSameTree) {
    FormBlock form{u"Form", u"F", {}, {}};
    // Values picked for the writer's hard cases: quotes, a lone CR, CRLF and LF, the int32
    // minimum, a hex style, a decimal that never ends, a whole and a tiny decimal, and an empty
    // string.
    form.properties = {
        {u"Text", FormValue::from_string(u"a\"b\rc\r\n\nd \"\"")},
        {u"Min", FormValue::from_integer(INT32_MIN)},
        {u"Colour", FormValue::from_integer(0x00FF8000, FormValue::IntegerStyle::HexWithSuffix)},
        {u"Third", FormValue::from_decimal(1.0 / 3.0)},
        {u"Whole", FormValue::from_decimal(12)},
        {u"Tiny", FormValue::from_decimal(-1e-9)},
        {u"Empty", FormValue::from_string(u"")},
    };
    std::string text = FormText::write(form);
    auto back = FormText::parse(text, {});
    ASSERT_TRUE(back) << to_utf8(back.error().description) << "\n" << text;
    // The parsed tree must equal the one written, and writing it again must give the same text.
    EXPECT_EQ(*back, form) << text;
    EXPECT_EQ(FormText::write(*back), text);
}

// One row per error: the input text, the expected 1-based line and column, and a fragment the
// message must contain.
struct MalformedCase {
    const char* name;
    const char* text;
    int line;
    int column;
    const char* message;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const MalformedCase& row, std::ostream* os) {
    *os << row.name;
}


class MalformedForm : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedForm, GivesOneClearErrorWithPosition) {
    const auto& c = GetParam();
    FormText::Options options;
    options.file_name = "bad.frm";
    // The resolver accepts every class except Foo.Bar, which is what makes the UnknownClass row
    // fail.
    options.resolver = [](std::u16string_view cls, int) { return cls != u"Foo.Bar"; };
    FormTextError detail;
    auto form = FormText::parse(c.text, options, &detail);
    ASSERT_FALSE(form);
    EXPECT_EQ(form.code(), FORM_E_INVALIDFORMAT);
    EXPECT_EQ(detail.file, "bad.frm");
    EXPECT_EQ(detail.line, c.line) << detail.to_string();
    EXPECT_EQ(detail.column, c.column) << detail.to_string();
    EXPECT_NE(detail.message.find(c.message), std::string::npos) << detail.to_string();
    // The description of the Result is exactly the to_string form of the detail.
    EXPECT_EQ(to_utf8(form.error().description), detail.to_string());
}

// Columns are 1-based and point at the offending token: in BadNumber the value starts at column
// 12, after three spaces, "Width", a space, "=" and a space. Errors found at the end of the input,
// such as MissingEnd, point at the line after the last newline.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedForm,
    ::testing::Values(
        MalformedCase{"UnterminatedString", "Begin Form F\n   Caption = \"abc\nEnd\n", 2, 14,
                      "unterminated string"},
        MalformedCase{"MissingEnd", "Begin Form F\n   Begin CommandButton c\n   End\n", 4, 1,
                      "missing End for 'Begin Form F' opened at line 1"},
        MalformedCase{"UnknownClass", "Begin Form F\n   Begin Foo.Bar x\n   End\nEnd\n", 2, 10,
                      "unknown class 'Foo.Bar'"},
        MalformedCase{"BadNumber", "Begin Form F\n   Width = 12x\nEnd\n", 2, 12, "bad number '12x'"},
        MalformedCase{"BadHexDigits", "Begin Form F\n   Width = &HG1\nEnd\n", 2, 12, "bad number"},
        MalformedCase{"HexTooLong", "Begin Form F\n   Width = &H123456789&\nEnd\n", 2, 12, "out of range"},
        MalformedCase{"DecimalTooLarge", "Begin Form F\n   Width = 2147483648\nEnd\n", 2, 12, "out of range"},
        MalformedCase{"TruncatedFile", "Begin Form F\n   Width = 10", 2, 14, "file is truncated"},
        MalformedCase{"TruncatedInString", "Begin Form F\n   Caption = \"Cad", 2, 14,
                      "unterminated string (the file ends here: truncated?)"},
        MalformedCase{"TruncatedInKey", "Begin Form F\n   Wid", 2, 7,
                      "'=' expected after the key (the file ends"},
        MalformedCase{"InvalidUtf8", "Begin Form F\n   Caption = \"ab\xC3\x28\"\nEnd\n", 2, 17,
                      "invalid UTF-8"},
        MalformedCase{"EmptyFile", "", 1, 1, "empty form file"},
        MalformedCase{"TextAfterEnd", "Begin Form F\nEnd\nEnd\n", 3, 1, "text after the End"},
        MalformedCase{"MissingEquals", "Begin Form F\n   Width 10\nEnd\n", 2, 10, "'=' expected"},
        MalformedCase{"MissingValue", "Begin Form F\n   Width =\nEnd\n", 2, 11, "value expected"},
        MalformedCase{"TrailingText", "Begin Form F\n   Visible = True x\nEnd\n", 2, 19, "unexpected text"},
        MalformedCase{"DuplicateKey", "Begin Form F\n   Width = 1\n   width = 2\nEnd\n", 3, 4,
                      "duplicate key"},
        MalformedCase{"BeginWithoutName", "Begin Form\nEnd\n", 1, 11, "'Begin CLASS NAME' expected"},
        MalformedCase{"NestedBeginAlone", "Begin Form F\n   Begin\nEnd\n", 2, 9,
                      "'Begin CLASS NAME' expected"},
        MalformedCase{"BeginPropertyAlone", "Begin Form F\n   BeginProperty\nEnd\n", 2, 17,
                      "'BeginProperty NAME' expected"},
        MalformedCase{"NoBegin", "Width = 1\n", 1, 1, "'Begin CLASS NAME' expected"},
        MalformedCase{"EndInsideFontBlock", "Begin Form F\n   BeginProperty Font\n      Size = 8\nEnd\n", 4,
                      1, "EndProperty expected"},
        MalformedCase{"StrayEndProperty", "Begin Form F\n   EndProperty\nEnd\n", 2, 4, "EndProperty without"},
        MalformedCase{"BadWordValue", "Begin Form F\n   Visible = Maybe\nEnd\n", 2, 14, "bad value"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// Every prefix of a good file, and the file with any one byte replaced by a troublesome one, gives
// either a tree or an error positioned inside the text; never a crash (run under the sanitizers).
TEST(FormText, DamagedCopiesOfAGoodFileFailCleanly) {
    // lines counts newlines, so an error may sit at most one line past the last newline, as errors
    // at the end of the input do.
    std::string good = kCanonical;
    int lines = int(std::count(good.begin(), good.end(), '\n'));
    auto check = [&](const std::string& text, const std::string& what) {
        FormTextError detail;
        auto form = FormText::parse(text, {}, &detail);
        if (form) return;
        EXPECT_GE(detail.line, 1) << what;
        EXPECT_LE(detail.line, lines + 1) << what;
        EXPECT_GE(detail.column, 1) << what;
        EXPECT_FALSE(detail.message.empty()) << what;
    };
    // Every prefix, from the empty string up to one byte short of the whole file.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        check(good.substr(0, cut), "cut at " + std::to_string(cut));
    for (std::size_t i = 0; i < good.size(); ++i)
        for (char c : {'"', '\n', '\xFF', '&', '=', ' ', '\0', '\xC3'}) {
            std::string text = good;
            text[i] = c;
            check(text, "byte " + std::to_string(i) + " replaced");
        }
}

TEST(FormText, DeepNestingIsRefusedNotOverflowed) {
    std::string text;
    // 5000 unclosed levels: the parser must refuse them by their depth rather than recurse through
    // them all.
    for (int i = 0; i < 5000; ++i)
        text += "Begin Form F\n";
    FormTextError detail;
    auto form = FormText::parse(text, {}, &detail);
    ASSERT_FALSE(form);
    EXPECT_NE(detail.message.find("nested too deeply"), std::string::npos) << detail.to_string();
}

// A new form gets 0666 less the umask, as any new file; a saved form keeps its file's mode.
TEST(FormText, SaveKeepsTheModeOfTheFileItReplaces) {
    auto dir = home() / "save_mode_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto file = dir / "form1.frm";
    auto mode_of = [](const std::filesystem::path& p) {
        // Only the permission bits are compared, and the file type bits are masked out.
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return st.st_mode & 07777;
    };
    FormBlock form{u"Form", u"Form1", {{u"Width", FormValue::from_integer(6000)}}, {}};
    // 0666 with the umask 027 removed leaves 0640; the old umask is restored right after the save.
    mode_t const previous = ::umask(027);
    auto const saved_new = FormText::save(file, form);
    ::umask(previous);
    ASSERT_TRUE(saved_new);
    EXPECT_EQ(mode_of(file), 0640u);

    // Modes that no umask would produce show that save copies the mode of the file it replaces.
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    ASSERT_TRUE(FormText::save(file, form));
    EXPECT_EQ(mode_of(file), 0604u);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    ASSERT_TRUE(FormText::save(file, form));
    EXPECT_EQ(mode_of(file), 0664u);
}

TEST(FormText, SaveReplacesAtomicallyAndFailureKeepsTheOldFile) {
    auto dir = home() / "save_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto file = dir / "form1.frm";
    FormBlock form{u"Form", u"Form1", {{u"Width", FormValue::from_integer(6000)}}, {}};
    ASSERT_TRUE(FormText::save(file, form));
    form.properties[0].value.integer = 7000;
    ASSERT_TRUE(FormText::save(file, form));
    // The second save replaced the first, so the file holds only the new width.
    EXPECT_EQ(read_file(file), "Begin Form Form1\n   Width = 7000\nEnd\n");
    auto loaded = FormText::load(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, form);

    // A target that cannot be replaced (a non-empty directory) fails and leaves no temporary file.
    auto blocked = dir / "blocked.frm";
    // A non-empty directory at the target path cannot be replaced, and it is still there after the
    // failed save.
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(FormText::save(blocked, form));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    // A missing parent directory makes the save fail too.
    EXPECT_FALSE(FormText::save(dir / "missing_dir" / "x.frm", form));
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 2); // form1.frm and blocked.frm only

    FormTextError detail;
    auto missing = FormText::load(dir / "none.frm", {}, &detail);
    // Loading a file that does not exist reports E_FILE_NOT_FOUND rather than a format error.
    EXPECT_EQ(missing.code(), fk::core::E_FILE_NOT_FOUND);
}
