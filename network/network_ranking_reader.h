#ifndef NETWORK_NETWORK_RANKING_READER_H
#define NETWORK_NETWORK_RANKING_READER_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What one read changes in the window of its kind.
struct NetworkRankingUpdate
{
    qsizetype FirstChanged = 0; // the list's rows before this one stay as the last read left them
    QStringList Lines;          // the display lines from FirstChanged to the end
    QString EntryCount;
    qsizetype Selected = -1;
    std::optional<QString> Title; // monthly only, and only with at least one row
    bool Cut = false;             // the reply went on past the last line read, or reached the byte ceiling
};

// The bytes of one ranking reply that are read (the ranking socket's byte ceiling); the connection is closed
// past them. Room for the most rows a reply can show (999,999 lines) of real-looking rows (35 to 45 bytes),
// and it keeps what an endless reply costs bounded: the reader keeps the rows' bytes and 16 bytes a row, the
// list no text per row.
constexpr qint64 RankingReplyByteCeiling = 64 * 1024 * 1024;

// The least time between two reads of a ranking reply that keeps coming (the ranking socket's read interval):
// its window shows a streaming reply only a few times a second, and every read costs the socket and the
// reader their work whether it is shown or not. A close, an error or a full read buffer still reads at once.
constexpr int RankingReadIntervalMs = 100;

// The network ranking reader of one connection. Every read adds its bytes and a CR LF to the reply, so the
// lines of earlier reads never change and no line spans two reads: each read is split on its own. The join
// pass r looks no further than row r + 1, so the passes made for the rows gathered so far stay valid when
// more rows come; each gathered row is one more pass. Only the last two rows can still change (rule c adds
// to the row before cur), so a read lays out only the rows it changed or added, and looks for the own row
// only among them: a read costs what its own bytes cost, whatever came before.
//
// After every read it shows exactly what ReadNetworkRanking (network_ranking_reply.h) shows for all the
// bytes read so far; the rows are kept as one block of bytes with the place where each row starts.
class NetworkRankingReader
{
public:
    explicit NetworkRankingReader(int rankingKind);

    // Reads one piece of the reply. Raises ConvertError the first time the title or a row cannot be read.
    // That row stays in every later read, so all of them would fail alike: from then on nothing more is
    // shown (nullopt).
    std::optional<NetworkRankingUpdate> Read(QByteArrayView piece, const QString& ownCall);

    qsizetype RowCount() const { return static_cast<qsizetype>(starts_.size()); }
    // No later byte can change what the reader shows: four empty lines in a row ended the rows, or a row came
    // past the last line read.
    bool Ended() const { return stage_ == Stage::Ended; }
    QByteArray Row(qsizetype index) const { return RowView(index).toByteArray(); }
    // The display line of a row that a read has shown.
    QString Line(qsizetype index) const;

private:
    enum class Stage
    {
        SeekingFirstRow,
        Gathering,
        Ended, // four empty lines in a row, or past the last line read
    };

    void TakeLine(QByteArrayView line);
    void AddRow(QByteArrayView row);
    void PushRow(QByteArrayView row, qsizetype commas);
    void Touch(qsizetype index) { firstChanged_ = std::min(firstChanged_, index); }
    QByteArrayView RowView(qsizetype index) const;
    // The place of the row's F-th comma, behind which its key begins; -1 when it has fewer commas.
    qsizetype LastFieldComma(QByteArrayView row) const;
    // The row up to its F-th comma: all that the layout and the title read, however long the key grew.
    QByteArray RowFields(qsizetype index) const;
    bool IsOwnRow(qsizetype index) const;
    qsizetype FirstOwnRow(qsizetype from) const;

    int kind_;
    int commaCount_;
    bool failed_ = false;

    Stage stage_ = Stage::SeekingFirstRow;
    qint64 nextLine_ = 0; // the number of the next line a read brings
    qint64 bytes_ = 0;    // read so far
    bool cut_ = false;
    int emptyInARow_ = 0;
    qsizetype gathered_ = 0; // rows gathered, before joining

    QByteArray store_;              // the joined rows, back to back
    std::vector<qsizetype> starts_; // where each row begins in store_
    std::vector<qsizetype> commas_; // each row's comma count

    qsizetype firstChanged_ = 0; // during a read: the first row it changed
    bool titleRead_ = false;
    std::optional<QString> title_;
    std::optional<QString> baseCall_; // the own call's BaseCall of the last read
    qsizetype selected_ = -1;
};

#endif
