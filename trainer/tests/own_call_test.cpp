/*
 * Checks when the own call counts as set and how each key typed into the own call box is
 * classified. A parameter table drives OwnCallSet. ClassifyOwnCallKey is tried three ways: with
 * characters on either side of every passed range and an empty text, then with Enter and blank
 * against unset and set texts.
 */
#include "own_call.h"

#include <gtest/gtest.h>

struct SetCase
{
    const char* name;
    QString call;
    bool set;
};

class OwnCallSetTest : public testing::TestWithParam<SetCase>
{
};

TEST_P(OwnCallSetTest, FourthCharacterDecides)
{
    EXPECT_EQ(OwnCallSet(GetParam().call), GetParam().set);
}

// The rows show the rule. Any non-empty text shorter than four characters counts as set, even all
// blanks. A blank in fourth place makes it unset whatever follows, as in "PSE INPUT". Any other
// fourth character makes it set.
INSTANTIATE_TEST_SUITE_P(Calls, OwnCallSetTest,
                         testing::Values(SetCase{"empty", "", false}, SetCase{"one_letter", "Q", true},
                                         SetCase{"three_blanks", "   ", true},
                                         SetCase{"placeholder", "PSE INPUT", false},
                                         SetCase{"blank_fourth_at_end", "ABC ", false},
                                         SetCase{"blank_third_letter_fourth", "AB CD", true},
                                         SetCase{"call", "QQ1ABC", true}, SetCase{"keying_error", "Error(-5)", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OwnCallKeys, PunctuationIsDroppedAtBothEndsOfEveryRange)
{
    // Each character sits just outside a passed range or between ranges. '.' and ':' bracket the
    // digits together with '/', '@' and '[' bracket the capitals, and '`' and '{' bracket the
    // small letters.
    for (const char c : std::string("!.:@[^`{~"))
        EXPECT_EQ(ClassifyOwnCallKey(QLatin1Char(c), QString()), OwnCallKey::Drop) << c;
    // These are the ends of each passed range plus backspace, DEL and one more control code. The
    // character is printed as a number because control codes do not print readably.
    for (const char c : std::string("/_09AZaz\b\x16\x7f"))
        EXPECT_EQ(ClassifyOwnCallKey(QLatin1Char(c), QString()), OwnCallKey::Pass) << int(c);
}

TEST(OwnCallKeys, EnterAndBlankMoveOnOnlyOnceTheCallIsSet)
{
    struct Row
    {
        char key;
        QString text;
        OwnCallKey expected;
    };
    // Enter on an unset or empty text is passed on rather than moving on. A blank on an unset text
    // is dropped. Either key on a set text moves to the answer.
    const Row rows[] = {
        {'\r', "PSE INPUT", OwnCallKey::Pass},     {'\r', "", OwnCallKey::Pass},
        {'\r', "Q", OwnCallKey::MoveToAnswer},     {' ', "PSE INPUT", OwnCallKey::Drop},
        {' ', "QQ1ABC", OwnCallKey::MoveToAnswer},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ClassifyOwnCallKey(QLatin1Char(row.key), row.text), row.expected)
            << int(row.key) << " on " << row.text.toStdString();
}
