#include "score_sheet.h"

#include "best_score_file.h"
#include "text_lines.h"
#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/guard.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/program_windows.h"
#include "ui/radio_group.h"
#include "ui/upper_case_edit.h"

#include <QGroupBox>
#include <QScopeGuard>

TForm5* Form5 = nullptr;

namespace {
// One row of the sheet: its caption and the value label that the end of a run writes.
Label* AddRow(QWidget* frame, const QString& caption, int captionTop, int valueTop)
{
    auto* rowCaption = new Label(frame, caption, 8, captionTop);
    rowCaption->setFont(ArialFont(16));
    auto* value = new Label(frame, QString(), 119, valueTop);
    value->setFont(ArialFont(21, Bold));
    TieCaption(rowCaption, value);
    return value;
}
} // namespace

TForm5::TForm5() : Form(QStringLiteral("Score Sheet"), 278, 344, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
    QWidget* client = Client();

    GroupBox1 = new QGroupBox(client);
    GroupBox1->setGeometry(16, 2, 249, 305);
    GroupBox1->setFont(ArialFont(29, Italic));
    Labe1 = AddRow(GroupBox1, QStringLiteral("Rank"), 48, 45);
    Label2 = AddRow(GroupBox1, QStringLiteral("Score"), 80, 77);
    Label15 = AddRow(GroupBox1, QStringLiteral("Max WPM "), 112, 109);
    Label3 = AddRow(GroupBox1, QStringLiteral("Max COMBO"), 149, 146);
    Label4 = AddRow(GroupBox1, QStringLiteral("Great"), 181, 180);
    Label5 = AddRow(GroupBox1, QStringLiteral("so-so"), 213, 212);
    Label6 = AddRow(GroupBox1, QStringLiteral("Bad"), 245, 243);
    Label7 = AddRow(GroupBox1, QStringLiteral("Terrible"), 277, 274);

    Label1 = new Label(GroupBox1, QStringLiteral(" Your Best Score! "), QRect(152, 107, 89, 14));
    Label1->setFont(ArialFont(11));
    Label1->SetColor(Qt::white);
    QPalette red = Label1->palette();
    red.setColor(QPalette::Window, Colors::Red);
    Label1->setPalette(red);
    Label1->setAutoFillBackground(true);
    Label1->hide();

    Button1 = new BitBtn(client, QStringLiteral("&Close"), QRect(104, 314, 75, 25), ButtonKind::Close);
    Button1->setFont(ArialFont(12));
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm5::Button1Click));
}

void TForm5::Button1Click()
{
    Label1->hide();
    close();
}

// Runs inside the end of a run, which waits for it; a failure here ends only the show (the window's
// guard shows it), and the label stays hidden.
void TForm5::FormShow()
{
    const auto readOut = qScopeGuard([this] { Announce(this, TextOf(GroupBox1)); });
    Label1->hide();
    const int runMode = MainWindow()->GetRunMode();
    const QString ownCall = MainWindow()->GetOwnCall();
    if (!BestScoreStepApplies(runMode, MainWindow()->GetOfficialList()))
        return;
    const BestScorePlan plan = PlanBestScoreStep(runMode, ownCall, Label2->text(), Label15->text());
    if (!plan.Lines)
        return;
    // Shown only once the file holds the new best: a failed write must not claim it.
    SaveLines(plan.FileName, *plan.Lines);
    Label1->show();
}
