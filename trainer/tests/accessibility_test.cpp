// What assistive technology finds in the program's windows, read through QAccessible as a screen reader's
// bridge reads it: every control's role and name, the captions tied to controls, the windows' roles, and the
// events that tell a graded answer.

#include "about_box.h"
#include "communication_room.h"
#include "fake_keytone.h"
#include "local_monthly_ranking_window.h"
#include "local_ranking_20_window.h"
#include "local_ranking_50_window.h"
#include "main_window.h"
#include "network_monthly_ranking_window.h"
#include "network_ranking_20_window.h"
#include "network_ranking_50_window.h"
#include "options_window.h"
#include "program.h"
#include "ranking_clear_window.h"
#include "score_sheet.h"
#include "send_score_window.h"
#include "settings_file.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/up_down.h"
#include "ui/upper_case_edit.h"
#include "window_test_folder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {
const QByteArray Settings =
    "JA1ZZZ\r\nDE/on\r\nSaveLogs/off\r\nMode/Trial20\r\nInitSpeed/25\r\nMaxQSOs/5\r\nFarnsworth/on\r\nPCspec/high\r\n";

Form* Window(int number)
{
    const QList<Form*> windows = {Form1, Form2, Form3,  Form4,  Form5,  Form6, Form7,
                                  Form8, Form9, Form10, Form11, Form12, Form13};
    return windows.at(number - 1);
}

QAccessibleInterface* Of(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString NameOf(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name) : QString();
}

bool IsContainer(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Client:
    case QAccessible::Grouping:
    case QAccessible::Pane:
    case QAccessible::Window:
    case QAccessible::Dialog:
    case QAccessible::Separator:
        return true;
    default:
        return false;
    }
}

// The controls of a window as assistive technology finds them: what is exposed and showing, outside the
// menus; a list counts once, without its rows.
struct Controls
{
    int Count = 0;
    int Named = 0;
    int TiedCaptions = 0;
    QStringList Unnamed;
};

void Walk(QAccessibleInterface* iface, Controls& controls)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || child->state().invisible)
            continue;
        const QAccessible::Role role = child->role();
        if (role == QAccessible::MenuBar)
            continue;
        if (IsContainer(role) && (role != QAccessible::Grouping || NameOf(child).isEmpty())) {
            Walk(child, controls);
            continue;
        }
        controls.Count += 1;
        if (NameOf(child).trimmed().isEmpty()) {
            const QObject* object = child->object();
            controls.Unnamed << QStringLiteral("%1 (role %2)")
                                    .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QString())
                                    .arg(int(role), 0, 16);
        } else {
            controls.Named += 1;
        }
        if (role == QAccessible::StaticText && !child->relations(QAccessible::Labelled).isEmpty())
            controls.TiedCaptions += 1;
        if (role != QAccessible::List && role != QAccessible::Table)
            Walk(child, controls);
    }
}

// An event as the bridge would send it: its kind, and the role and name of its object at that moment.
struct SeenEvent
{
    QAccessible::Event Type;
    QAccessible::Role Role;
    QString Name;
};

QList<SeenEvent>& Seen()
{
    static QList<SeenEvent> seen;
    return seen;
}

void Record(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    Seen().append({event->type(), iface ? iface->role() : QAccessible::NoRole, NameOf(iface)});
}

// The names of the texts a screen reader finds in a window, walking what is exposed and showing.
void CollectTexts(QAccessibleInterface* iface, QStringList& texts)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || child->state().invisible)
            continue;
        if (child->role() == QAccessible::StaticText)
            texts << NameOf(child);
        CollectTexts(child, texts);
    }
}

