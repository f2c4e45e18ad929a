/*
 * Tests the run logic without a window: the keyed text and speeds of a call, the Farnsworth gaps,
 * the speed and QSO limit each mode takes at GO, the spread of pitches, and the handling of the
 * keyer's start result. WholeRun then plays complete runs by calling BeginGo, PrepareCall,
 * CallStarted and EvaluateAnswer in that order for each call. It carries one RunState through them
 * and replaces it with the Run that EvaluateAnswer returns. The end of a run is read only from the
 * returned view's RunEnds.
 */
#include "evaluation.h"
#include "keyed_text.h"
#include "random.h"
#include "run_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// charSpeed is the speed the characters themselves are keyed at. keyingCpm is what the keyer is
// given; in every row it is five times charSpeed.
struct KeyingCase
{
    const char* name;
    int speed;
    bool addDe;
    bool farnsworthOn;
    const char* keyedText;
    int charSpeed;
    int keyingCpm;
};

class Keying : public testing::TestWithParam<KeyingCase>
{
};

TEST_P(Keying, PracticeACallIsKeyedAtTheSliderSpeed)
{
    const KeyingCase& row = GetParam();
    RunState run;
    run.TrueCall = "QQ1ABC";
    run.CallLen = 6;
    // GO must come before PrepareCall. The 5 is the Practice B QSO count, which does not matter in
    // Practice A.
    BeginGo(run, RunMode::PracticeA, 5);
    // The arguments are the slider speed, a tone volume of 64, whether to prefix "de" and whether
    // Farnsworth spacing is on.
    PrepareCall(run, RunMode::PracticeA, row.speed, 64, row.addDe, row.farnsworthOn);
    EXPECT_EQ(run.KeyedText, QString::fromLatin1(row.keyedText));
    EXPECT_EQ(run.Speed, row.speed);
    EXPECT_EQ(run.CharSpeed, row.charSpeed);
    EXPECT_EQ(run.KeyingCpm, row.keyingCpm);
    // FwMark gives "FW" exactly when the characters are keyed faster than the overall speed.
    EXPECT_EQ(FwMark(row.farnsworthOn, run.Speed), row.charSpeed != row.speed ? "FW" : "");
}

// At 7 WPM with Farnsworth on, the characters go at 10 WPM (50 cpm), with a {214} gap before each
// one. At 10 WPM or above no gaps are added. With Farnsworth off, 7 WPM is keyed as is at 35 cpm.
// The "de " prefix never gets a gap, and every call ends with {200}.
INSTANTIATE_TEST_SUITE_P(
    Texts, Keying,
    testing::Values(KeyingCase{"At18", 18, true, true, "de QQ1ABC{200}", 18, 90},
                    KeyingCase{"At7Farnsworth", 7, true, true, "de {214}Q{214}Q{214}1{214}A{214}B{214}C{200}", 10, 50},
                    KeyingCase{"At10NoGaps", 10, true, true, "de QQ1ABC{200}", 10, 50},
                    KeyingCase{"At7FarnsworthOff", 7, true, false, "de QQ1ABC{200}", 7, 35},
                    KeyingCase{"DeOff", 25, false, true, "QQ1ABC{200}", 25, 125},
                    KeyingCase{"DeOffAt5", 5, false, true, "{500}Q{500}Q{500}1{500}A{500}B{500}C{200}", 10, 50}),
    [](const testing::TestParamInfo<KeyingCase>& info) { return std::string(info.param.name); });

// The gaps fit 500·(10−speed)/speed truncated; for example, speed 3 gives 7·500/3 = 1166 and speed
// 9 gives 55. No gap exists at 10 WPM, which is why speeds of ten and up key without them.
TEST(FarnsworthGap, ShrinksTowardsTenWpm)
{
    const char* gaps[] = {"{4500}", "{2000}", "{1166}", "{750}", "{500}", "{333}", "{214}", "{125}", "{55}"};
    for (int speed = 1; speed <= 9; ++speed)
        EXPECT_EQ(FarnsworthGap(speed), QString::fromLatin1(gaps[speed - 1])) << speed;
}

// With nothing to key, the text is only the prefix and the closing pause, and no Farnsworth gap is
// added at 7 WPM.
TEST(KeyCall, EmptyCallKeysOnlyDeAndThePause)
{
    EXPECT_EQ(KeyCall("", 7, true, true).KeyedText, "de {200}");
}

// speedBefore is Run.Speed left from earlier calls. firstCall is what BeginGo is expected to
// return for this QsoIndex.
struct GoCase
{
    const char* name;
    RunMode mode;
    int qsoIndex;
    int speedBefore;
    int slider;
    bool firstCall;
    int speed;
    int qsoLimit;
};

class Go : public testing::TestWithParam<GoCase>
{
};

