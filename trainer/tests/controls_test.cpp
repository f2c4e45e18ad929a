/*
 * Checks the keyboard and slider helpers behind the answer box, speed keys and volume slider, each
 * a plain function fed its state as arguments. The answer key classifier takes a function that
 * reports whether the keyer is busy; the two stubs here count each time they are asked, so the
 * tests can check when the classifier asks and when it does not.
 */
#include "answer_keys.h"
#include "speed_control.h"

#include <gtest/gtest.h>

namespace {
// Reset before each row, so its count covers one classification only.
int keyerAsked = 0;
unsigned char KeyerBusy()
{
    ++keyerAsked;
    return 1;
}
unsigned char KeyerIdle()
{
    ++keyerAsked;
    return 0;
}

TEST(AnswerKeys, FilterKeepsWhatACallSignCanHold)
{
    for (const char c : std::string(" !'.:;<=>?@[\\]^_`{|}~")) // both ends of every dropped range
        EXPECT_EQ(ClassifyAnswerKey(QLatin1Char(c), 1, KeyerIdle), AnswerKey::Drop) << c;
    // Slash, digits, letters, backspace and DEL pass: the ends of every kept range.
    for (const char c : std::string("/09AZaz\b\x7f"))
        EXPECT_EQ(ClassifyAnswerKey(QLatin1Char(c), 1, KeyerIdle), AnswerKey::Pass) << int(c);
    EXPECT_EQ(ClassifyAnswerKey(QChar(0xFF76), 1, KeyerIdle), AnswerKey::Pass); // half-width katakana
}

TEST(AnswerKeys, EscAndEnter)
{
    struct Row
    {
        char key;
        int qsoIndex;
        unsigned char (*keyer)();
        AnswerKey action;
        int keyerAsked;
    };
    // Esc stops and never asks the keyer; Enter at index 0 goes without asking; Enter at index 4
    // asks once, refusing while the keyer reports busy (1) and evaluating when idle (0).
    for (const Row& row : {Row{27, 0, KeyerIdle, AnswerKey::Stop, 0}, Row{27, 4, KeyerBusy, AnswerKey::Stop, 0},
                           Row{13, 0, KeyerBusy, AnswerKey::Go, 0}, Row{13, 4, KeyerBusy, AnswerKey::Refuse, 1},
                           Row{13, 4, KeyerIdle, AnswerKey::Evaluate, 1}}) {
        keyerAsked = 0;
        EXPECT_EQ(ClassifyAnswerKey(QLatin1Char(row.key), row.qsoIndex, row.keyer), row.action);
        EXPECT_EQ(keyerAsked, row.keyerAsked);
    }
}

TEST(SpeedKeys, ActOnlyInPracticeWithTheArrowsAndSliderEnabled)
{
    struct Row
    {
        const char* name;
        RunMode mode;
        bool upDown1;
        bool trackBar1;
        int key;
        Qt::KeyboardModifiers modifiers;
        int step;
    };
    // Shift+Y steps up and Shift+U down, Ctrl added still counts; Trial20 mode, a false trackBar1
    // or a false upDown1 each give 0.
    for (const Row& row :
         {Row{"ShiftY", RunMode::PracticeA, true, true, Qt::Key_Y, Qt::ShiftModifier, 1},
          Row{"ShiftU", RunMode::PracticeA, true, true, Qt::Key_U, Qt::ShiftModifier, -1},
          Row{"PracticeB", RunMode::PracticeB, true, true, Qt::Key_Y, Qt::ShiftModifier, 1},
          Row{"ShiftCtrlY", RunMode::PracticeA, true, true, Qt::Key_Y, Qt::ShiftModifier | Qt::ControlModifier, 1},
          Row{"PlainY", RunMode::PracticeA, true, true, Qt::Key_Y, Qt::NoModifier, 0},
          Row{"ShiftX", RunMode::PracticeA, true, true, Qt::Key_X, Qt::ShiftModifier, 0},
          Row{"Trial", RunMode::Trial20, true, true, Qt::Key_Y, Qt::ShiftModifier, 0},
          Row{"WhileSounding", RunMode::PracticeA, true, false, Qt::Key_Y, Qt::ShiftModifier, 0},
          Row{"PracticeBRun", RunMode::PracticeB, false, true, Qt::Key_Y, Qt::ShiftModifier, 0}})
        EXPECT_EQ(SpeedKeyStep(row.mode, row.upDown1, row.trackBar1, row.key, row.modifiers), row.step) << row.name;
}

TEST(SpeedKeys, StepStaysWithinTheSliderRange)
{
    // 80 and 5 are the slider's ends here: a step past either leaves the speed unchanged.
    EXPECT_EQ(SteppedSpeed(80, 1), 80);
    EXPECT_EQ(SteppedSpeed(5, -1), 5);
    EXPECT_EQ(SteppedSpeed(25, 1), 26);
    EXPECT_EQ(SteppedSpeed(25, -1), 24);
}

TEST(SpeedKeys, CapitalYReachingTheWindowRaisesInPracticeOnly)
{
    EXPECT_TRUE(RaisesInitialSpeed(RunMode::PracticeA, QLatin1Char('Y')));
    EXPECT_TRUE(RaisesInitialSpeed(RunMode::PracticeB, QLatin1Char('Y')));
    EXPECT_FALSE(RaisesInitialSpeed(RunMode::PracticeA, QLatin1Char('y')));
    EXPECT_FALSE(RaisesInitialSpeed(RunMode::Monthly, QLatin1Char('Y')));
}

TEST(SpeedControl, KeepsKeyingCpmInStep)
{
    RunState run;
    FollowSpeedControl(run, 40);
    EXPECT_EQ(run.Speed, 40);
    // Speed 40 gives 200 cpm, five times the speed.
    EXPECT_EQ(run.KeyingCpm, 200);
}

TEST(VolumeSlider, EnterStartsARunOnlyWithACallSign)
{
    // At index 0, Enter goes with a call sign and refuses without; at any other index it moves the
    // focus to the answer box.
    EXPECT_EQ(VolumeSliderEnter(0, true), VolumeEnter::Go);
    EXPECT_EQ(VolumeSliderEnter(0, false), VolumeEnter::Refuse);
    EXPECT_EQ(VolumeSliderEnter(3, true), VolumeEnter::FocusAnswer);
}
} // namespace
