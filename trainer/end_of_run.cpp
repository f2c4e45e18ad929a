#include "main_window.h"

#include "call_list.h"
#include "grade_table.h"
#include "keytone.h"
#include "local_ranking.h"
#include "run_log.h"
#include "score_sheet.h"
#include "text_lines.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/radio_group.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"
#include "ui/upper_case_edit.h"

#include <QAction>
#include <QGroupBox>
#include <QTimer>

// A ranking file or run log that fails ends the key handler here through its guard: what follows stays
// undone, so the counters keep the finished run until Stop clears them, or until the next GO or answer
// runs this again (RunReachedLimit), which writes a ranking line already written only once.
void TForm1::EndOfRun()
{
    // The keyer's refusal is not the user's concern at this point: the run is over either way.
    StartCW(Run.Pitch, Run.ToneVolume, Run.KeyingCpm, ToCp932(QStringLiteral("[AR] ")).constData(), 100);

    Button1->setEnabled(true);
    RadioGroup1->setEnabled(true);
    // Taking the focus off the answer box leaves no control of the window focused, not the next one in
    // the tab chain, which disabling a focused button would pick.
    Button2->setFocus();
    Button2->clearFocus();
    Button2->setEnabled(false);
    Officialspc1->setEnabled(Label17->text() != OfficialListName);
    Openspc1->setEnabled(true);
    Options1->setEnabled(true);
    Edit2->setEnabled(true);
    Timer1->stop();
    SetSoundingLock(false);
    SetFwMarks(QString());

    const int runMode = RadioGroup1->ItemIndex();
    const QString ownCall = Edit2->text();
    const RunResultTexts result = RunResult(static_cast<RunMode>(runMode), Run, ownCall);
    Form5->Labe1->setText(result.Rank);
    Form5->Label2->setText(result.Score);
    Form5->Label15->setText(result.MaxWpm);
    Form5->Label3->setText(result.MaxCombo);
    Form5->Label4->setText(result.Great);
    Form5->Label5->setText(result.SoSo);
    Form5->Label6->setText(result.Bad);
    Form5->Label7->setText(result.Terrible);
    Form5->GroupBox1->setTitle(result.FrameCaption);
    // The sheet's show keeps a new best score before the ranking line is written.
    Form5->show();

    if (!Run.RankingEntrySaved) {
        AppendLocalRankingEntry(runMode, Run.RunScore, Run.MaxSpeed, ownCall, ListFile);
        Run.RankingEntrySaved = true;
    }
    SaveRunLog(SaveLogsOn, ownCall, ListBox1->Items());

    SetPracticeBSettingsEnabled(true);
    Run.QsoIndex = 0;
    ClearRunCounters(Run);
}
