// The command line read in this process: arguments are bytes, and an option
// is told by its characters, not by its bytes.
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

TEST(Request, ArgumentsAreReadByTheirCharactersWhateverTheirBytes)
{
    struct ProblemCase {
        std::vector<std::string> arguments;
        std::string problem;
    };
    const ProblemCase cases[] = {
        {{"gray", "-\xC3\xA9", "a.bmp", "b.bmp"}, "unknown option '-\xC3\xA9'"},          // two bytes
        {{"gray", "-\xE2\x82\xAC", "a.bmp", "b.bmp"}, "unknown option '-\xE2\x82\xAC'"},  // three bytes
        {{"gray", "-\xE9", "a.bmp", "b.bmp"}, "unknown option '-'$'\\351'"},             // no part of UTF-8
        // An angle text's bytes that are no UTF-8 are shown, not lost.
        {{"rotate", "-a", "4\xE9", "a.bmp", "b.bmp"}, "''4'$'\\351'' is not a valid integer value"},
    };
    for (const ProblemCase& c : cases) {
        const auto read = ReadRequest(c.arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.arguments[1];
        EXPECT_EQ(std::get<std::string>(read), c.problem);
    }
}

// A dash and a character of four bytes, or a dash and two characters, is a
// file name; so is one whose bytes are no UTF-8 after a short option's
// letter that takes no value.
TEST(Request, LongerArgumentsBeginningWithADashAreFileNames)
{
    for (const std::string input : {"-\xF0\x9F\x98\x80", "-\xC3\xA9x", "-h\xE9"}) {
        const auto read = ReadRequest({"gray", input, "out.bmp"});
        ASSERT_TRUE(std::holds_alternative<Request>(read)) << std::get<std::string>(read);
        const Request& request = std::get<Request>(read);
        EXPECT_EQ(request.Inputs, std::vector<std::string>{input});
        EXPECT_EQ(request.Output, "out.bmp");
    }
}

}  // namespace
