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
#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/radio_group.h"
#include "ui/row_list_box.h"
#include "ui/up_down.h"
#include "ui/upper_case_edit.h"
#include "window_test_folder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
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
        if (role == QAccessible::MenuBar || role == QAccessible::StatusBar)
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

// What a reader takes from a notification: the text of the labels inside it.
QString AnnouncedText(QAccessibleInterface* notification)
{
    QStringList texts;
    for (int i = 0; i < notification->childCount(); ++i)
        if (QAccessibleInterface* child = notification->child(i); child && child->role() == QAccessible::StaticText)
            texts << NameOf(child);
    return texts.join(QLatin1Char(' '));
}

// An event as the bridge would send it: its kind, and the role and name of its object at that moment (for
// a notification, the text a reader says and shows); the object is null for a row of a list.
struct SeenEvent
{
    QAccessible::Event Type;
    QAccessible::Role Role;
    QString Name;
    QObject* Object = nullptr;
};

QList<SeenEvent>& Seen()
{
    static QList<SeenEvent> seen;
    return seen;
}

void Record(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    const QAccessible::Role role = iface ? iface->role() : QAccessible::NoRole;
    Seen().append({event->type(), role, role == QAccessible::Notification ? AnnouncedText(iface) : NameOf(iface),
                   iface ? iface->object() : nullptr});
}

QStringList Announced()
{
    QStringList spoken;
    for (const SeenEvent& e : Seen())
        if (e.Type == QAccessible::ObjectShow && e.Role == QAccessible::Notification)
            spoken << e.Name;
    return spoken;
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
    void anAnnouncementIsWhereAReaderReadsIt();
    void theFocusIsToldBeforeTheCaret_data();
    void theFocusIsToldBeforeTheCaret();
    void aModeChosenByKeyIsSpoken();
    void stopSaysWhatItDid();
    void enteringAListReadsItsRow_data();
    void enteringAListReadsItsRow();
    void listsCarryTheirColumnHeadings();
    void callSignBoxesAreOneTextRun();
    void shownValuesAreReadable();
    void theScoreSheetIsReadOnceAtTheEndOfARun();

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
    QTest::addColumn<QStringList>("spoken");
    QTest::newRow("wrong") << "JA1ABD" << QStringList{"Bad 525 down 3", "Bad 462 down 3"};
    QTest::newRow("right") << "QQ1ABC" << QStringList{"Great 2398 up 2", "Great 2703 combo 2 up 2"};
}

// The word, the points, the combo and the speed change are spoken as one short notification; the two rows
// come as new children of the list, with their texts, the result row with its marks; and the list claims no
// focus while the answer box keeps it.
void AccessibilityTest::aGradedAnswerIsHeard()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, spoken);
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
        QVERIFY2(Announced() == QStringList{spoken.at(call)}, qPrintable(log));

        QStringList added;
        for (const SeenEvent& e : events) {
            if (e.Type == QAccessible::ObjectCreated)
                added << e.Name;
            QVERIFY2(e.Type != QAccessible::Focus || e.Role == QAccessible::EditableText, qPrintable(log));
        }
        QCOMPARE(added.size(), 2);
        QVERIFY(added.at(0).contains(answer));
        QVERIFY2(added.at(0).endsWith(QStringLiteral(", ") + added.at(1)), qPrintable(added.join('|')));
        QVERIFY2(added.at(1).contains(QStringLiteral("marks")), qPrintable(added.at(1)));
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
            return e.Type == QAccessible::ObjectShow && e.Role == QAccessible::Notification &&
                   e.Name == QLatin1String("Connection Failed");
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
    const QString note = QStringLiteral("Your Best Score"); // as it is spoken: without its "!"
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