QStringList Describe(const QList<SeenEvent>& events)
{
    QStringList lines;
    for (const SeenEvent& e : events)
        lines << QStringLiteral("%1 role %2 \"%3\"").arg(int(e.Type), 0, 16).arg(int(e.Role), 0, 16).arg(e.Name);
    return lines;
}
} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(&Record);
        // As when a screen reader runs: without it Qt sends no event at all.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QVERIFY(QAccessible::isActive());
    }
    void init()
    {
        FakeKeytoneReset();
        dialogs.Clear();
        Seen().clear();
        folder = std::make_unique<WindowTestFolder>();
        folder->Write(SettingsFileName, Settings);
        CreateWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    void cleanup() { folder.reset(); }

    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void captionsAreTiedToTheirControls_data();
    void captionsAreTiedToTheirControls();
    void windowsAreFramesAndDialogs();
    void aWindowThatLocksTheMainWindowIsModal();
    void theWorkMemoIsNotExposed();
    void aGradedAnswerIsHeard_data();
    void aGradedAnswerIsHeard();
    void anAnnouncedStatusIsHeardEachTime();
    void theScoreSheetIsReadWhenItOpens();
    void eachArrowIsNamedByTheWayItMoves_data();
    void eachArrowIsNamedByTheWayItMoves();
    void aLabelIsReadByItsText_data();
    void aLabelIsReadByItsText();
    void theBestScoreNoteIsReadOnlyWhenItShows();

private:
    std::unique_ptr<WindowTestFolder> folder;
    DialogRecorder dialogs;
};

void AccessibilityTest::everyControlIsNamed_data()
{
    QTest::addColumn<int>("number");
    for (int number = 1; number <= 13; ++number)
        QTest::addRow("Form%d", number) << number;
}

void AccessibilityTest::everyControlIsNamed()
{
    QFETCH(int, number);
    Form* window = Window(number);
    window->show();
    Controls controls;
    Walk(Of(window), controls);
    qInfo("%s: %d controls, %d named, %d tied captions", qPrintable(window->windowTitle()), controls.Count,
          controls.Named, controls.TiedCaptions);
    QVERIFY(controls.Count > 0);
    QVERIFY2(controls.Unnamed.isEmpty(), qPrintable(controls.Unnamed.join(QStringLiteral(", "))));
}

void AccessibilityTest::captionsAreTiedToTheirControls_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("captions");
    const QStringList headings = {"No.", "True Call", "Your Answer", "WPM", "pts.", "Evaluation"};
    QTest::newRow("results") << 1 << "Results" << headings;
    QTest::newRow("own call") << 1 << "Your callsign" << QStringList{"Your Callsign"};
    QTest::newRow("volume") << 1 << "Volume" << QStringList{"Vol."};
    QTest::newRow("initial speed") << 1 << "Initial speed" << QStringList{"Initial Speed"};
    QTest::newRow("max qsos") << 1 << "Max QSOs" << QStringList{"Max QSOs"};
    QTest::newRow("options initial speed") << 8 << "Initial speed" << QStringList{"Initial Speed"};
    QTest::newRow("options call") << 8 << "Default callsign" << QStringList{"Default Callsign"};
    QTest::newRow("local ranking") << 3 << "Local Ranking 20"
                                   << QStringList{"No.", "Call", "Points", "Max WPM", "Date", "spc name"};
    QTest::newRow("network ranking") << 11 << "Network Ranking 50" << QStringList{"No.", "Call", "Points", "Max WPM"};
    QTest::newRow("comment") << 12 << "Comment" << QStringList{"Comment"};
}

void AccessibilityTest::captionsAreTiedToTheirControls()
{
    QFETCH(int, number);
    QFETCH(QString, control);
    QFETCH(QStringList, captions);
    Form* window = Window(number);
    QWidget* found = nullptr;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->accessibleName() == control)
            found = widget;
    QVERIFY2(found, qPrintable(control));
    // Qt's lists report no captions of their own: a list's are found from the captions' side.
    QStringList tied;
    for (Label* label : window->findChildren<Label*>())
        for (const auto& [other, relation] : Of(label)->relations(QAccessible::Labelled))
            if (other->object() == found)
                tied << label->text().trimmed();
    for (const QString& caption : captions)
        QVERIFY2(tied.contains(caption), qPrintable(caption + QStringLiteral(" in ") + tied.join(QLatin1Char('|'))));
}

void AccessibilityTest::windowsAreFramesAndDialogs()
{
    QCOMPARE(Of(Form1)->role(), QAccessible::Window);
    QCOMPARE(NameOf(Of(Form1)), QStringLiteral("CW Velmo"));
    for (int number = 2; number <= 13; ++number)
        QCOMPARE(Of(Window(number))->role(), QAccessible::Dialog);
}

void AccessibilityTest::aWindowThatLocksTheMainWindowIsModal()
{
    QVERIFY(!Of(Form8)->state().modal);
    Form1->Options1->trigger();
    QVERIFY(Form8->isVisible());
    QVERIFY(Of(Form8)->state().modal);
    QVERIFY(!Of(Form1)->state().modal);
    Form8->BitBtn2->click();
    QVERIFY(!Of(Form8)->state().modal);
}

