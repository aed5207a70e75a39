/*
 * Pins which texts StrToInt reads as an int and which it refuses. It accepts leading spaces, then
 * an optional sign and decimal digits, or a $, x, X, 0x or 0X prefix with hexadecimal digits and
 * no sign. Every refusal is an Exception whose message quotes the text.
 */
#include "platform/StrToInt.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Accepted {
    const char16_t* text;
    int value;
};

TEST(StrToInt, AcceptedForms)
{
    // Hexadecimal text is taken as the 32 bits of an int, so $80000000 gives INT_MIN and $FFFFFFFF
    // gives -1 instead of being refused. Leading zeros count for nothing, so 0x0000000000A, eleven
    // digits long, is still 10.
    const Accepted cases[] = {
        {u"45", 45},
        {u"0", 0},
        {u"   45", 45},
        {u"+7", 7},
        {u"-7", -7},
        {u"-0", 0},
        {u"007", 7},
        {u"2147483647", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"$2D", 45},
        {u"$2d", 45},
        {u"  $2D", 45},
        {u"x1F", 31},
        {u"X1f", 31},
        {u"0x10", 16},
        {u"0XfF", 255},
        {u"$7FFFFFFF", INT_MAX},
        {u"$80000000", INT_MIN},
        {u"$FFFFFFFF", -1},
        {u"0x0000000000A", 10},
    };
    for (const Accepted& c : cases)
        EXPECT_EQ(StrToInt(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(StrToInt, RefusedFormsNameTheText)
{
    const char16_t* const cases[] = {
        u"", u" ", u"45 ", u" 45 ", u"4 5",                  // blanks: only leading spaces
        u"\t45", u"\u00A045", u"45\n",                       // no other blank
        u"4.5", u"1e3", u"12abc", u"0b1",                    // nothing after the digits
        u"+", u"-", u"+-1", u"--1",                          // a sign needs digits
        u"$", u"x", u"0x", u"$ 2D", u"0x1G",                 // a prefix needs hexadecimal digits
        u"-$2D", u"+0x10", u"$-1",                           // no sign with hexadecimal
        u"2147483648", u"-2147483649", u"99999999999",       // beyond 32 bits
        u"$100000000",
        u"\u0664\u0665", u"\uFF14\uFF15",                    // digits of other scripts
    };
    for (const char16_t* text : cases) {
        const QString input = QString::fromUtf16(text);
        try {
            // A value that comes back is a failure naming what was read. Otherwise the message
            // must quote the text exactly, the empty one included.
            const int value = StrToInt(input);
            ADD_FAILURE() << "'" << input.toStdString() << "' read as " << value;
        } catch (const Exception& e) {
            EXPECT_EQ(MessageOf(e), QStringLiteral("'%1' is not a valid integer value").arg(input));
        }
    }
}

}  // namespace