// The announcer is a notification with no name of its own, in a status area (a reader then says no role
// word), around one label that holds the message: the label's text is what a reader speaks, shows in
// braille and keeps in its history (a label whose text is part of the notification's name is dropped
// there). The label is not showing, so that it is not read again among the window's texts.
void AccessibilityTest::anAnnouncementIsWhereAReaderReadsIt()
{
    Seen().clear();
    Announce(Form1, QStringLiteral("Bad... (x) --- Failed. 3.0b"));
    // A second message before a reader gets to the first: each keeps its own text.
    Announce(Form1, QStringLiteral("so-so"));
    QCOMPARE(Announced(), (QStringList{"Bad x none Failed 3.0b", "so so"}));
    QList<QAccessibleInterface*> shown;
    for (int i = 0; i < Of(Form1)->childCount(); ++i) {
        QAccessibleInterface* child = Of(Form1)->child(i);
        if (child->role() != QAccessible::StatusBar)
            continue;
        // The status area is nothing to stop at.
        QVERIFY(!child->state().focusable);
        QVERIFY(!NameOf(child).isEmpty());
        for (int k = 0; k < child->childCount(); ++k)
            if (!child->child(k)->state().invisible)
                shown << child->child(k);
    }
    QCOMPARE(shown.size(), 2);
    for (QAccessibleInterface* notification : shown) {
        QCOMPARE(notification->role(), QAccessible::Notification);
        QVERIFY(NameOf(notification).isEmpty());
        QVERIFY(notification->text(QAccessible::Description).isEmpty());
        QCOMPARE(notification->childCount(), 1);
        QAccessibleInterface* text = notification->child(0);
        QCOMPARE(text->role(), QAccessible::StaticText);
        QVERIFY(text->relations().isEmpty());
        QVERIFY(text->state().invisible);
    }
    QCOMPARE(NameOf(shown.at(0)->child(0)), QStringLiteral("Bad x none Failed 3.0b"));
}

void AccessibilityTest::theFocusIsToldBeforeTheCaret_data()
{
    QTest::addColumn<bool>("enterInOwnCall");
    QTest::newRow("Enter in the own call sign box") << true;
    QTest::newRow("Shift+Tab back into the own call sign box") << false;
}

// A reader follows a caret that moves in a box it was not told has the focus without a word: the focus
// comes first, whether the box selects its text on entry or not.
void AccessibilityTest::theFocusIsToldBeforeTheCaret()
{
    QFETCH(bool, enterInOwnCall);
    Form1->Edit1->setText(QStringLiteral("QQ1"));
    QLineEdit* from = enterInOwnCall ? Form1->Edit2 : Form1->Edit1;
    QLineEdit* to = enterInOwnCall ? Form1->Edit1 : Form1->Edit2;
    from->setFocus();
    QCOMPARE(QApplication::focusWidget(), from);
    Seen().clear();
    QTest::keyClick(from, enterInOwnCall ? Qt::Key_Return : Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), to);
    QCOMPARE(to->selectedText(), to->text());
    QTest::qWait(20);
    QList<QAccessible::Event> told;
    for (const SeenEvent& e : Seen())
        if (e.Object == to)
            told << e.Type;
    const QString log = Describe(Seen()).join(QLatin1Char('\n'));
    // Told once: a reader skips a focus told again later, and would follow the caret in between.
    QVERIFY2(!told.isEmpty() && told.first() == QAccessible::Focus && told.count(QAccessible::Focus) == 1,
             qPrintable(log));
    QVERIFY2(told.contains(QAccessible::TextCaretMoved) || told.contains(QAccessible::TextSelectionChanged) ||
                 enterInOwnCall,
             qPrintable(log));
}

