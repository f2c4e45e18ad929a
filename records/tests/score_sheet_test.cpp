/*
 * Qt Test suite for the score sheet Form5, driven the way the end of a run drives it. Each test
 * gets new windows in its own WindowTestFolder with the call QQ1ABC/P, a reset keyer fake and an
 * empty dialog recorder. ShowSheet sets the mode index, score and max WPM and shows the sheet. The
 * tests then check the layout, which record file appears, whether Label1 claims a best score, and
 * which error dialogs came up.
 */
#include "clock.h"
#include "fake_keytone.h"
#include "main_window.h"
#include "score_sheet.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/radio_group.h"
#include "ui/upper_case_edit.h"
#include "window_test_folder.h"

#include <QDir>
#include <QGroupBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {
// The first "Trial (20QSOs)" result of 123456 points at 45 WPM for QQ1ABC/P: the bytes the send-score
// window, the upload and the score server decode.
const QByteArray Best123456 = "QQ1ABC/P\r\n9796065\r\n50369817\r\n-94054653\r\n-1364525\r\n273186199\r\n1484506\r\n"
                              "-475202\r\n\r\n[123456 Pts.]\r\n[45 WPM]\r\n";

// Folders are listed too, so a folder made where a record file belongs is counted.
QStringList FilesHere()
{
    return QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

class ScoreSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FakeKeytoneReset();
        dialogs.Clear();
        folder = std::make_unique<WindowTestFolder>();
        CreateWindows();
        Form1->Edit2->setText(QStringLiteral("QQ1ABC/P"));
        // Taken after the windows exist, so the file checks below compare against what the folder
        // held before any sheet was shown.
        folderBefore = FilesHere(); // the settings file
    }
    void cleanup()
    {
        folder.reset();
        // An empty date puts the real clock back, as in RecordsFolder.
        SetNow(QDateTime());
    }

    void rowsAndFrame();
    void onlyTrialRunsOnTheBuiltInListTouchAFile_data();
    void onlyTrialRunsOnTheBuiltInListTouchAFile();
    void bestScoreStep_data();
    void bestScoreStep();
    void closingHidesTheLabelForTheNextSheet();

private:
    // What the end of a run writes before it shows the sheet, as far as the show reads it.
    static void ShowSheet(int mode, const QString& score, const QString& maxWpm)
    {
        // Item indices as in trial_modes.h: 0 and 1 practice, 2 Trial 20, 3 Trial 50, 4 Monthly.
        Form1->RadioGroup1->SetItemIndex(mode);
        Form5->Label2->setText(score);
        Form5->Label15->setText(maxWpm);
        Form5->show();
    }

    std::unique_ptr<WindowTestFolder> folder;
    QStringList folderBefore;
    DialogRecorder dialogs;
};

void ScoreSheetTest::rowsAndFrame()
{
    const QList<QPair<QString, Label*>> rows = {
        {"Rank", Form5->Labe1},   {"Score", Form5->Label2}, {"Max WPM ", Form5->Label15}, {"Max COMBO", Form5->Label3},
        {"Great", Form5->Label4}, {"so-so", Form5->Label5}, {"Bad", Form5->Label6},       {"Terrible", Form5->Label7}};
    const QList<Label*> labels = Form5->GroupBox1->findChildren<Label*>();
    for (const auto& [caption, value] : rows) {
        // The caption must match exactly, trailing blank included, and findChildren also searches
        // below GroupBox1's direct children.
        const auto found = std::find_if(labels.begin(), labels.end(), [&](Label* l) { return l->text() == caption; });
        QVERIFY2(found != labels.end(), qPrintable(caption));
        QCOMPARE((*found)->x(), 8);
        QCOMPARE(value->x(), 119);
        QCOMPARE(value->parentWidget(), Form5->GroupBox1);
        // Caption and value count as one row when their tops differ by at most 3 pixels.
        QVERIFY2(std::abs((*found)->y() - value->y()) <= 3, qPrintable(caption)); // same row
    }
    QCOMPARE(Form5->GroupBox1->geometry(), QRect(16, 2, 249, 305));
    QCOMPARE(Form5->Label1->text(), QStringLiteral(" Your Best Score! "));
    QCOMPARE(Form5->Label1->geometry(), QRect(152, 107, 89, 14));
    // Label1 starts hidden and is shown only when a best score is written.
    QVERIFY(!Form5->Label1->isVisibleTo(Form5));
    QCOMPARE(Form5->Button1->text(), QStringLiteral("&Close"));
    QCOMPARE(Form5->Button1->Kind(), ButtonKind::Close);
    QCOMPARE(Form5->Button1->geometry(), QRect(104, 314, 75, 25));
}

void ScoreSheetTest::onlyTrialRunsOnTheBuiltInListTouchAFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("officialList");
    QTest::addColumn<QString>("written"); // empty: nothing written, the label hidden

    QTest::newRow("Practice A") << 0 << true << QString();
    QTest::newRow("Practice B") << 1 << true << QString();
    QTest::newRow("Trial 20, external list") << 2 << false << QString();
    QTest::newRow("Monthly, external list") << 4 << false << QString();
    // The "/P" is dropped from the name, and the mode picks the ending: "20.zrt", "50.zrt" or
    // ".mon".
    QTest::newRow("Trial 20") << 2 << true << "QQ1ABC20.zrt";
    QTest::newRow("Trial 50") << 3 << true << "QQ1ABC50.zrt";
    QTest::newRow("Monthly") << 4 << true << "QQ1ABC.mon";
}

