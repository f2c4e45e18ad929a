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
    return (lines.mid(0, 8) << BaseCall(ownCall) << QStringLiteral("ranking") + sendKind + QStringLiteral(".csv"))
        .join(FieldSeparator);
}

QString MonthlyUploadBody(const QStringList& lines, const QString& ownCall)
{
    RequireLines(lines, 7);
    const int storedDay = StoredDayOfLines(lines);
    return QStringList{lines.at(0), lines.at(1), lines.at(2),      DayYearText(storedDay), DayMonthText(storedDay),
                       lines.at(5), lines.at(6), BaseCall(ownCall)}
        .join(FieldSeparator);
}

std::optional<ScoreUploadRequest> PlanScoreUpload(const QString& sendKind, const QString& ownCall)
{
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

QString UploadVerdict(const QByteArray& replyPiece, const QString& previous)
{
    const QList<QByteArray> lines = SplitReplyLines(replyPiece, LastVerdictLine);
    for (int number = LastVerdictLine; number >= FirstDataLine; --number) {
        const QByteArray line = ReplyLine(lines, number);
        if (!line.isEmpty())
            return FromCp932(line);
    }
    return previous;
}

bool VerdictImproved(const QString& verdict)
{
    return verdict == QStringLiteral("1");
}
