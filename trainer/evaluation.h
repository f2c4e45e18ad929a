#ifndef TRAINER_EVALUATION_H
#define TRAINER_EVALUATION_H

#include "run_mode.h"
#include "run_state.h"

#include <QString>

#include <cstdint>
#include <optional>

// Grading one answer. Enter on an idle answer box (answer_keys.h says when) calls EvaluateAnswer with the
// window's RunState and the box's text, stores the returned state, then writes what View says:
//   append ResultRow and MarksRow to the result list; Label7 := WordLabel (text and colour); Label16 := SpeedNote
//   when set (else leave it); Label8 shown or hidden when ComboVisible is set; Label8 := ComboText;
//   Label9 := ScoreText; select MarksRowIndex, then ResultRowIndex (both scrolled into view);
//   clear the answer box; pause 300 ms; then end the run when RunEnds, else run GO.

enum class Evaluation
{
    Great,
    SoSo,
    Bad,
    Terrible,
};

// Colours as 0xRRGGBB; QColor(QRgb) takes them as they are.
struct ColouredText
{
    QString Text;
    std::uint32_t Colour = 0;
};

struct EvaluationLook
{
    QString RowWord;    // "Great!!", "so-so", "Bad...", "Terrible!" in the result row
    ColouredText Label; // the large label's text (with its trailing blank) and colour
};
EvaluationLook LookOf(Evaluation word);

// The word as a screen reader says it: "Great", "So so", "Bad", "Terrible".
QString SpokenWord(Evaluation word);

// The word of a wrong answer. A call of one character answered without a hit is "so-so", since it
// missed by one.
Evaluation ChooseWord(int hits, int misses, int callLength);

// Points of a "Great!!" in a trial run; combo already counts this answer. On the built-in list a random
// 0..9 is drawn from the program's generator; an external list pays for the call's length instead.
int GreatPoints(int speed, int combo, int callLen, bool officialList);

// Points of a wrong answer in a trial run, at the speed the call was keyed.
int WrongAnswerPoints(int hits, int speed);

struct SpeedChange
{
    int Delta = 0;
    std::optional<ColouredText> Note; // the speed note's new text; empty optional: leave the note as it is
};
// Greats speed up (not in Practice A, and without a bound); wrong answers slow down only above 8 WPM and
// not in Practice A, and otherwise empty the note.
SpeedChange SpeedChangeOf(Evaluation word, RunMode mode, int speed);

// The score board's texts.
QString ScoreText(int runScore); // "0 " while the board is reset
QString ComboText(int combo);

struct AnswerView
{
    Evaluation Word = Evaluation::Great;
    std::optional<int> Points; // set in the trial modes
    QString ResultRow;
    QString MarksRow;
    // The two rows as a screen reader reads them in the list: the result row with its marks, and the
    // marks row as the marks of the row above.
    QString SpokenResultRow;
    QString SpokenMarksRow;
    ColouredText WordLabel;
    std::optional<ColouredText> SpeedNote;
    std::optional<bool> ComboVisible; // empty: leave the combo label's visibility
    int Combo = 0;                    // the combo after this answer (the combo label's number)
    int SpeedDelta = 0;               // how the speed changed, in WPM
    QString ComboText;
    QString ScoreText;
    int MarksRowIndex = 0; // list items counted from 0
    int ResultRowIndex = 0;
    bool RunEnds = false; // end the run; otherwise GO keys the next call
};

struct Evaluated
{
    RunState Run;
    AnswerView View;
};

// What a screen reader says of a graded answer, short enough to be heard before the next call: the word,
// the answer's points in the trial modes, the combo from its second Great on, and how the speed changed
// where it did ("Great 2573 combo 3 up 2", "Bad 175 down 3", "Great" in Practice A). Words only: no
// punctuation that a reader would spell out. The result row stays readable in the list.
QString AnswerAnnouncement(const AnswerView& view);

// The answer is compared with TrueCall as SameCall (answer_match.h) says. A trial run with nothing but Greats goes on
// past its QSO limit until the first answer that is not one.
Evaluated EvaluateAnswer(const RunState& run, RunMode mode, bool officialList, const QString& answer);

#endif
