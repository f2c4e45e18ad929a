#ifndef NETWORK_NETWORK_RANKING_FORM_H
#define NETWORK_NETWORK_RANKING_FORM_H

#include "network_ranking_reader.h"
#include "ui/form.h"

#include <QElapsedTimer>

#include <functional>
#include <optional>

class Button;
class Label;
class RowListBox;
class QTimer;
class QToolButton;

// The layout the three network ranking windows share: a title, the column headers, the entry count, the
// list of rows, the reload button and "&Close" (the default button). The main window's ranking commands and
// its ranking socket fill them.
class NetworkRankingForm : public Form
{
    Q_OBJECT

public:
    // `lastHeader` is "Entry Date" or "New Entry", at `lastHeaderX`.
    NetworkRankingForm(const QString& caption, int clientWidth, int clientHeight, const QString& title,
                       const QString& lastHeader, int lastHeaderX, int listWidth);

    Label* Label6; // title
    Label* Label1; // "No."
    Label* Label2; // "Call"
    Label* Label3; // "Points"
    Label* Label4; // "Max WPM"
    Label* Label5; // "Entry Date" or "New Entry"
    Label* Label7; // entry count
    RowListBox* ListBox1;
    QToolButton* SpeedButton1; // reload
    Button* Button1;           // "&Close"

    // Shows the window, or brings it to the front when it is open.
    void ShowInFront();
    // An empty list, as a command leaves it.
    void ClearRanking();
    // The list holds only `text`, in blue: how the connection stands.
    void ShowStatus(const QString& text);
    // The rows after a read, in black, with the entry count, the title the read gives (the monthly ranking's
    // month) and the user's own row selected and scrolled into view. The list keeps no text per row: it draws the rows
    // before the read's changed ones with `lineAt` (display line of a row), which it keeps, with what it captures,
    // until the rows are cleared or replaced. While reads keep coming the window changes at most every StreamingShowMs:
    // the first read after a quiet spell shows at once, the later ones together at the end of that spell (or with
    // ShowHeldRanking).
    void ShowRanking(const NetworkRankingUpdate& update, std::function<QString(qsizetype)> lineAt);
    // Shows at once what reads have brought and the window does not show yet: the request has ended.
    void ShowHeldRanking();

    // A ranking that streams in shows its progress a few times a second: each change costs the whole
    // window's painting, and rows that come and go faster than that cannot be read anyway.
    static constexpr int StreamingShowMs = 250;

    // The list's font colour, for every row.
    void SetListColor(const QColor& color);
    QColor ListColor() const;

private:
    // Drops what reads brought and the window does not show yet: the next read shows at once.
    void DropHeldRanking();

    // All that changed since the window last showed a read: its Lines are only the last of the rows it changed.
    std::optional<NetworkRankingUpdate> held_;
    qsizetype heldCount_ = 0; // the rows it shows
    std::function<QString(qsizetype)> heldLineAt_;
    QElapsedTimer lastShown_; // invalid: the next read shows at once
    QTimer* showHeld_;
};

#endif