// Down on the mode buttons changes the mode and moves the focus to the answer box; the mode is said after
// the box.
void AccessibilityTest::aModeChosenByKeyIsSpoken()
{
    const int before = Form1->RadioGroup1->ItemIndex();
    QRadioButton* button = Form1->RadioGroup1->Button(before);
    button->setFocus();
    Seen().clear();
    QTest::keyClick(button, Qt::Key_Down);
    QCOMPARE(Form1->RadioGroup1->ItemIndex(), before + 1);
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
    const QString log = Describe(Seen()).join(QLatin1Char('\n'));
    const auto focus = std::find_if(Seen().begin(), Seen().end(), [](const SeenEvent& e) {
        return e.Type == QAccessible::Focus && e.Object == Form1->Edit1;
    });
    QVERIFY2(focus != Seen().end(), qPrintable(log));
    const auto spoken = std::find_if(focus, Seen().end(), [](const SeenEvent& e) {
        return e.Type == QAccessible::ObjectShow && e.Role == QAccessible::Notification;
    });
    QVERIFY2(spoken != Seen().end(), qPrintable(log));
    QCOMPARE(spoken->Name, QStringLiteral("Trial 50QSOs"));
}

void AccessibilityTest::stopSaysWhatItDid()
{
    Form1->Button1->click();
    Seen().clear();
    QTest::keyClick(Form1->Edit1, Qt::Key_Escape);
    QCOMPARE(Form1->ListBox1->count(), 0);
    QCOMPARE(Announced(), QStringList{"Stopped, results cleared"});
}

void AccessibilityTest::enteringAListReadsItsRow_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one entry") << QStringList{"123456,2011/03/15,QQ1ABC,45,Official,"};
    QTest::newRow("three entries") << QStringList{"5000,2011/03/15,QQ2ABC,30,Official,",
                                                  "123456,2011/03/15,QQ1ABC,45,Official,",
                                                  "700,2011/03/16,QQ3ABC,20,Official,"};
}

// Tabbing into a list that has no current row makes row 1 current without selecting it (the screen shows
// no change), and the row is told as the focus after the list (a reader reads the row that a focus lands
// on, and drops a focus that a newer one follows), with the list's column headings as its description. A
// list of one entry reads its entry.
void AccessibilityTest::enteringAListReadsItsRow()
{
    QFETCH(QStringList, lines);
    folder->Write(QStringLiteral("20.txt"), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    Form1->N20QSOs1->trigger();
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    QCOMPARE(Form3->ListBox1->count(), lines.size());
    const QString first = Form3->ListBox1->item(0)->text();
    QVERIFY(first.contains(QStringLiteral("QQ1ABC")));
    Form10->ShowInFront();
    QVERIFY(QTest::qWaitForWindowActive(Form10));
    Form10->ListBox1->ShowRows(lines.size(), 0, lines, [&lines](qsizetype row) { return lines.at(row); });
    for (auto* list :
         {static_cast<QAbstractItemView*>(Form3->ListBox1), static_cast<QAbstractItemView*>(Form10->ListBox1)}) {
        list->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list->window()));
        const QString expected = list == Form3->ListBox1 ? first : lines.first();
        Seen().clear();
        list->setFocus(Qt::TabFocusReason);
        QTest::qWait(20);
        const QString log = Describe(Seen()).join(QLatin1Char('\n'));
        QList<SeenEvent> focus;
        std::copy_if(Seen().begin(), Seen().end(), std::back_inserter(focus),
                     [](const SeenEvent& e) { return e.Type == QAccessible::Focus; });
        QVERIFY2(focus.size() == 2 && focus.first().Role == QAccessible::List, qPrintable(log));
        QCOMPARE(focus.last().Role, QAccessible::ListItem);
        QCOMPARE(focus.last().Name, expected);
        QAccessibleInterface* row = Of(list)->child(0);
        QVERIFY(row->text(QAccessible::Description).startsWith(QStringLiteral("columns No, Call, Points")));
        QCOMPARE(list->currentIndex().row(), 0);
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
        // Moving on tells the next row as the focus.
        Seen().clear();
        QTest::keyClick(list, Qt::Key_Down);
        if (lines.size() > 1) {
            QCOMPARE(Seen().last().Type, QAccessible::Focus);
            QCOMPARE(Seen().last().Role, QAccessible::ListItem);
            // The headings were said with the row the list was entered on.
            QVERIFY(Of(list)->child(0)->text(QAccessible::Description).isEmpty());
        }
    }
}

