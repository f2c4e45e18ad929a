#include "network_ranking_reader.h"

#include "base_call.h"
#include "network_ranking_reply.h"
#include "reply_lines.h"
#include "text_lines.h"

NetworkRankingReader::NetworkRankingReader(int rankingKind)
    : kind_(rankingKind), commaCount_(RankingCommaCount(rankingKind))
{
}

std::optional<NetworkRankingUpdate> NetworkRankingReader::Read(QByteArrayView piece, const QString& ownCall)
{
    if (failed_)
        return std::nullopt;

    firstChanged_ = RowCount();
    bytes_ += piece.size();
    // The CR LF after the piece ends its last line.
    for (qsizetype start = 0; stage_ != Stage::Ended;) {
        const qsizetype end = piece.indexOf(QByteArrayView("\r\n"), start);
        const qsizetype length = (end < 0 ? piece.size() : end) - start;
        TakeLine(piece.sliced(start, std::min<qsizetype>(length, ReplyLineLimit)));
        if (end < 0)
            break;
        start = end + 2;
    }

    NetworkRankingUpdate update;
    try {
        // The first row is never cur, and only rule c adds to it, behind its fields: its title stays.
        if (commaCount_ == 6 && !titleRead_ && RowCount() > 0) {
            title_ = MonthlyRankingTitle(RowFields(0));
            titleRead_ = true;
        }
        for (qsizetype t = firstChanged_; t < RowCount(); ++t)
            update.Lines << RankingDisplayLine(t + 1, RowFields(t), kind_);
    } catch (...) {
        failed_ = true;
        throw;
    }
    update.FirstChanged = firstChanged_;
    update.EntryCount = EntryCountText(RowCount());
    update.Title = title_;
    update.Cut = cut_ || bytes_ >= RankingReplyByteCeiling;

    // The rows before the first changed one are known: the own row among them stays, and when there is none
    // it can only come later. Another own call sign than the last read's makes all rows count again.
    const QString baseCall = BaseCall(ownCall);
    if (baseCall_ != baseCall) {
        baseCall_ = baseCall;
        selected_ = FirstOwnRow(0);
    } else if (selected_ < 0 || selected_ >= firstChanged_) {
        selected_ = FirstOwnRow(firstChanged_);
    }
    update.Selected = selected_;
    return update;
}

QString NetworkRankingReader::Line(qsizetype index) const
{
    return RankingDisplayLine(index + 1, RowFields(index), kind_);
}

void NetworkRankingReader::TakeLine(QByteArrayView line)
{
    const qint64 number = nextLine_++;
    if (number > LastRowLine) {
        // Nothing past the last line is read; a row there means that the list is cut.
        if (!line.isEmpty()) {
            cut_ = true;
            stage_ = Stage::Ended;
        }
        return;
    }
    if (stage_ == Stage::SeekingFirstRow) {
        if (number < FirstDataLine || (line.isEmpty() && number <= LastFirstRowLine))
            return;
        stage_ = Stage::Gathering; // the first non-empty line among 8 to 100, else line 101
    }
    if (line.isEmpty()) {
        if (++emptyInARow_ == EmptyLinesEndingRows)
            stage_ = Stage::Ended;
        return;
    }
    emptyInARow_ = 0;
    AddRow(line);
}

// The pass that takes this row as next: prev and cur are the last two rows.
void NetworkRankingReader::AddRow(QByteArrayView row)
{
    const qsizetype m = row.count(',');
    if (++gathered_ < 3) {
        PushRow(row, m);
        return;
    }
    const qsizetype cur = RowCount() - 1;
    const qsizetype l = commas_[cur];
    const bool digits = l == 0 && OnlyDigits(RowView(cur));
    switch (CutRowJoin(commas_[cur - 1], l, m, digits, commaCount_)) {
    case JoinRule::NextOntoCur:
        store_.append(row);
        commas_[cur] += m;
        Touch(cur);
        break;
    case JoinRule::CurOntoPrev:
        // cur is the last row, so joining it to prev only drops the place where it began.
        starts_.pop_back();
        commas_.pop_back();
        Touch(cur - 1);
        PushRow(row, m);
        break;
    case JoinRule::None:
        PushRow(row, m);
        break;
    }
}

void NetworkRankingReader::PushRow(QByteArrayView row, qsizetype commas)
{
    starts_.push_back(store_.size());
    commas_.push_back(commas);
    store_.append(row);
}

QByteArrayView NetworkRankingReader::RowView(qsizetype index) const
{
    const qsizetype start = starts_[static_cast<std::size_t>(index)];
    const qsizetype end = index + 1 < RowCount() ? starts_[static_cast<std::size_t>(index + 1)] : store_.size();
    return QByteArrayView(store_).sliced(start, end - start);
}

qsizetype NetworkRankingReader::LastFieldComma(QByteArrayView row) const
{
    qsizetype place = -1;
    for (int i = 0; i < commaCount_ && (place = row.indexOf(',', place + 1)) >= 0; ++i) {
    }
    return place;
}

QByteArray NetworkRankingReader::RowFields(qsizetype index) const
{
    const QByteArrayView row = RowView(index);
    const qsizetype comma = LastFieldComma(row);
    return (comma < 0 ? row : row.first(comma + 1)).toByteArray();
}

// A CP932 character takes one or two bytes, so a key of more than twice as many bytes as the BaseCall has
// characters cannot equal it: a key that rule c keeps adding to is not decoded again and again.
bool NetworkRankingReader::IsOwnRow(qsizetype index) const
{
    const QByteArrayView row = RowView(index);
    const qsizetype comma = LastFieldComma(row);
    if (comma < 0)
        return baseCall_->isEmpty(); // no key: an empty one
    const QByteArrayView key = row.sliced(comma + 1);
    if (key.size() > 2 * baseCall_->size())
        return false;
    return QString::compare(ShownText(key), *baseCall_, Qt::CaseInsensitive) == 0;
}

qsizetype NetworkRankingReader::FirstOwnRow(qsizetype from) const
{
    for (qsizetype t = from; t < RowCount(); ++t) {
        if (IsOwnRow(t))
            return t;
    }
    return -1;
}
