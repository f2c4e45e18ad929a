// Fuzz target of the local records' readers. The first byte picks what the rest is:
// 0: a ranking file, sorted as the ranking windows sort it: the result is a permutation of the lines in
//    the order of the plain exchange sort (or the conversion fails for a line whose key is no number);
// 1: a best-score file: its readers and both replacement rules, with an own call sign and score taken
//    from the file; lines written are read back unchanged and hold the new score;
// 2: an own call sign: the names of its files are plain names in the working folder (no "/", no NUL, no
//    "." or ".." and no leading "."), and its files are found again there.
#include "base_call.h"
#include "best_score_file.h"
#include "conversions.h"
#include "errors.h"
#include "fuzz_support.h"
#include "local_ranking_rows.h"
#include "run_log.h"
#include "text_lines.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
// The ranking windows' sort as first written: a key is compared with the one carried at place i.
std::optional<QStringList> PlainExchangeSort(const QStringList& lines)
{
    if (lines.size() < 2)
        return lines;
    std::vector<int> keys;
    for (const QString& line : lines) {
        try {
            keys.push_back(StrToInt(PointsKey(line)));
        } catch (const ConvertError&) {
            return std::nullopt;
        }
    }
    QStringList sorted = lines;
    for (qsizetype i = 0; i < sorted.size(); ++i)
        for (qsizetype k = i + 1; k < sorted.size(); ++k)
            if (keys[std::size_t(k)] > keys[std::size_t(i)]) {
                std::swap(keys[std::size_t(k)], keys[std::size_t(i)]);
                sorted.swapItemsAt(i, k);
            }
    return sorted;
}

void RankingFile(const QByteArray& bytes)
{
    const QStringList lines = SplitLines(FromCp932(bytes));
    if (lines.size() > 300)
        return; // the plain sort is quadratic
    const std::optional<QStringList> expected = PlainExchangeSort(lines);
    try {
        const QStringList sorted = SortByPoints(lines);
        Require(expected && sorted == *expected);
        QStringList a = sorted, b = lines;
        a.sort();
        b.sort();
        Require(a == b);
    } catch (const ConvertError&) {
        Require(!expected);
    }
}

void SavedAndReadBack(const QString& fileName, const QStringList& lines)
{
    SaveLines(fileName, lines);
    Require(LoadLines(fileName) == lines);
}

void BestScoreFile(const QByteArray& bytes)
{
    const QStringList current = SplitLines(FromCp932(bytes));
    const QString ownCall = CallSignCharacters(current.value(0));
    const QString score = current.value(1).left(12);
    const QString maxWpm = current.value(2).left(12);
    std::optional<int> stored;
    try {
        stored = StoredBestScore(current);
    } catch (const CwError&) {
    }
    try {
        const int newScore = StrToInt(score);
        StrToInt(maxWpm);
        // The encodings wrap around in 32 bits: only scores a run can reach decode back exactly.
        const bool reachable = newScore >= 0 && newScore <= 10'000'000;
        const std::optional<QStringList> trial = TrialReplacement(current, ownCall, score, maxWpm);
        Require(stored.has_value());
        Require(trial.has_value() == (newScore > *stored));
        if (trial) {
            Require(!reachable || StoredBestScore(*trial) == newScore);
            SavedAndReadBack(QStringLiteral("best.zrt"), *trial);
        }
        const std::optional<QStringList> fresh = TrialReplacement(std::nullopt, ownCall, score, maxWpm);
        Require(fresh && (!reachable || StoredBestScore(*fresh) == newScore));
        const QDateTime now(QDate(2011, 3, 15), QTime(10, 0));
        if (const std::optional<QStringList> monthly = MonthlyReplacement(current, ownCall, score, maxWpm, now)) {
            Require(!reachable || StoredBestScore(*monthly) == newScore);
            Require(StoredDayOfLines(*monthly) == StoredDay(now));
            SavedAndReadBack(QStringLiteral("best.mon"), *monthly);
        }
    } catch (const CwError&) {
    }
}

void OwnCallFiles(const QByteArray& bytes)
{
    const QString ownCall = FromCp932(bytes);
    if (ownCall.isEmpty())
        return; // the box is then not set, and no run ends to name a file
    const QString stem = CallFileStem(BaseCall(ownCall));
    const QStringList names = {TrialBestScoreFileName(ownCall, 2), TrialBestScoreFileName(ownCall, 3),
                               MonthlyBestScoreFileName(ownCall), RunLogFileName(ownCall, 1)};
    for (const QString& name : names) {
        Require(!name.contains(QLatin1Char('/')) && !name.contains(QChar(0)));
        Require(!name.startsWith(QLatin1Char('.')));
        Require(name.startsWith(stem));
    }
    if (QFile::encodeName(stem).size() > 200)
        return; // the system's limit on a name's length
    SavedAndReadBack(names[0], {QStringLiteral("x")});
    Require(FileExists(names[0]) && NextRunLogFileName(ownCall) == RunLogFileName(ownCall, 1));
    SavedAndReadBack(RunLogFileName(ownCall, 1), {QStringLiteral("y")});
    Require(NextRunLogFileName(ownCall) == RunLogFileName(ownCall, 2));
    // Behind "./", so that Qt does not take a name beginning with ":" for a resource.
    Require(QDir().remove("./" + names[0]) && QDir().remove("./" + RunLogFileName(ownCall, 1)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const ScratchFolder scratch;
    const QByteArray bytes = Bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        RankingFile(bytes);
        break;
    case 1:
        BestScoreFile(bytes);
        break;
    default:
        OwnCallFiles(bytes);
        break;
    }
    return 0;
}
