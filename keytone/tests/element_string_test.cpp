/*
 * Checks the conversion of text into element strings. Each conversion runs on a block sized by
 * ElementStringCapacity and must end inside it; rows give the expected output for letters,
 * bracketed groups, pauses in braces, skipped bytes and malformed input. A second test feeds
 * worst-case inputs to that bound, and a third checks how ReadPauseNumber reads a pause and where
 * it stops.
 */
#include "element_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace keytone {
namespace {

std::string Convert(const std::string& text)
{
    // Filled with 'x' rather than zeros, so a terminator exists only if the conversion wrote it.
    std::vector<char> dest(ElementStringCapacity(text.c_str()), 'x');
    TextToElements(text.c_str(), dest.data());
    // strlen plus the terminator is the length written; the check fails when that is longer than
    // the block.
    const std::size_t used = std::strlen(dest.data()) + 1;
    EXPECT_LE(used, dest.size()) << "the conversion overran its block";
    return dest.data();
}

struct ElementRow
{
    const char* name;
    std::string text;
    std::string elements;
};

class TextToElementsTest : public testing::TestWithParam<ElementRow>
{
};

TEST_P(TextToElementsTest, Converts)
{
    EXPECT_EQ(Convert(GetParam().text), GetParam().elements);
}

// In the WordSpace row, for example, E gives 1000, the blank 0000 and T 2000, so "E T" becomes
// 100000002000; in the Prosign row the group gives AR's 1020102010 with 00 to end it, and the
// blank then adds 0000.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToElementsTest,
    testing::Values(ElementRow{"Prosign", "[AR] ", "1020102010000000"}, ElementRow{"WordSpace", "E T", "100000002000"},
                    ElementRow{"PauseAfterLetterGap", "A{200}B", "102000{200}2010101000"},
                    ElementRow{"Letters", "SOS", "101010002020200010101000"},
                    ElementRow{"BracketGroup", "[SOS]", "10101020202010101000"},
                    ElementRow{"BlankInGroupIsLetterGap", "[A B]", "1020002010101000"},
                    ElementRow{"PauseBeforeDigit", "K{55}1", "20102000{55}102020202000"},
                    ElementRow{"PausesOnly", "{100}{200}", "{100}{200}"},
                    ElementRow{"Katakana", "\xB1\xB2\xB3", "20201020200010200010102000"}, ElementRow{"Empty", "", ""},
                    ElementRow{"SkippedOnly", ";<>", ""}, ElementRow{"CloseOutsideGroup", "]A", "102000"},
                    ElementRow{"NestedBrackets", "[[SK]]", "10101020102000"},
                    ElementRow{"UnclosedGroup", "[AR", "1020102010"}, ElementRow{"OpenAtEnd", "E[", "1000"},
                    ElementRow{"SkippedByteAddsNoGap", "A;B", "1020002010101000"},
                    ElementRow{"BracesInGroupAreSkipped", "[{200}]", "10102020202020202020202020202000"},
                    ElementRow{"UnclosedPause", "A{200", "102000{200}"}, ElementRow{"LoneBrace", "{", "{}"},
                    ElementRow{"PauseCopiedAsItStands", "{ 20}{-5}", "{ 20}{-5}"},
                    ElementRow{"BracketsInPauseAreCopied", "{[A]}", "{[A]}"}, ElementRow{"LowerCaseIsSkipped", "a", ""},
                    ElementRow{"LongestCodesInGroup", "[\"\"]", "10201010201010201010201000"}),
    [](const auto& info) { return info.param.name; });

TEST(ElementStringCapacityTest, CoversTheWorstCases)
{
    // Six-element characters outside and inside a group, a lone brace per byte, closing braces after
    // skipped bytes: the conversion stays inside its block for each.
    for (const std::string& text : {std::string(50, '"'), "[" + std::string(50, '"'), std::string(50, '{'),
                                    std::string(50, ']'), "{" + std::string(50, ';'), std::string("[]]]")}) {
        // The result is dropped: the check is the one inside Convert.
        Convert(text);
    }
}

struct PauseRow
{
    const char* group;
    int ms;
    // How far end lands past the start of group.
    std::size_t consumed;
};

TEST(ReadPauseNumberTest, ReadsTheFirstSixBytesLikeAtoi)
{
    // At most six bytes are read: "1234567}" gives 123456 yet consumes all 8 bytes, the three
    // blanks of "   1234}" count among the six and leave 123, "-5}" gives 0, and "12" without a
    // brace consumes just its 2 bytes.
    const PauseRow rows[] = {
        {"200}", 200, 4}, {" 20}", 20, 4}, {"2X}", 2, 3},           {"}", 0, 1},   {"-5}", 0, 3},
        {"+7}", 7, 3},    {"\t9}", 9, 3},  {"1234567}", 123456, 8}, {"12", 12, 2}, {"   1234}", 123, 8},
    };
    for (const PauseRow& row : rows) {
        const char* end = nullptr;
        EXPECT_EQ(ReadPauseNumber(row.group, &end), row.ms) << row.group;
        EXPECT_EQ(static_cast<std::size_t>(end - row.group), row.consumed) << row.group;
    }
}

} // namespace
} // namespace keytone
