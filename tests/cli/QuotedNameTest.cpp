// Names in messages: as they are when every character prints, else quoted
// as a shell reads them back.
#include "cli/QuotedName.h"
#include "pictures/Exception.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(QuotedName, QuotesOnlyNamesWithCharactersThatDoNotPrint)
{
    struct NameCase {
        QString name;
        QString shown;
    };
    const NameCase cases[] = {
        {"a.bmp", "a.bmp"},
        {"with space's.bmp", "with space's.bmp"},
        {QString::fromUtf8("相片.bmp"), QString::fromUtf8("相片.bmp")},
        {"a\nb.bmp", "'a'$'\\n''b.bmp'"},
        {"x\x1b[31m.bmp", "'x'$'\\033''[31m.bmp'"},
        {"\nlead", "''$'\\n''lead'"},
        {"trail\n", "'trail'$'\\n'"},
        {"two\n\tx", "'two'$'\\n\\t''x'"},
        {"it's\t.bmp", "'it'\\''s'$'\\t''.bmp'"},
        {"del\x7f", "'del'$'\\177'"},
        {"bell\a\r", "'bell'$'\\a\\r'"},
        {QString::fromUtf8("z\u200Bw"), "'z'$'\\342\\200\\213''w'"},
        {QString::fromUtf8("c1\u0085"), "'c1'$'\\302\\205'"},
        {QString::fromUtf8("own\uE000"), "'own'$'\\356\\200\\200'"},     // private use
        {QString::fromUtf8("none\u0378"), "'none'$'\\315\\270'"},         // unassigned
        {QString::fromUtf8("line\u2028.bmp"), QString::fromUtf8("line\u2028.bmp")},  // a separator prints
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(QuotedName(c.name.toStdString()), c.shown.toStdString());
}

// A byte that is no part of valid UTF-8 does not print: the name is quoted,
// the byte written as the shell's octal escape of it.
TEST(QuotedName, BytesThatAreNoUtf8AreQuotedInOctal)
{
    const std::string latin = "latin\xE9.bmp";
    EXPECT_EQ(QuotedName(latin), "'latin'$'\\351''.bmp'");
    EXPECT_EQ(WithNamesQuoted(CannotOpenFile(latin).Message(), {latin}), "Cannot open file 'latin'$'\\351''.bmp'");
    const std::string broken = "\xFF\n\xFE'.bmp";
    EXPECT_EQ(QuotedName(broken), "''$'\\377\\n\\376'\\''.bmp'");
    EXPECT_EQ(WithNamesQuoted(CannotOpenFile(broken).Message(), {broken}),
              "Cannot open file ''$'\\377\\n\\376'\\''.bmp'");
}

TEST(QuotedName, UsageMessagesQuoteEveryArgument)
{
    EXPECT_EQ(QuotedArgument("blur"), "'blur'");
    EXPECT_EQ(QuotedArgument("bl\nur"), "'bl'$'\\n''ur'");
}

TEST(QuotedName, OnlyTheNamesThatNeedItAreQuotedInAText)
{
    EXPECT_EQ(WithNamesQuoted("Cannot open file a\nb.bmp", {"a\nb.bmp", "out.bmp"}),
              "Cannot open file 'a'$'\\n''b.bmp'");
    EXPECT_EQ(WithNamesQuoted("Cannot create file out.bmp", {"a\nb.bmp", "out.bmp"}), "Cannot create file out.bmp");
    EXPECT_EQ(WithNamesQuoted("Unknown picture file extension (.b\x1bmp)", {"a.b\x1bmp", "out.bmp", "b\x1bmp"}),
              "Unknown picture file extension (.'b'$'\\033''mp')");
}

}  // namespace