void AccessibilityTest::theWorkMemoIsNotExposed()
{
    Controls controls;
    Walk(Of(Form1), controls);
    QVERIFY(Of(Form1->Memo1)->state().invisible);
}

void AccessibilityTest::aGradedAnswerIsHeard_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("wrong") << "JA1ABD"
                           << "Bad...";
    QTest::newRow("right") << "QQ1ABC"
                           << "Great!!";
}

// The word, the speed note and the points are spoken as one notification; the two rows come as new
// children of the list, with their texts; and the list claims no focus while the answer box keeps it.
void AccessibilityTest::aGradedAnswerIsHeard()
{
    QFETCH(QString, answer);
    QFETCH(QString, spoken);
    folder->Write(QStringLiteral("one.spc"), "QQ1ABC\r\n");
    dialogs.NextFileNames << folder->Path(QStringLiteral("one.spc"));
    Form1->Openspc1->trigger();
    for (int call = 0; call < 2; ++call) {
        if (call == 0)
            Form1->Button1->click();
        QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
        Seen().clear();
        QTest::keyClicks(Form1->Edit1, answer);
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        const QList<SeenEvent> events = Seen();
        const QString log = Describe(events).join(QLatin1Char('\n'));

        const auto notification = std::find_if(events.begin(), events.end(), [](const SeenEvent& e) {
            return e.Type == QAccessible::ObjectShow && e.Role == QAccessible::Notification;
        });
        QVERIFY2(notification != events.end(), qPrintable(log));
        QVERIFY2(notification->Name.startsWith(spoken), qPrintable(notification->Name));
        QVERIFY2(notification->Name.contains(QStringLiteral(" pts.")), qPrintable(notification->Name));
        QVERIFY2(notification->Name.contains(QStringLiteral("QQ1ABC")), qPrintable(notification->Name));
        if (spoken != QLatin1String("Great!!"))
            QVERIFY2(notification->Name.contains(QStringLiteral("WPM...")), qPrintable(notification->Name));

        QStringList added;
        for (const SeenEvent& e : events) {
            if (e.Type == QAccessible::ObjectCreated)
                added << e.Name;
            QVERIFY2(e.Type != QAccessible::Focus || e.Role == QAccessible::EditableText, qPrintable(log));
        }
        QCOMPARE(added.size(), 2);
        QVERIFY(added.at(0).contains(answer));
        QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
    }
}

void AccessibilityTest::anAnnouncedStatusIsHeardEachTime()
{
    Form12->show();
    for (int time = 0; time < 2; ++time) {
        Seen().clear();
        Form12->Label2->setText(QString());
        Form12->Label2->setText(QStringLiteral("Connection Failed."));
        const auto spoken = std::count_if(Seen().begin(), Seen().end(), [](const SeenEvent& e) {
            return e.Type == QAccessible::ObjectShow && e.Name == QLatin1String("Connection Failed.");
        });
        QCOMPARE(spoken, 1);
    }
}

void AccessibilityTest::theScoreSheetIsReadWhenItOpens()
{
    Form5->Labe1->setText(QStringLiteral("3"));
    Form5->Label2->setText(QStringLiteral("1234"));
    Seen().clear();
    Form5->show();
    const auto reading = std::find_if(Seen().begin(), Seen().end(), [](const SeenEvent& e) {
        return e.Type == QAccessible::ObjectShow && e.Role == QAccessible::Notification;
    });
    QVERIFY(reading != Seen().end());
    QVERIFY2(reading->Name.startsWith(QStringLiteral("Rank 3 Score 1234 Max WPM")), qPrintable(reading->Name));
    const auto ties = Of(Form5->Label2)->relations(QAccessible::Label);
    QCOMPARE(ties.size(), 1);
    QCOMPARE(NameOf(ties.first().first), QStringLiteral("Score"));
}

void AccessibilityTest::eachArrowIsNamedByTheWayItMoves_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("what");
    QTest::newRow("Practice A speed") << 1 << "Speed";
    QTest::newRow("Practice B initial speed") << 1 << "Initial speed";
    QTest::newRow("Practice B QSO count") << 1 << "Max QSOs";
    QTest::newRow("options initial speed") << 8 << "Initial speed";
    QTest::newRow("options QSO count") << 8 << "Max QSOs";
}