TEST_P(Go, TakesTheSpeedAndLimitOfTheMode)
{
    const GoCase& row = GetParam();
    RunState run;
    run.QsoIndex = row.qsoIndex;
    run.Speed = row.speedBefore;
    run.TrueCall = "QQ1ABC";
    // In the table, BeginGo reports a first call exactly for the rows whose QsoIndex is 0.
    EXPECT_EQ(BeginGo(run, row.mode, 7), row.firstCall);
    PrepareCall(run, row.mode, row.slider, 100, true, true);
    EXPECT_EQ(run.Speed, row.speed);
    // Whatever the mode, no Farnsworth slowdown applies at these speeds, so the keyer rate is five
    // times the speed.
    EXPECT_EQ(run.KeyingCpm, row.speed * 5);
    EXPECT_EQ(run.QsoLimit, row.qsoLimit);
    EXPECT_EQ(run.PracticeBQsos, 7);
    EXPECT_EQ(run.ToneVolume, 100);
}

// The trials and the monthly mode start their first call at 25 regardless of the slider and later
// keep the speed the answers adapted. Practice A follows the slider on every call. Practice B
// takes the slider only on its first call. Limits are 20, 50, 25, 9999 (Practice A) and the
// Practice B count passed to BeginGo.
INSTANTIATE_TEST_SUITE_P(
    Modes, Go,
    testing::Values(GoCase{"Trial20FirstCallAt25", RunMode::Trial20, 0, 40, 18, true, 25, 20},
                    GoCase{"Trial50KeepsTheAdaptedSpeed", RunMode::Trial50, 3, 31, 18, false, 31, 50},
                    GoCase{"MonthlyFirstCall", RunMode::Monthly, 0, 0, 18, true, 25, 25},
                    GoCase{"PracticeAFollowsTheSlider", RunMode::PracticeA, 3, 25, 18, false, 18, 9999},
                    GoCase{"PracticeBFirstCallTakesTheSlider", RunMode::PracticeB, 0, 25, 30, true, 30, 7},
                    GoCase{"PracticeBLaterKeepsTheAdaptedSpeed", RunMode::PracticeB, 2, 27, 30, false, 27, 7}),
    [](const testing::TestParamInfo<GoCase>& info) { return std::string(info.param.name); });

TEST(PrepareCall, PitchCoversTheWholeRange)
{
    // A fixed seed makes the 3000 draws repeatable, so reaching exactly 650 and 899 is a stable
    // check of both ends of the range.
    SetRandomSeed(3);
    RunState run;
    run.Speed = 25;
    int lowest = 10000;
    int highest = 0;
    for (int i = 0; i < 3000; ++i) {
        PrepareCall(run, RunMode::Trial20, 25, 64, true, true);
        lowest = std::min(lowest, run.Pitch);
        highest = std::max(highest, run.Pitch);
    }
    EXPECT_EQ(lowest, 650);
    EXPECT_EQ(highest, 899);
}

TEST(CallStarted, CountsTheCallOrReportsTheKeyerCode)
{
    RunState run;
    // A negative keyer result comes back as "Error(code)" and the call is not counted. A
    // non-negative one, such as 1840, counts the call and returns nothing.
    EXPECT_EQ(CallStarted(run, -5), std::optional<QString>("Error(-5)"));
    EXPECT_EQ(run.QsoIndex, 0);
    EXPECT_EQ(CallStarted(run, 1840), std::nullopt);
    EXPECT_EQ(run.QsoIndex, 1);
}

// Plays a whole run the way the window does: GO, the pick, StartCW accepted, the answer, until the end test.
class WholeRun : public testing::Test
{
protected:
    // Answers "Great!!" for every call listed in greats (1-based call numbers), a wrong answer otherwise.
    // Returns the number of calls keyed when the end test was met, or 0 when it never was within maxCalls.
    int Play(RunMode mode, int practiceBQsos, int slider, const std::function<bool(int)>& great, int maxCalls)
    {
        for (int call = 1; call <= maxCalls; ++call) {
            BeginGo(run, mode, practiceBQsos);
            run.TrueCall = "QQ1ABC";
            run.CallLen = 6;
            PrepareCall(run, mode, slider, 64, true, true);
            EXPECT_EQ(CallStarted(run, 1000), std::nullopt);
            // speeds holds the speed of each keyed call in call order, so speeds[n - 1] belongs to
            // call n.
            speeds.push_back(run.Speed);
            const Evaluated result = EvaluateAnswer(run, mode, true, great(call) ? "QQ1ABC" : "QQ1ABD");
            // The evaluation returns a new state rather than changing run, so the next call must
            // start from the returned one.
            run = result.Run;
            if (result.View.RunEnds)
                return call;
        }
        return 0;
    }

    RunState run;
    std::vector<int> speeds;
};

struct PerfectCase
{
    const char* name;
    RunMode mode;
    int limit;
};

class PerfectTrial : public WholeRun, public testing::WithParamInterface<PerfectCase>
{
};

