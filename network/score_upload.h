#ifndef NETWORK_SCORE_UPLOAD_H
#define NETWORK_SCORE_UPLOAD_H

#include <QString>
#include <QStringList>

#include <optional>

// The upload of one best record to the score server and the server's verdict on it. A record is sent as the
// file stores it: the server decodes the lines with the same encodings and checks the copies itself.

// The record an upload sends, as the send-score window names it: "20", "50" or "mon".
inline const QString Send20Kind = QStringLiteral("20");
inline const QString Send50Kind = QStringLiteral("50");
inline const QString SendMonthlyKind = QStringLiteral("mon");

// The fields of a body are joined by "=", with nothing before the first, after the last or at the end.
//
// ScoreUpload: lines 1 to 8 of a TrialBestScoreFile as stored, the BaseCall of the own call sign now, and
// "ranking" + kind + ".csv", the ranking the record belongs to. Raises FileError for fewer than eight lines.
QString ScoreUploadBody(const QStringList& lines, const QString& ownCall, const QString& sendKind);
// MonthlyUpload: line 1, lines 2 and 3 (max WPM), the year and the month of the stored day (line 4 decoded)
// as decimal text, lines 6 and 7 (score), the BaseCall. Lines 4 and 5 themselves are not sent. Raises
// FileError for fewer than seven lines, ConvertError for a line 4 that is no decimal integer.
QString MonthlyUploadBody(const QStringList& lines, const QString& ownCall);

// Where an upload goes and what it carries.
struct ScoreUploadRequest
{
    QString Path;
    QString Body;
};

// The upload of the kind's record for the own call sign, read from its best-score file now (the kind "20"
// or "50" a trial file, any other the monthly file); nothing when the file does not exist. Raises FileError
// and ConvertError.
std::optional<ScoreUploadRequest> PlanScoreUpload(const QString& sendKind, const QString& ownCall);

// Past this many bytes an upload's connection is closed: only the first piece of a reply is judged, and a real
// verdict page is a few hundred bytes, so a server that goes on sending is only keeping the socket busy.
constexpr qint64 UploadReplyCeiling = 1024 * 1024;

// How the reply of an upload stands after the bytes that came so far.
struct UploadReplyJudgement
{
    enum class Kind
    {
        Waiting, // the reply has not yet reached a verdict, and may still
        Verdict, // the server's verdict on the record
        Failed,  // the upload failed: the reply holds no verdict and will hold none
    };
    Kind State = Kind::Waiting;
    QString Verdict; // with Verdict only
};

// Judges `reply`, all the bytes of an upload's connection so far; `ended`: no more will come. Only the whole
// lines count (with `ended` the last one too, and a line's first 4096 bytes are whole once they are in). The
// verdict is the last non-empty line among lines 8 to 100 (CP932) of those, and only a successful reply holds
// one: a status line "HTTP/" version, then a status 200 to 299. So a reply whose status line says the server
// failed, or that ends without a non-empty line among lines 8 to 100, is a failed upload: it says nothing of
// the record. Nothing behind line 100 is looked at.
UploadReplyJudgement JudgeUploadReply(const QByteArray& reply, bool ended);
// The record improved on the user's own record on the server.
bool VerdictImproved(const QString& verdict);

inline const QString ImprovedText = QStringLiteral(" Improved on your own record! ");
inline const QString NotExceededText = QStringLiteral(" NOT exceeded your own record. ");

#endif
