#include "ranking_clear_window.h"

#include "errors.h"
#include "local_ranking_20_window.h"
#include "local_ranking_50_window.h"
#include "text_lines.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/look.h"
#include "ui/program_windows.h"

TForm6* Form6 = nullptr;

namespace {
// The windows the open question holds disabled, in the order they are disabled and enabled again.
QList<QWidget*> LockedWindows()
{
    // The main window, the about box, the local rankings 20 and 50, the score sheet and the options window.
    return ProgramWindows({1, 2, 3, 4, 5, 8});
}
} // namespace

TForm6::TForm6() : Form(QStringLiteral("Ranking Clear"), 230, 81, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainFormOnce);
    SetHoldsLock(true);
    QWidget* client = Client();
    client->setFont(ArialFont(12));
    Label1 = new Label(client, QString(), 8, 16);
    BitBtn1 = new BitBtn(client, QStringLiteral("All Clear"), QRect(24, 48, 81, 25), ButtonKind::Ok);
    BitBtn2 = new BitBtn(client, QStringLiteral("Cancel"), QRect(128, 48, 81, 25), ButtonKind::Cancel);
    connect(BitBtn1, &QPushButton::clicked, this, Guarded(this, &TForm6::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded(this, &TForm6::BitBtn2Click));
}

void TForm6::Ask(int rankingKind)
{
    askedKind_ = rankingKind;
    Label1->setText(QStringLiteral("Do you really want to clear Ranking %1 ?").arg(rankingKind));
    Beep();
    show();
    SetWindowsEnabled(LockedWindows(), false);
    BitBtn2->setFocus();
}

void TForm6::BitBtn1Click()
{
    ClearableRankingForm* window = askedKind_ == 20 ? static_cast<ClearableRankingForm*>(Form3) : Form4;
    try {
        SaveLines(window->FileName(), {});
    } catch (const FileError&) {
        // The file keeps its entries, and the list shows them: filled again from the file, as the ranking
        // command fills it. What that finds wrong the save's error box already stands for.
        try {
            window->FillFromFile();
        } catch (const CwError&) {
        }
        throw;
    }
    window->ListBox1->clear();
    // Hidden, not closed: the close event would release the lock before the user has read the message.
    hide();
    Beep();
    ShowMessage(QStringLiteral("The Ranking %1 was Cleared.").arg(askedKind_));
    SetWindowsEnabled(LockedWindows(), true);
}

void TForm6::BitBtn2Click()
{
    close();
}

void TForm6::FormClose()
{
    SetWindowsEnabled(LockedWindows(), true);
}
