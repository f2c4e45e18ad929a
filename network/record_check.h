#ifndef NETWORK_RECORD_CHECK_H
#define NETWORK_RECORD_CHECK_H

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// Which best-score file a block of the send-score window shows.
enum class BestRecord
{
    Trial20,
    Trial50,
    Monthly,
};

// What a value label shows for a record that is not offered for sending.
inline const QString NoRecordText = QStringLiteral("-----");      // no file, or a monthly record of another month
inline const QString RefusedRecordText = QStringLiteral("xxxxx"); // an altered, foreign or implausible record

// What a block shows: the record's score and max WPM, both sendable, or a refusal text in both labels.
struct RecordView
{
    QString ScoreText;
    QString MaxWpmText;
    bool Valid = false;

    static RecordView Refused(const QString& text) { return {text, text, false}; }
};

// A "Trial (20QSOs)" run has 20 answers unless all are "Great!!", and then it only goes on past 60 WPM. No
// answer is keyed faster than the larger of the starting 25 WPM and two WPM above the fastest "Great!!" (the
// max WPM), so below 50 WPM a run scores at most 20 * 98 * (MaxWpm + 2) for speed, 123 * (1 + ... + 20)
// for combos and 20 * 9 at random. A record past a pair's score bound with a max WPM under the pair's
// speed was not played.
struct PlausibilityPair
{
    int ScoreBound;
    int MaxWpmBound;
};
inline constexpr PlausibilityPair ScorePlausibilityLimits[] = {{90'000, 30}, {110'000, 40}, {130'000, 50}};

// The check of a TrialBestScoreFile's lines (nothing: the file does not exist). The base call sign of the
// stored call must be the user's (case counts), the five score copies and the two max WPM copies must decode
// alike; with plausibility the ScorePlausibilityLimits apply too. A file too short or with a number line that
// is no 32-bit decimal integer is refused like an altered one.
RecordView CheckTrialRecord(const std::optional<QStringList>& lines, const QString& ownCall, bool plausibility);
// The check of a MonthlyBestScoreFile's lines: the base call sign and the copies of max WPM, day and score as
// above, then the stored day must lie in the month and year of today.
RecordView CheckMonthlyRecord(const std::optional<QStringList>& lines, const QString& ownCall, const QDate& today);

// The file of a record for the own call sign, as the score sheet writes it.
QString BestRecordFileName(BestRecord record, const QString& ownCall);
// Reads the record's file (only the 20QSOs record takes the plausibility limits; the month is the clock's)
// and checks it. A file that exists but cannot be read is refused; nothing is ever written.
RecordView CheckBestRecord(BestRecord record, const QString& ownCall);

#endif