void AccessibilityTest::listsCarryTheirColumnHeadings()
{
    QCOMPARE(Of(Form3->ListBox1)->text(QAccessible::Description),
             QStringLiteral("columns No, Call, Points, Max WPM, Date, spc name"));
    QVERIFY(Of(Form10->ListBox1)
                ->text(QAccessible::Description)
                .startsWith(QStringLiteral("columns No, Call, Points, Max WPM, ")));
    QVERIFY(Of(Form1->ListBox1)
                ->text(QAccessible::Description)
                .endsWith(QStringLiteral("columns No, True Call, Your Answer, WPM, pts, Evaluation")));
}

// A reader reads a box by its text attribute runs: one run over the whole text, never an empty one.
void AccessibilityTest::callSignBoxesAreOneTextRun()
{
    for (QLineEdit* box : {static_cast<QLineEdit*>(Form1->Edit2), static_cast<QLineEdit*>(Form8->LabeledEdit1)}) {
        box->setText(QStringLiteral("DL2ABC"));
        QAccessibleTextInterface* text = Of(box)->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 6);
        QCOMPARE(text->text(0, 6), QStringLiteral("DL2ABC"));
        for (int offset : {0, 3, 5}) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, 6);
        }
        box->selectAll();
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(text->selectionCount(), 1);
        QCOMPARE(end - start, 6);
        QCOMPARE(Of(box)->text(QAccessible::Value), QStringLiteral("DL2ABC"));
    }
}

// What the screen shows and the keyboard cannot reach: the about box's text is its description (a reader
// says a dialog's description when it opens), and each block of Send Score names its buttons with its
// values.
void AccessibilityTest::shownValuesAreReadable()
{
    QVERIFY2(Of(Form2)->text(QAccessible::Description).startsWith(QStringLiteral("CW Velmo for windows Version ")),
             qPrintable(Of(Form2)->text(QAccessible::Description)));
    Form1->SendScore1->trigger();
    QVERIFY(QTest::qWaitForWindowActive(Form7));
    QCOMPARE(NameOf(Of(Form7->BitBtn1)), QStringLiteral("Send 20QSOs record, no record"));
    QCOMPARE(NameOf(Of(Form7->Button2)), QStringLiteral("20QSOs ranking, no record"));
    QCOMPARE(NameOf(Of(Form7->Button4)), QStringLiteral("Monthly Challenge ranking, no record"));
    folder->Write(QStringLiteral("JA1ZZZ50.zrt"), "broken\r\n");
    Form7->CheckTrialBlocks();
    QCOMPARE(NameOf(Of(Form7->Button3)), QStringLiteral("50QSOs ranking, record not valid"));
    Form7->Label6->setText(QStringLiteral("74536"));
    Form7->Label7->setText(QStringLiteral("50"));
    Form7->DescribeBlocks();
    QCOMPARE(NameOf(Of(Form7->Button3)), QStringLiteral("50QSOs ranking, best 74536 points, 50 WPM"));
}

// The end of a run reads the score sheet once.
void AccessibilityTest::theScoreSheetIsReadOnceAtTheEndOfARun()
{
    Form1->RadioGroup1->SetItemIndex(1);
    Form1->UpDown2->SetPosition(1);
    Form1->UpDown2Click();
    Form1->Button1->click();
    Seen().clear();
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    QTRY_VERIFY(Form5->isVisible());
    QTest::qWait(50);
    const QStringList spoken = Announced();
    QCOMPARE(spoken.size(), 2);
    QCOMPARE(spoken.at(0), QStringLiteral("Terrible down 4"));
    QCOMPARE(spoken.at(1),
             QStringLiteral("Rank none Score none Max WPM 0 Max COMBO none Great 0 so so 0 Bad 0 Terrible 1"));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
