#include "network_ranking_form.h"

#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/frame_pacer.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/row_list_box.h"

#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int HeaderTop = 40;
constexpr int ListTop = 56;
constexpr int ListHeight = 212;
constexpr int ButtonTop = 274;
// The entry count's box, right-aligned at the top right: room for the longest count, "999999 Entries (cut) "
// (126 pixels in Arial 13 bold). A fixed box is not measured again with every read's count.
constexpr int EntryCountWidth = 150;
constexpr int EntryCountHeight = 18;
} // namespace

NetworkRankingForm::NetworkRankingForm(const QString& caption, int clientWidth, int clientHeight, const QString& title,
                                       const QString& lastHeader, int lastHeaderX, int listWidth)
    : Form(caption, clientWidth, clientHeight, BorderKind::Dialog)
{
    QWidget* client = Client();
    client->setFont(ArialFont(12));

    Label6 = new Label(client, title, 10, 8);
    Label6->setFont(ArialFont(16, BoldItalic));
    Label1 = new Label(client, QStringLiteral("No."), 8, HeaderTop);
    Label2 = new Label(client, QStringLiteral("Call"), 63, HeaderTop);
    Label3 = new Label(client, QStringLiteral("Points"), 164, HeaderTop);
    Label4 = new Label(client, QStringLiteral("Max WPM"), 225, HeaderTop);
    Label5 = new Label(client, lastHeader, lastHeaderX, HeaderTop);
    Label7 =
        new Label(client, QString(), QRect(clientWidth - 10 - EntryCountWidth, 10, EntryCountWidth, EntryCountHeight));
    Label7->setFont(ArialFont(13, Bold));
    Label7->SetColor(Colors::Green);
    Label7->SetAlignment(Qt::AlignRight);

    ListBox1 = new RowListBox(client, QRect(8, ListTop, listWidth, ListHeight), 16);
    ListBox1->setFont(CourierFont(16));

    const int middle = 8 + listWidth / 2;
    SpeedButton1 = new QToolButton(client);
    SpeedButton1->setGeometry(middle - 50, ButtonTop, 25, 25);
    SpeedButton1->setIcon(ReloadGlyph());
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Button1 = new Button(client, QStringLiteral("&Close"), QRect(middle - 15, ButtonTop, 75, 25));
    SetDefaultButton(Button1);

    NameControl(ListBox1, caption);
    for (Label* heading : {Label1, Label2, Label3, Label4, Label5})
        TieCaption(heading, ListBox1);
    DescribeColumns(ListBox1, {Label1, Label2, Label3, Label4, Label5});
    NameControl(SpeedButton1, QStringLiteral("Reload ") + caption);
    // A reply in many small reads changes the window far more often than it can be seen.
    new FramePacer(this);
    showHeld_ = new QTimer(this);
    showHeld_->setSingleShot(true);
    connect(showHeld_, &QTimer::timeout, this, &NetworkRankingForm::ShowHeldRanking);
}

void NetworkRankingForm::ShowInFront()
{
    show();
    raise();
    activateWindow();
    Button1->setFocus();
}

void NetworkRankingForm::ClearRanking()
{
    DropHeldRanking();
    ListBox1->clear();
}

void NetworkRankingForm::ShowStatus(const QString& text)
{
    DropHeldRanking();
    SetListColor(Colors::Blue);
    ListBox1->ShowLine(text);
    Announce(this, text);
}

void NetworkRankingForm::ShowRanking(const NetworkRankingUpdate& update, std::function<QString(qsizetype)> lineAt)
{
    const qsizetype count = update.FirstChanged + update.Lines.size();
    // A read changes the rows from its first changed one on; a read before it that changed rows from an
    // earlier one still counts from there. (No read changes a row behind the rows that the read before left.)
    // Only the last two rows' text is kept: the list draws every row before them from `lineAt`, so a ranking
    // that floods in while the window waits costs no text per row.
    QStringList lines;
    qsizetype firstChanged = update.FirstChanged;
    if (held_ && held_->FirstChanged < update.FirstChanged) {
        const qsizetype heldLinesFirst = heldCount_ - held_->Lines.size();
        lines = std::move(held_->Lines);
        lines.resize(std::clamp<qsizetype>(update.FirstChanged - heldLinesFirst, 0, lines.size()));
        firstChanged = held_->FirstChanged;
    }
    lines += update.Lines.mid(std::max<qsizetype>(0, update.Lines.size() - 2));
    held_ = update;
    held_->FirstChanged = firstChanged;
    held_->Lines = lines.mid(std::max<qsizetype>(0, lines.size() - 2));
    heldCount_ = count;
    heldLineAt_ = std::move(lineAt);
    if (!lastShown_.isValid() || lastShown_.elapsed() >= StreamingShowMs)
        ShowHeldRanking();
    else if (!showHeld_->isActive())
        showHeld_->start(static_cast<int>(StreamingShowMs - lastShown_.elapsed()));
}

void NetworkRankingForm::ShowHeldRanking()
{
    showHeld_->stop();
    if (!held_)
        return;
    const NetworkRankingUpdate update = std::move(*held_);
    held_.reset();
    lastShown_.start();
    if (update.Title)
        Label6->setText(*update.Title);
    // A cut list says so after its count.
    Label7->setText(update.Cut ? update.EntryCount + QStringLiteral("(cut) ") : update.EntryCount);
    SetListColor(Colors::Black);
    ListBox1->ShowRows(heldCount_, update.FirstChanged, update.Lines, std::move(heldLineAt_));
    // Qt's list rows are ints; the reader keeps at most 999,999 rows.
    ListBox1->setCurrentRow(static_cast<int>(update.Selected));
}

void NetworkRankingForm::DropHeldRanking()
{
    showHeld_->stop();
    held_.reset();
    heldLineAt_ = nullptr;
    lastShown_.invalidate();
}

void NetworkRankingForm::SetListColor(const QColor& color)
{
    // Every read sets the colour: a palette set again is sent to every part of the list and repaints it.
    if (ListColor() == color)
        return;
    QPalette palette = ListBox1->palette();
    palette.setColor(QPalette::Text, color);
    ListBox1->setPalette(palette);
}

QColor NetworkRankingForm::ListColor() const
{
    return ListBox1->palette().color(QPalette::Text);
}
