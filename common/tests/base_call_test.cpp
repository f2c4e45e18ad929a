/*
 * Table-driven checks of BaseCall and CallFileStem: each case gives a name, an input and the
 * expected result, and the case name becomes the test name.
 */
#include "base_call.h"

#include <gtest/gtest.h>

struct CallCase
{
    const char* name;
    QString input;
    QString expected;
};

class BaseCallTest : public testing::TestWithParam<CallCase>
{
};

TEST_P(BaseCallTest, ReducesAroundTheFirstSlash)
{
    EXPECT_EQ(BaseCall(GetParam().input), GetParam().expected);
}

// At most nine characters go: JA1ABCDEFGHIJ/ABCDEFGHIJK has 13 before and 11 after, so left(13)
// plus mid(23) gives JA1ABCDEFGHIJ plus JK. In QQ1ABC/P/M the second slash lies within the dropped
// nine; in A/B/CDEF the longer part after the first slash is kept whole, second slash included.
INSTANTIATE_TEST_SUITE_P(
    Calls, BaseCallTest,
    testing::Values(CallCase{"no_slash", "QQ1ABC", "QQ1ABC"}, CallCase{"empty", "", ""},
                    CallCase{"portable_suffix", "QQ1ABC/P", "QQ1ABC"},
                    CallCase{"longer_part_after_slash", "QQ9/QQ1ABC", "QQ1ABC"},
                    CallCase{"tie_keeps_part_before", "ABC/DEF", "ABC"},
                    CallCase{"slash_last_stays_whole", "QQ1ABC/", "QQ1ABC/"}, CallCase{"slash_first", "/P", "P"},
                    CallCase{"second_slash_within_nine", "QQ1ABC/P/M", "QQ1ABC"},
                    CallCase{"second_slash_kept_after", "A/B/CDEF", "B/CDEF"},
                    CallCase{"at_most_nine_dropped", "JA1ABCDEFGHIJ/ABCDEFGHIJK", "JA1ABCDEFGHIJJK"}),
    [](const auto& info) { return std::string(info.param.name); });

class CallFileStemTest : public testing::TestWithParam<CallCase>
{
};

TEST_P(CallFileStemTest, KeepsTheNameInsideTheFolder)
{
    EXPECT_EQ(CallFileStem(GetParam().input), GetParam().expected);
}

// The percent sign is escaped as well, so A%2F becomes A%252F and cannot share a stem with A/,
// which becomes A%2F.
INSTANTIATE_TEST_SUITE_P(Stems, CallFileStemTest,
                         testing::Values(CallCase{"ordinary_call", "QQ1ABC_2", "QQ1ABC_2"}, CallCase{"empty", "", ""},
                                         CallCase{"slash", "QQ1ABC/", "QQ1ABC%2F"},
                                         CallCase{"parent_folder", "..", "%2E%2E"},
                                         CallCase{"backslash", "A\\B", "A%5CB"},
                                         CallCase{"percent_cannot_mimic_a_slash", "A%2F", "A%252F"},
                                         CallCase{"control_character", "A\nB", "A%0AB"}),
                         [](const auto& info) { return std::string(info.param.name); });
