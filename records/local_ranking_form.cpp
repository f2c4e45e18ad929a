/*
 * Lays out the window that the local rankings share, and adds reading the ranking file and asking
 * to clear it for the 20 and 50 rankings. LocalRankingForm builds the title, the column headers, a
 * Courier list and "&Close". ClearableRankingForm adds "All Clear" and wires both buttons through
 * Guarded. FillFromFile empties the list before it adds the rows built from rankingKind_ + ".txt",
 * so filling twice never stacks rows. "All Clear" passes the kind to the main window first and
 * then to Form6, which must exist by the time it is clicked.
 */
#include "local_ranking_form.h"

#include "local_ranking_rows.h"
#include "ranking_clear_window.h"
#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/guard.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/look.h"
#include "ui/program_windows.h"

namespace {
constexpr int ClientWidth = 526;
constexpr int ClientHeight = 298;
// Every column header sits at this top, 16 pixels above the list, which starts at 56.
constexpr int HeaderTop = 40;
} // namespace

LocalRankingForm::LocalRankingForm(const QString& caption, const QString& title)
    : Form(caption, ClientWidth, ClientHeight, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainFormOnce);
    QWidget* client = Client();
    client->setFont(ArialFont(12));

    Label6 = new Label(client, title, 10, 8);
    Label6->setFont(ArialFont(16, BoldItalic));
    Label1 = new Label(client, QStringLiteral("No."), 8, HeaderTop);
    Label2 = new Label(client, QStringLiteral("Call"), 56, HeaderTop);
    Label3 = new Label(client, QStringLiteral("Points"), 146, HeaderTop);
    Label4 = new Label(client, QStringLiteral("Max WPM"), 209, HeaderTop);
    Label5 = new Label(client, QStringLiteral("Date"), 282, HeaderTop);
    Label7 = new Label(client, QStringLiteral("spc name"), 396, HeaderTop);

    ListBox1 = new ListBox(client, QRect(8, 56, 509, 198), 16);
    // A fixed-width font keeps the rows' fixed character columns under their headers.
    ListBox1->setFont(CourierFont(16));

    Button1 = new Button(client, QStringLiteral("&Close"), QRect(225, 264, 75, 25));
    // As the default button, Close is what Enter presses unless another control takes it.
    SetDefaultButton(Button1);

    NameControl(ListBox1, caption);
    for (Label* heading : {Label1, Label2, Label3, Label4, Label5, Label7})
        TieCaption(heading, ListBox1);
    DescribeColumns(ListBox1, {Label1, Label2, Label3, Label4, Label5, Label7});
}

void LocalRankingForm::AddRows(const QStringList& rows)
{
    ListBox1->addItems(rows);
}

void LocalRankingForm::ShowWithCloseFocused()
{
    show();
    raise();
    activateWindow();
    Button1->setFocus();
}

ClearableRankingForm::ClearableRankingForm(const QString& caption, const QString& title, int rankingKind,
                                           int commaSearch)
    : LocalRankingForm(caption, title), rankingKind_(rankingKind), commaSearch_(commaSearch)
{
    BitBtn1 = new BitBtn(Client(), QStringLiteral("All Clear"), QRect(410, 8, 81, 25), ButtonKind::Cancel);
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &ClearableRankingForm::Button1Click));
    connect(BitBtn1, &QPushButton::clicked, this, Guarded(this, &ClearableRankingForm::BitBtn1Click));
}

QString ClearableRankingForm::FileName() const
{
    // rankingKind_ 20 gives "20.txt" and 50 gives "50.txt"; the same name is what the clear window
    // empties.
    return QString::number(rankingKind_) + QStringLiteral(".txt");
}

void ClearableRankingForm::FillFromFile()
{
    // Clearing first matters: if the build raises, the list stays empty instead of showing stale
    // rows.
    ListBox1->clear();
    AddRows(BuildLocalRankingRows(FileName(), commaSearch_).Rows);
}

void ClearableRankingForm::Button1Click()
{
    // The list is emptied on close, so the next show depends on the ranking command filling it
    // again.
    ListBox1->clear();
    close();
}

void ClearableRankingForm::BitBtn1Click()
{
    // The kind is stored in the main window before the question opens, so the main window holds it
    // while Form6 asks.
    MainWindow()->SetRankingKind(rankingKind_);
    Form6->Ask(rankingKind_);
}