TEST_P(PerfectTrial, GoesOnUntilTheFirstAnswerThatIsNotGreat)
{
    const PerfectCase& row = GetParam();
    // For Trial20, calls 1 to 21 are Great and call 22 is the first miss that ends the run. Going
    // two past the limit shows that Great answers keep a trial going beyond it.
    const int lastCall = row.limit + 2;
    EXPECT_EQ(Play(
                  row.mode, 5, 25, [&](int call) { return call < lastCall; }, 200),
              lastCall);
    EXPECT_EQ(run.QsoIndex, lastCall);
    // The answer count stops at the limit even though more calls were answered.
    EXPECT_EQ(run.AnswerCount, row.limit);
    EXPECT_EQ(run.GreatCount, lastCall - 1);
    EXPECT_EQ(run.SoSoCount, 1);
    EXPECT_EQ(run.MaxCombo, lastCall - 1);
    EXPECT_EQ(run.Combo, 0);
    // speeds[lastCall - 2] is the speed of the last Great call, the highest the run reached.
    EXPECT_EQ(run.MaxSpeed, speeds[lastCall - 2]);
}

INSTANTIATE_TEST_SUITE_P(Trials, PerfectTrial,
                         testing::Values(PerfectCase{"Trial20", RunMode::Trial20, 20},
                                         PerfectCase{"Trial50", RunMode::Trial50, 50},
                                         PerfectCase{"Monthly", RunMode::Monthly, 25}),
                         [](const testing::TestParamInfo<PerfectCase>& info) { return std::string(info.param.name); });

// A miss on call 4 makes the run stop at exactly 20 calls. The longest combo is calls 5 to 20,
// which is 16.
TEST_F(WholeRun, Trial20WithOneMissEndsAtItsTwentiethAnswer)
{
    EXPECT_EQ(Play(
                  RunMode::Trial20, 5, 25, [](int call) { return call != 4; }, 200),
              20);
    EXPECT_EQ(run.GreatCount, 19);
    EXPECT_EQ(run.MaxCombo, 16);
}

// A run whose end failed at a save is not reset: it has reached its limit (GO ends it again), and an answer
// evaluated past the limit ends it too, however many came before.
TEST_F(WholeRun, ARunThatReachedItsLimitEndsAtEveryFurtherAnswer)
{
    ASSERT_EQ(Play(
                  RunMode::Trial20, 5, 25, [](int call) { return call != 4; }, 200),
              20);
    EXPECT_TRUE(RunReachedLimit(run));
    for (int extra = 1; extra <= 2; ++extra) {
        BeginGo(run, RunMode::Trial20, 5);
        EXPECT_EQ(CallStarted(run, 1000), std::nullopt);
        const Evaluated result = EvaluateAnswer(run, RunMode::Trial20, true, "QQ1ABC");
        EXPECT_TRUE(result.View.RunEnds);
        run = result.Run;
    }
}

// GO goes on with a perfect trial past its limit: it has not reached it.
TEST_F(WholeRun, APerfectTrialPastItsLimitHasNotReachedIt)
{
    // Thirty Great answers in Trial20 never meet the end test, so Play returns 0.
    EXPECT_EQ(Play(
                  RunMode::Trial20, 5, 25, [](int) { return true; }, 30),
              0);
    EXPECT_EQ(run.QsoIndex, 30);
    EXPECT_FALSE(RunReachedLimit(run));
}

// Odd calls are Great and raise the next call by 2, and even calls miss and lower it by 2. The run
// starts from the slider's 30 and stops after the count of 7. 32 was only reached on missed calls,
// so MaxSpeed stays 30, and practice scores nothing.
TEST_F(WholeRun, PracticeBRunsItsQsoCountFromTheSliderSpeed)
{
    EXPECT_EQ(Play(
                  RunMode::PracticeB, 7, 30, [](int call) { return call % 2 == 1; }, 200),
              7);
    EXPECT_EQ(speeds, (std::vector<int>{30, 32, 30, 32, 30, 32, 30}));
    EXPECT_EQ(run.RunScore, 0);
    EXPECT_EQ(run.MaxSpeed, 30);
}

TEST_F(WholeRun, StopForgetsTheRunButKeepsSpeedAndCall)
{
    // Three Great answers from 25 leave the speed at 25 + 3·2 = 31, which StopRun must keep.
    Play(
        RunMode::Trial20, 5, 25, [](int) { return true; }, 3);
    StopRun(run);
    EXPECT_EQ(run.QsoIndex, 0);
    EXPECT_EQ(run.AnswerCount, 0);
    EXPECT_EQ(run.RunScore, 0);
    EXPECT_EQ(run.GreatCount, 0);
    EXPECT_EQ(run.MaxCombo, 0);
    EXPECT_EQ(run.MaxSpeed, 0);
    EXPECT_TRUE(run.KeyedText.isEmpty());
    EXPECT_EQ(run.Speed, 31);
    EXPECT_EQ(run.TrueCall, "QQ1ABC");
}
} // namespace