// The user hears which way an arrow moves before pressing it: the one that lowers the value is "<what> down",
// the one that raises it "<what> up".
void AccessibilityTest::eachArrowIsNamedByTheWayItMoves()
{
    QFETCH(int, number);
    QFETCH(QString, what);
    UpDown* arrows = nullptr;
    for (UpDown* candidate : Window(number)->findChildren<UpDown*>())
        if (candidate->accessibleName() == what)
            arrows = candidate;
    QVERIFY2(arrows, qPrintable(what));
    QStringList heard;
    for (QToolButton* arrow : arrows->findChildren<QToolButton*>()) {
        const int before = arrows->Position();
        arrow->click();
        const int moved = arrows->Position() - before;
        QVERIFY2(moved != 0, qPrintable(NameOf(Of(arrow))));
        QCOMPARE(NameOf(Of(arrow)), what + (moved > 0 ? QStringLiteral(" up") : QStringLiteral(" down")));
        heard << NameOf(Of(arrow));
    }
    heard.sort();
    QCOMPARE(heard, QStringList({what + QStringLiteral(" down"), what + QStringLiteral(" up")}));
}

void AccessibilityTest::aLabelIsReadByItsText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read"); // false: an empty label, nothing to read
    QTest::newRow("score sheet value") << "score"
                                       << "1234" << true;
    QTest::newRow("score sheet caption") << "score caption"
                                         << "Score" << true;
    QTest::newRow("score board") << "board"
                                 << "0 " << true;
    QTest::newRow("verdict banner") << "verdict"
                                    << "Great!!" << true;
    QTest::newRow("empty score sheet value") << "combo"
                                             << "" << false;
}

// Labels carry no name of their own: what a screen reader reads is their text, and where there is none,
// nothing.
void AccessibilityTest::aLabelIsReadByItsText()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(bool, read);
    Form5->Labe1->setText(QStringLiteral("3"));
    Form5->Label2->setText(QStringLiteral("1234"));
    Form5->Label15->setText(QStringLiteral("30"));
    Form5->Label3->setText(QString());
    Form1->Label7->setText(QStringLiteral("Great!!"));
    Form5->show();
    QMap<QString, Label*> labels = {
        {"score", Form5->Label2}, {"combo", Form5->Label3}, {"board", Form1->Label9}, {"verdict", Form1->Label7}};
    for (Label* caption : Form5->findChildren<Label*>())
        if (caption->text() == QLatin1String("Score"))
            labels.insert(QStringLiteral("score caption"), caption);
    Label* shown = labels.value(label);
    QVERIFY(shown);
    QCOMPARE(shown->text(), text);
    QVERIFY(shown->accessibleName().isEmpty());

    QAccessibleInterface* iface = Of(shown);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->state().invisible, !read);
    if (read)
        QCOMPARE(NameOf(iface), text);
    QStringList texts;
    CollectTexts(Of(shown->window()), texts);
    QVERIFY2(texts.contains(text) == read, qPrintable(texts.join(QLatin1Char('|'))));
}

// " Your Best Score! " stands on the sheet only after a new best; the sheet's reading says it only then. Each
// opening is read once, with the values of that run.
void AccessibilityTest::theBestScoreNoteIsReadOnlyWhenItShows()
{
    const QString note = QStringLiteral("Your Best Score!");
    for (const QString& score : {QStringLiteral("1234"), QStringLiteral("1000")}) {
        Form5->Label2->setText(score);
        Form5->Label15->setText(QStringLiteral("30"));
        Seen().clear();
        Form5->show();
        const bool best = score == QLatin1String("1234"); // the first score is a new best, the second is not
        QCOMPARE(Form5->Label1->isVisible(), best);
        QStringList readings;
        for (const SeenEvent& e : Seen())
            if (e.Type == QAccessible::ObjectShow && e.Role == QAccessible::Notification)
                readings << e.Name;
        QCOMPARE(readings.size(), 1);
        QVERIFY2(readings.first().contains(score), qPrintable(readings.first()));
        QVERIFY2(readings.first().contains(note) == best, qPrintable(readings.first()));
        Form5->Button1->click();
    }
    QVERIFY2(dialogs.Events.isEmpty(), qPrintable(dialogs.Events.join(QLatin1Char('|'))));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
