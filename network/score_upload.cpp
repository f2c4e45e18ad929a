/*
 * Builds the "="-joined upload body of a best-score record and judges the server's reply.
 * PlanScoreUpload picks the trial or monthly file by send kind, loads it and forms the body.
 * JudgeUploadReply is meant to be called again on the growing reply until it returns a verdict or
 * a failure.
 */
#include "score_upload.h"

#include "base_call.h"
#include "best_score_file.h"
#include "day_number.h"
#include "errors.h"
#include "reply_lines.h"
#include "score_encoding.h"
#include "server_request.h"
#include "text_lines.h"
#include "trial_modes.h"

namespace {
constexpr int LastVerdictLine = 100;
const QString FieldSeparator = QStringLiteral("=");

void RequireLines(const QStringList& lines, int count)
{
    if (lines.size() < count)
        throw FileError(QStringLiteral("List index out of bounds (%1)").arg(lines.size()));
}
} // namespace

QString ScoreUploadBody(const QStringList& lines, const QString& ownCall, const QString& sendKind)
{
    RequireLines(lines, 8);
    // For kind "20": the eight stored lines, the base call and "ranking20.csv", ten fields in all.
    return (lines.mid(0, 8) << BaseCall(ownCall) << QStringLiteral("ranking") + sendKind + QStringLiteral(".csv"))
        .join(FieldSeparator);
}

QString MonthlyUploadBody(const QStringList& lines, const QString& ownCall)
{
    RequireLines(lines, 7);
    // The stored day is decoded from the lines; only its year and month are sent, and this may
    // raise ConvertError.
    const int storedDay = StoredDayOfLines(lines);
    return QStringList{lines.at(0), lines.at(1), lines.at(2),      DayYearText(storedDay), DayMonthText(storedDay),
                       lines.at(5), lines.at(6), BaseCall(ownCall)}
        .join(FieldSeparator);
}

std::optional<ScoreUploadRequest> PlanScoreUpload(const QString& sendKind, const QString& ownCall)
{
    // Any kind other than "20" or "50" is taken as monthly.
    if (sendKind == Send20Kind || sendKind == Send50Kind) {
        const QString fileName =
            TrialBestScoreFileName(ownCall, sendKind == Send20Kind ? Trial20ModeIndex : Trial50ModeIndex);
        if (!FileExists(fileName))
            return std::nullopt;
        return ScoreUploadRequest{ScoreUploadPath, ScoreUploadBody(LoadLines(fileName), ownCall, sendKind)};
    }
    const QString fileName = MonthlyBestScoreFileName(ownCall);
    if (!FileExists(fileName))
        return std::nullopt;
    return ScoreUploadRequest{MonthlyUploadPath, MonthlyUploadBody(LoadLines(fileName), ownCall)};
}

namespace {
// "HTTP/" digits "." digits, a blank and a status of three digits from 200 to 299, then nothing or a blank.
bool IsSuccessStatusLine(const QByteArray& line)
{
    if (!line.startsWith("HTTP/"))
        return false;
    const qsizetype blank = line.indexOf(' ');
    // The version lies between "HTTP/" and the first blank. For "HTTP/1.1 200 OK": blank is 8, the
    // version is "1.1", the status is "200", and line.at(12) is a blank, so the line counts as
    // success.
    const QByteArray version = line.mid(5, blank < 0 ? -1 : blank - 5);
    const qsizetype dot = version.indexOf('.');
    if (blank < 0 || dot < 0 || !OnlyDigits(version.left(dot)) || !OnlyDigits(version.mid(dot + 1)))
        return false;
    const QByteArray status = line.mid(blank + 1, 3);
    return status.size() == 3 && OnlyDigits(status) && status.at(0) == '2' &&
           (line.size() == blank + 4 || line.at(blank + 4) == ' ');
}
} // namespace

UploadReplyJudgement JudgeUploadReply(const QByteArray& reply, bool ended)
{
    using Kind = UploadReplyJudgement::Kind;
    // The whole lines: up to the last line end, and a last line whose first 4096 bytes are in.
    qsizetype wholeSize = reply.size();
    if (!ended) {
        // While more may come, the tail after the last CR LF counts only once it holds 4096 bytes,
        // since SplitReplyLines clips it there anyway. For "HTTP/1.1 200 OK\r\nDa", the whole part
        // stops before "Da".
        const qsizetype lastEnd = reply.lastIndexOf("\r\n");
        const qsizetype tailStart = lastEnd < 0 ? 0 : lastEnd + 2;
        if (reply.size() - tailStart < ReplyLineLimit)
            wholeSize = tailStart;
    }
    if (wholeSize == 0)
        return {ended ? Kind::Failed : Kind::Waiting, {}};
    const QList<QByteArray> lines = SplitReplyLines(reply.first(wholeSize), LastVerdictLine + 1);
    if (!IsSuccessStatusLine(ReplyLine(lines, 0)))
        return {Kind::Failed, {}};
    // Scanning down from 100 finds the last non-empty line, because numbers past the list read as
    // empty.
    for (int number = LastVerdictLine; number >= FirstDataLine; --number) {
        const QByteArray line = ReplyLine(lines, number);
        if (!line.isEmpty())
            return {Kind::Verdict, FromCp932(line)};
    }
    // Past line 100 no verdict can come any more.
    return {ended || lines.size() > LastVerdictLine + 1 ? Kind::Failed : Kind::Waiting, {}};
}

bool VerdictImproved(const QString& verdict)
{
    // Only the exact text "1" counts as improved; any other verdict, " 1" included, does not.
    return verdict == QStringLiteral("1");
}