void ScoreSheetTest::onlyTrialRunsOnTheBuiltInListTouchAFile()
{
    QFETCH(int, mode);
    QFETCH(bool, officialList);
    QFETCH(QString, written);
    Form1->OfficialList = officialList;

    // Practice runs carry "---" as their score: the gate must stop them before any conversion.
    ShowSheet(mode, mode < 2 ? QStringLiteral("---") : QStringLiteral("5000"), QStringLiteral("30"));

    QVERIFY(Form5->isVisible());
    QStringList expected = folderBefore;
    if (!written.isEmpty())
        expected << written;
    // FilesHere lists by name, so the expected list is sorted to compare.
    expected.sort();
    QCOMPARE(FilesHere(), expected);
    QCOMPARE(Form5->Label1->isVisibleTo(Form5), !written.isEmpty());
    // No dialog of any kind may appear, errors included.
    QVERIFY(dialogs.Events.isEmpty());
}

void ScoreSheetTest::bestScoreStep_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file; "<folder>": a folder of that name
    QTest::addColumn<QString>("score");
    QTest::addColumn<QByteArray>("after"); // empty: as before
    QTest::addColumn<bool>("label");
    QTest::addColumn<QString>("error");

    QTest::newRow("first result: new best") << QByteArray() << "123456" << Best123456 << true << QString();
    // Only a strictly higher score replaces the file; an equal one leaves it and keeps the label
    // hidden.
    QTest::newRow("equal score: file kept") << Best123456 << "123456" << QByteArray() << false << QString();
    QByteArray lower = Best123456;
    lower.replace("273186199", "273181112"); // line 6 of 123455 points
    QTest::newRow("one point more: replaced") << lower << "123456" << Best123456 << true << QString();
    QByteArray damaged = Best123456;
    damaged.replace("273186199", "12x");
    QTest::newRow("line 6 no number: error, nothing written")
        << damaged << "123456" << QByteArray() << false << "'12x' is not a valid integer value.";
    // The index in the message, 5, is the same sixth line that the damaged row alters, read here
    // from a file one line short.
    QTest::newRow("five lines: error, nothing written") << QByteArray("QQ1ABC\r\n1\r\n2\r\n3\r\n4\r\n") << "123456"
                                                        << QByteArray() << false << "List index out of bounds (5)";
    // A best score that did not reach the file is not claimed.
    QTest::newRow("cannot be written: error, label hidden")
        << QByteArray("<folder>") << "123456" << QByteArray() << false << QString();
}

void ScoreSheetTest::bestScoreStep()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, score);
    QFETCH(QByteArray, after);
    QFETCH(bool, label);
    QFETCH(QString, error);
    // The name that mode 2 and QQ1ABC/P give, as in the Trial 20 row of the data above.
    const QString fileName = QStringLiteral("QQ1ABC20.zrt");
    const bool blocked = before == "<folder>";
    if (blocked)
        QVERIFY(QDir().mkdir(fileName));
    else if (!before.isEmpty())
        folder->Write(fileName, before);

    ShowSheet(2, score, QStringLiteral("45"));

    QVERIFY(Form5->isVisible());
    QCOMPARE(Form5->Label1->isVisibleTo(Form5), label);
    // A blocked name is a folder, so there are no contents to compare.
    if (!blocked)
        QCOMPARE(folder->Read(fileName), after.isEmpty() ? before : after);
    if (blocked) {
        // Only the number of errors is checked here, not their text.
        QCOMPARE(dialogs.Errors.size(), 1);
    } else if (!error.isEmpty()) {
        QCOMPARE(dialogs.Errors, QStringList{error});
    } else {
        QVERIFY(dialogs.Events.isEmpty());
    }
}

// Closing by either way must hide Label1, so the next sheet does not claim a best score it did not
// write.
void ScoreSheetTest::closingHidesTheLabelForTheNextSheet()
{
    ShowSheet(2, QStringLiteral("123456"), QStringLiteral("45"));
    QVERIFY(Form5->Label1->isVisibleTo(Form5));
    Form5->close(); // the title bar's close box
    QVERIFY(!Form5->isVisible());
    // A practice run writes nothing, so a label left visible here would come from the sheet
    // before.
    ShowSheet(0, QStringLiteral("---"), QStringLiteral("30"));
    QVERIFY(!Form5->Label1->isVisibleTo(Form5));

    Form5->close();
    // 123457 beats the 123456 written at the first show, so the label shows again before the Close
    // button is tried.
    ShowSheet(2, QStringLiteral("123457"), QStringLiteral("45"));
    QVERIFY(Form5->Label1->isVisibleTo(Form5));
    QTest::mouseClick(Form5->Button1, Qt::LeftButton);
    QVERIFY(!Form5->isVisible());
    QVERIFY(!Form5->Label1->isVisibleTo(Form5));
}

QTEST_MAIN(ScoreSheetTest)
#include "score_sheet_test.moc"
