/*
 * Drives the program's user-interface layer through Qt Test. Before each test a small
 * dialog-bordered form, holding an upper-case edit box and OK, Cancel, Close and plain buttons, is
 * shown, activated and given edit focus; it is destroyed after the test. Each test sends real key
 * and mouse events or calls the layer's functions, then compares what it recorded. A
 * DialogRecorder, cleared in init, supplies the error texts shown (Errors), the most boxes open at
 * once (MostOpen) and a hook that runs while a box is open (WhileOpen). Data-driven tests pair a
 * _data function that adds named rows with a test body that fetches each column.
 */
#include "errors.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/form.h"
#include "ui/guard.h"
#include "ui/key_events.h"
#include "ui/label.h"
#include "ui/one_line_validator.h"
#include "ui/program_style.h"
#include "ui/radio_group.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"
#include "ui/upper_case_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

// A small window to drive the layer's controls through the keyboard and the mouse.
class TestForm : public Form
{
public:
    // Every control is parented to Client(), so the form owns and deletes them. The key-press hook
    // records each character before keyRule runs. So typed holds what the handler was given, while
    // the box gets whatever keyRule leaves in the character.
    TestForm() : Form(QStringLiteral("Test"), 300, 200, BorderKind::Dialog)
    {
        edit = new UpperCaseEdit(Client(), QRect(8, 8, 120, 24));
        ok = new BitBtn(Client(), QStringLiteral("&OK"), QRect(8, 100, 75, 25), ButtonKind::Ok);
        cancel = new BitBtn(Client(), QStringLiteral("&Cancel"), QRect(90, 100, 75, 25), ButtonKind::Cancel);
        other = new Button(Client(), QStringLiteral("Other"), QRect(170, 100, 75, 25));
        close = new BitBtn(Client(), QStringLiteral("&Close"), QRect(170, 140, 75, 25), ButtonKind::Close);
        OnKeyPress(edit, [this](QChar& key) {
            typed.append(key);
            if (keyRule)
                keyRule(key);
        });
    }

    UpperCaseEdit* edit;
    BitBtn* ok;
    BitBtn* cancel;
    Button* other;
    BitBtn* close;
    QString typed; // every character the edit's key-press handler saw
    // Per-test rule that gets the character by reference. The tests expect that clearing it to a
    // null QChar drops the key, and that assigning another character makes the box take that one
    // instead.
    std::function<void(QChar&)> keyRule;
    // Called from FormShow when set; failingShowEndsOnlyTheShow makes it throw.
    std::function<void()> onShow;
    // Counts FormClose calls, so a test can tell a real close from a refused or bypassed one.
    int closes = 0;

protected:
    void FormShow() override
    {
        if (onShow)
            onShow();
    }
    void FormClose() override { ++closes; }
};

class UiLayerTest : public QObject
{
    Q_OBJECT

private slots:
    // The recorder is cleared first so errors left by an earlier test don't enter this one's
    // comparisons. Waiting for activation matters because key clicks and focus checks need the
    // form to be the active window.
    void init()
    {
        dialogs.Clear();
        form = std::make_unique<TestForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->edit->setFocus();
    }
    // Destroying the form also deletes every control a test added to its client area.
    void cleanup() { form.reset(); }

    void keyPressHandlerSeesAndChangesTheCharacter_data();
    void keyPressHandlerSeesAndChangesTheCharacter();
    void failingKeyHandlerShowsTheErrorAndDropsTheKey();
    void upperCaseEditUpperCasesTypedAndPastedLettersOnly();
    void enterAndEscPressTheDefaultAndCancelButtons_data();
    void enterAndEscPressTheDefaultAndCancelButtons();
    void closeKindButtonHidesItsWindow();
    void guardShowsTheMessageAndEndsTheHandler_data();
    void guardShowsTheMessageAndEndsTheHandler();
    void failingShowEndsOnlyTheShow();
    void radioGroupClicksOnEveryIndexChange();
    void upDownClampsAndClicksOnlyForTheUser();
    void trackBarChangesOnlyOnARealChange();
    void disabledWindowKeepsItsControlsOwnState();
    void workWaitingForDialogsRunsOnceTheLastHasClosed();
    void closeFromTheWindowManagerWaitsWhileDisabled_data();
    void closeFromTheWindowManagerWaitsWhileDisabled();
    void selfSizingLabelFitsItsTextOnceShown_data();
    void selfSizingLabelFitsItsTextOnceShown();
    void programStyleDrawsAsThePlatformStyle();
    void validatorsKeepOneLineAndTheCursor_data();
    void validatorsKeepOneLineAndTheCursor();
    void editBoxSelectsItsTextOnEntryButNotOnAClick_data();
    void editBoxSelectsItsTextOnEntryButNotOnAClick();

private:
    std::unique_ptr<TestForm> form;
    // Lives as long as the test object; tests read Errors and MostOpen and may set WhileOpen.
    DialogRecorder dialogs;
};

void UiLayerTest::keyPressHandlerSeesAndChangesTheCharacter_data()
{
    // rule names the change keyRule makes ("" for none), keys is what gets typed, seen is what the
    // handler must record and text is what the box must end with. In the "a-b" rows typed is still
    // "a-b", because recording comes before the rule. In the last row Backspace deletes the x, and
    // Enter and Esc add nothing, so the box ends empty.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<QString>("text");
    QTest::newRow("letters pass, upper-cased by the box") << ""
                                                          << "ab1"
                                                          << "ab1"
                                                          << "AB1";
    QTest::newRow("dropped character never reaches the box") << "drop-"
                                                             << "a-b"
                                                             << "a-b"
                                                             << "AB";
    QTest::newRow("changed character is the one the box takes") << "dash-to-slash"
                                                                << "a-b"
                                                                << "a-b"
                                                                << "A/B";
    QTest::newRow("enter, esc and backspace come as control characters") << ""
                                                                         << "x\r\x1b\b"
                                                                         << "x\r\x1b\b"
                                                                         << "";
}

void UiLayerTest::keyPressHandlerSeesAndChangesTheCharacter()
{
    QFETCH(QString, rule);
    QFETCH(QString, keys);
    QFETCH(QString, seen);
    QFETCH(QString, text);
    form->ok->setEnabled(false); // Enter and Esc reach the box only while no button takes them
    form->cancel->setEnabled(false);
    // The row's rule name is captured by value, so one lambda serves every row.
    form->keyRule = [rule](QChar& key) {
        if (key == QLatin1Char('-') && rule == QLatin1String("drop-"))
            key = QChar();
        if (key == QLatin1Char('-') && rule == QLatin1String("dash-to-slash"))
            key = QLatin1Char('/');
    };
    // Control characters in keys are sent as their named keys; any other character is typed as
    // text, one at a time.
    for (QChar c : keys) {
        if (c == QLatin1Char('\r'))
            QTest::keyClick(form->edit, Qt::Key_Return);
        else if (c == QChar(27))
            QTest::keyClick(form->edit, Qt::Key_Escape);
        else if (c == QLatin1Char('\b'))
            QTest::keyClick(form->edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(form->edit, QString(c));
    }
    QCOMPARE(form->typed, seen);
    QCOMPARE(form->edit->text(), text);
}

void UiLayerTest::failingKeyHandlerShowsTheErrorAndDropsTheKey()
{
    // An exception from the key handler is expected to be caught by the layer. The x never reaches
    // the box ("axb" ends as "AB") and its message is reported once, with a period added.
    form->keyRule = [](QChar& key) {
        if (key == QLatin1Char('x'))
            throw ConvertError(QStringLiteral("'x' is not a valid integer value"));
    };
    QTest::keyClicks(form->edit, QStringLiteral("axb"));
    QCOMPARE(form->edit->text(), QStringLiteral("AB"));
    QCOMPARE(dialogs.Errors, QStringList{QStringLiteral("'x' is not a valid integer value.")});
}

void UiLayerTest::upperCaseEditUpperCasesTypedAndPastedLettersOnly()
{
    // Typing q then 1 must give exactly two textChanged signals, the first already "Q". The Ctrl+V
    // paste of "abc/d" arrives as "ABC/D" in a single third change. setText is left alone:
    // "Error(-5)" keeps its mixed case.
    QSignalSpy changes(form->edit, &QLineEdit::textChanged);
    QTest::keyClicks(form->edit, QStringLiteral("q1"));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("Q")); // never a lower-case text in between
    QApplication::clipboard()->setText(QStringLiteral("abc/d"));
    QTest::keyClick(form->edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->edit->text(), QStringLiteral("Q1ABC/D"));
    QCOMPARE(changes.count(), 3);
    QVERIFY(form->typed.endsWith(QChar(22))); // the handler saw the paste as Ctrl+V
    form->edit->setText(QStringLiteral("Error(-5)"));
    QCOMPARE(form->edit->text(), QStringLiteral("Error(-5)"));
}

void UiLayerTest::enterAndEscPressTheDefaultAndCancelButtons_data()
{
    // focus picks the widget that gets the key, and okEnabled says whether OK can take Enter.
    // pressed lists the buttons clicked, and typed is what the edit's handler saw. Only when OK is
    // disabled does Enter fall through to the edit, where it shows up as \r.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("typed");
    QTest::newRow("enter in the edit presses OK") << "edit" << true << int(Qt::Key_Return) << "ok"
                                                  << "";
    QTest::newRow("keypad enter too") << "edit" << true << int(Qt::Key_Enter) << "ok"
                                      << "";
    QTest::newRow("enter on another button presses that one") << "other" << true << int(Qt::Key_Return) << "other"
                                                              << "";
    QTest::newRow("esc presses cancel") << "edit" << true << int(Qt::Key_Escape) << "cancel"
                                        << "";
    QTest::newRow("disabled OK leaves enter to the edit") << "edit" << false << int(Qt::Key_Return) << ""
                                                          << "\r";
}

void UiLayerTest::enterAndEscPressTheDefaultAndCancelButtons()
{
    QFETCH(QString, focus);
    QFETCH(bool, okEnabled);
    QFETCH(int, key);
    QFETCH(QString, pressed);
    QFETCH(QString, typed);
    QString clicked;
    // Each slot appends its name, so a key that clicked two buttons would read as, say, "okcancel"
    // and fail the comparison.
    connect(form->ok, &QPushButton::clicked, this, [&] { clicked += QStringLiteral("ok"); });
    connect(form->cancel, &QPushButton::clicked, this, [&] { clicked += QStringLiteral("cancel"); });
    connect(form->other, &QPushButton::clicked, this, [&] { clicked += QStringLiteral("other"); });
    form->ok->setEnabled(okEnabled);
    // Only the "other" rows move the key off the edit.
    QWidget* target = focus == QLatin1String("other") ? static_cast<QWidget*>(form->other) : form->edit;
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(clicked, pressed);
    QCOMPARE(form->typed, typed);
}

void UiLayerTest::closeKindButtonHidesItsWindow()
{
    // A Close-kind button is expected to hide its window through the normal close path, so
    // FormClose runs exactly once.
    form->close->click();
    QVERIFY(!form->isVisible());
    QCOMPARE(form->closes, 1);
}

void UiLayerTest::guardShowsTheMessageAndEndsTheHandler_data()
{
    // Each row throws one failure from a guarded slot and gives the single message expected. A
    // period is added unless the text already ends in one or in a closing quote. A plain
    // std::exception is reported by its what() text.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("shown");
    QTest::newRow("file error") << "file"
                                << "Cannot open file x.spc.";
    QTest::newRow("no period after a closing quote, as before") << "quote"
                                                                << "Cannot open \"x.spc\"";
    QTest::newRow("message already ending in a period") << "period"
                                                        << "Stop.";
    QTest::newRow("any std::exception") << "std"
                                        << "bad thing.";
}

void UiLayerTest::guardShowsTheMessageAndEndsTheHandler()
{
    QFETCH(QString, failure);
    QFETCH(QString, shown);
    struct Handler
    {
        QString failure;
        bool finished = false;
        void Run()
        {
            if (failure == QLatin1String("file"))
                throw FileError(QStringLiteral("Cannot open file x.spc"));
            if (failure == QLatin1String("quote"))
                throw FileError(QStringLiteral("Cannot open \"x.spc\""));
            if (failure == QLatin1String("period"))
                throw CwError(QStringLiteral("Stop."));
            throw std::runtime_error("bad thing");
            finished = true;
        }
    } handler{failure};
    // Guarded turns the member call into a slot. The test expects it to catch the exception and
    // report it, so click() returns normally and the single recorded message can be compared.
    connect(form->other, &QPushButton::clicked, this, Guarded(&handler, &Handler::Run));
    form->other->click();
    QVERIFY(!handler.finished);
    QCOMPARE(dialogs.Errors, QStringList{shown});
}

void UiLayerTest::failingShowEndsOnlyTheShow()
{
    // Hiding first makes the next show() run FormShow again, now with a throwing hook. The window
    // must still end up visible, with the error reported and a period added.
    form->hide();
    form->onShow = [] { throw FileError(QStringLiteral("Cannot read")); };
    form->show();
    QVERIFY(form->isVisible());
    QCOMPARE(dialogs.Errors, QStringList{QStringLiteral("Cannot read.")});
}

void UiLayerTest::radioGroupClicksOnEveryIndexChange()
{
    // SetItemIndex emits Click only when the index changes: setting 2 twice gives one click, and a
    // user click on button 0 gives the second. An index past the end, 9, lands on the last item, 2
    // (a change, so a third click). Then -1 unchecks every button and brings the count to four.
    RadioGroup group(form->Client(), QStringLiteral("Mode"), {"A", "B", "C"}, QRect(8, 40, 120, 60));
    group.show();
    QSignalSpy clicks(&group, &RadioGroup::Click);
    group.SetItemIndex(2);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(group.ItemIndex(), 2);
    QVERIFY(group.Button(2)->isChecked());
    group.SetItemIndex(2);
    QCOMPARE(clicks.count(), 1);
    QTest::mouseClick(group.Button(0), Qt::LeftButton);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(group.ItemIndex(), 0);
    group.SetItemIndex(9);
    QCOMPARE(group.ItemIndex(), 2);
    group.SetItemIndex(-1);
    QCOMPARE(clicks.count(), 4);
    for (int i = 0; i < group.Count(); ++i)
        QVERIFY(!group.Button(i)->isChecked());
}

void UiLayerTest::upDownClampsAndClicksOnlyForTheUser()
{
    // Range 5 to 80, starting at 25. SetPosition clamps, 100 to 80 and 3 to 5, without emitting
    // Click. Each arrow press steps by one and stops at the bounds rather than wrapping, yet still
    // emits Click. So the down press at 5 and the up press to 6 make two clicks.
    UpDown arrows(form->Client(), Qt::Vertical, QRect(200, 8, 16, 24), 5, 80, 25);
    arrows.show();
    QSignalSpy clicks(&arrows, &UpDown::Click);
    arrows.SetPosition(100);
    QCOMPARE(arrows.Position(), 80);
    arrows.SetPosition(3);
    QCOMPARE(arrows.Position(), 5);
    QCOMPARE(clicks.count(), 0);
    QTest::mouseClick(arrows.DownButton(), Qt::LeftButton);
    QCOMPARE(arrows.Position(), 5); // no wrap
    QTest::mouseClick(arrows.UpButton(), Qt::LeftButton);
    QCOMPARE(arrows.Position(), 6);
    QCOMPARE(clicks.count(), 2);
}

void UiLayerTest::trackBarChangesOnlyOnARealChange()
{
    // Same range and start as the UpDown test, never shown. Setting 25 is no change, so there is
    // no signal. Setting 3 clamps to 5 and fires once. Setting 4 clamps to 5 again, which is no
    // change.
    TrackBar slider(form->Client(), QRect(8, 40, 113, 33), 5, 80, 25);
    QSignalSpy changes(&slider, &TrackBar::Change);
    slider.SetPosition(25);
    QCOMPARE(changes.count(), 0);
    slider.SetPosition(3);
    QCOMPARE(slider.Position(), 5);
    slider.SetPosition(4);
    QCOMPARE(changes.count(), 1);
}

void UiLayerTest::disabledWindowKeepsItsControlsOwnState()
{
    // Disabling whole windows must leave each child's own enabled flag alone. OK still counts as
    // enabled relative to its form, and after re-enabling, the button disabled beforehand stays
    // disabled.
    TestForm second;
    form->other->setEnabled(false);
    SetWindowsEnabled({form.get(), &second}, false);
    QVERIFY(!form->isEnabled() && !second.isEnabled());
    QVERIFY(form->ok->isEnabledTo(form.get()));
    SetWindowsEnabled({form.get(), &second}, true);
    QVERIFY(form->ok->isEnabled());
    QVERIFY(!form->other->isEnabled());
}

void UiLayerTest::closeFromTheWindowManagerWaitsWhileDisabled_data()
{
    // A close from the title bar is refused while the window is disabled; a close from code always
    // goes through. closes says both whether the window ends hidden and whether FormClose ran
    // once.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("fromCode");
    QTest::addColumn<bool>("closes");
    QTest::newRow("title bar, enabled") << true << false << true;
    QTest::newRow("title bar, disabled") << false << false << false;
    QTest::newRow("code, enabled") << true << true << true;
    QTest::newRow("code, disabled") << false << true << true;
}

void UiLayerTest::closeFromTheWindowManagerWaitsWhileDisabled()
{
    QFETCH(bool, enabled);
    QFETCH(bool, fromCode);
    QFETCH(bool, closes);
    SetWindowsEnabled({form.get()}, enabled);

    if (fromCode) {
        // form->close is the Close button field, so the widget's close() has to be named through
        // QWidget.
        form->QWidget::close();
    } else {
        // What the platform does with the window manager's close request (WM_DELETE_WINDOW on X11): a
        // close event to the native window, which the widget gets as a spontaneous close.
        QCloseEvent request;
        QCoreApplication::sendEvent(form->windowHandle(), &request);
        // An ignored request leaves the native window open.
        QCOMPARE(request.isAccepted(), closes);
    }

    QCOMPARE(form->isVisible(), !closes);
    QCOMPARE(form->closes, closes ? 1 : 0);
}

void UiLayerTest::workWaitingForDialogsRunsOnceTheLastHasClosed()
{
    // The outer message's WhileOpen hook opens an inner box on its first entry, so MostOpen must
    // reach 2. Work queued with AfterModalDialogs while boxes are open must wait: even after 10 ms
    // inside either box, ran stays empty. After the outer box closes, only the work tied to the
    // live form runs, and it runs once.
    QStringList ran;
    auto gone = std::make_unique<QObject>();
    int depth = 0;
    dialogs.WhileOpen = [&] {
        if (++depth == 1) {
            AfterModalDialogs(form.get(), [&] { ran << QStringLiteral("after"); });
            AfterModalDialogs(gone.get(), [&] { ran << QStringLiteral("gone"); });
            ShowErrorBox(QStringLiteral("Inner")); // a second box inside the first
            // Deleted while the outer box is still open, so the work tied to it must never run.
            gone.reset();
        }
        // depth-- compares before decrementing: the inner entry sees 2 open boxes, then the outer
        // sees 1.
        QCOMPARE(OpenModalDialogs(), depth--);
        QTest::qWait(10);
        QCOMPARE(ran, QStringList());
    };
    ShowMessage(QStringLiteral("Outer"));
    QCOMPARE(OpenModalDialogs(), 0);
    QCOMPARE(dialogs.MostOpen, 2);
    QTRY_COMPARE(ran, QStringList{QStringLiteral("after")});
    // A further wait proves the queued work ran only once.
    QTest::qWait(10);
    QCOMPARE(ran, QStringList{QStringLiteral("after")});
    dialogs.Clear();
}

// The ways a label can first be seen, each a moment at which it may measure itself.
enum class LabelSeen
{
    WithItsWindow,  // the window is shown
    ShownLater,     // hidden in the shown window, then shown
    WindowPictured, // the hidden window is pictured
};
// Lets the enum serve as a QTest column type.
Q_DECLARE_METATYPE(LabelSeen)

void UiLayerTest::selfSizingLabelFitsItsTextOnceShown_data()
{
    // Every alignment case is repeated for each way, named "case, way". text is set at creation
    // and later after the label is seen. The empty-label row checks that an alignment set before
    // there is any text still holds when text arrives.
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("later");
    QTest::addColumn<LabelSeen>("seen");
    const QList<std::pair<const char*, LabelSeen>> ways = {
        {"with its window", LabelSeen::WithItsWindow},
        {"shown later in its window", LabelSeen::ShownLater},
        {"in a pictured hidden window", LabelSeen::WindowPictured},
    };
    for (const auto& [way, seen] : ways) {
        // addRow formats the row name; the lambda hands the row back so its columns can be
        // streamed on.
        const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", name, way); };
        row("left edge stays") << Qt::Alignment(Qt::AlignLeft) << "Speed"
                               << "Speed (WPM)" << seen;
        row("right edge stays") << Qt::Alignment(Qt::AlignRight) << "Speed"
                                << "Speed (WPM)" << seen;
        row("centre stays") << Qt::Alignment(Qt::AlignHCenter) << "Speed"
                            << "Speed (WPM)" << seen;
        row("empty label aligned, filled later") << Qt::Alignment(Qt::AlignRight) << ""
                                                 << "Speed" << seen;
    }
}

// A label measures its text only when it is about to be seen; where it stands must be what measuring at once
// would have given.
void UiLayerTest::selfSizingLabelFitsItsTextOnceShown()
{
    QFETCH(Qt::Alignment, alignment);
    QFETCH(QString, text);
    QFETCH(QString, later);
    QFETCH(LabelSeen, seen);
    // A larger bold font makes the text wider than the default, so a label that kept its first
    // size would fail.
    QFont font = QApplication::font();
    font.setPointSize(font.pointSize() + 7);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The wider of the advance and the ink width is the width the label is expected to take.
    const auto width = [&](const QString& s) {
        return std::max(metrics.horizontalAdvance(s), metrics.boundingRect(s).width());
    };
    const int x = 150;
    // anchor is the point the alignment keeps fixed, taken from the first text at x = 150: its
    // right edge, centre or left edge. For right alignment with "Speed" w pixels wide, anchor is
    // 150 + w. "Speed (WPM)", w2 wide, must then start at 150 + w − w2.
    const int anchor = alignment & Qt::AlignRight     ? x + width(text)
                       : alignment & Qt::AlignHCenter ? x + width(text) / 2
                                                      : x;
    const auto leftFor = [&](const QString& s) {
        return alignment & Qt::AlignRight     ? anchor - width(s)
               : alignment & Qt::AlignHCenter ? anchor - width(s) / 2
                                              : anchor;
    };

    Form window(QStringLiteral("Labels"), 400, 100, BorderKind::Dialog);
    // The panel lets the ShownLater case hide the label together with its parent inside a window
    // that is shown.
    auto* panel = new QWidget(window.Client());
    panel->resize(window.Client()->size());
    auto* label = new Label(panel, text, x, 20);
    label->setFont(font);
    label->SetAlignment(alignment);
    if (seen == LabelSeen::ShownLater)
        panel->hide();
    // Processing events here means any measuring triggered by the polish has already happened
    // before the label is seen.
    QApplication::processEvents(); // the polish Qt asks for every new widget
    switch (seen) {
    case LabelSeen::WithItsWindow:
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        break;
    case LabelSeen::ShownLater:
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        panel->show();
        break;
    case LabelSeen::WindowPictured:
        // Grabbing renders the window without showing it; the label must be sized for that too.
        window.grab();
        break;
    }
    QCOMPARE(label->geometry(), QRect(leftFor(text), 20, width(text), metrics.height()));
    // Changing the text once the label has been seen must re-measure it at once, around the same
    // anchor.
    label->setText(later);
    QCOMPARE(label->geometry(), QRect(leftFor(later), 20, width(later), metrics.height()));
}

namespace {
// An image of the controls, together with whether the menu bar's overflow button was visible when
// it was taken.
struct Picture
{
    QImage image;
    bool overflowShown = false;
};

// The layer's controls below a menu bar too narrow for its menus, as drawn under the application's style.
Picture PictureOfControls()
{
    QWidget window;
    // A fixed size keeps both pictures the same size. The eight menus don't fit the bar, so it
    // needs its overflow button.
    window.setFixedSize(300, 170);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(&window);
    // Non-native, so the bar is drawn inside the widget and appears in the grab.
    bar->setNativeMenuBar(false);
    layout->setMenuBar(bar);
    layout->addStretch();
    for (const char* title : {"&File", "&Network", "&Local", "&Help", "&Options", "&Window", "&Records", "&More"})
        bar->addMenu(QString::fromLatin1(title));
    auto* group = new QGroupBox(QStringLiteral("Practice A"), &window);
    group->setGeometry(130, 30, 160, 90);
    new Label(group, QStringLiteral("WPM"), 100, 20);
    new UpDown(group, Qt::Horizontal, QRect(16, 16, 25, 16), 5, 80, 25);
    new TrackBar(group, QRect(8, 40, 140, 33), 5, 80, 25);
    new RadioGroup(&window, QStringLiteral("Mode"), {QStringLiteral("A"), QStringLiteral("B")}, QRect(8, 60, 110, 55));
    auto* edit = new UpperCaseEdit(&window, QRect(8, 30, 110, 24));
    edit->setText(QStringLiteral("JA1ABC"));
    new BitBtn(&window, QStringLiteral("&OK"), QRect(8, 130, 75, 25), ButtonKind::Ok);
    window.show();
    QApplication::processEvents();
    // Found so the result can prove the overflow button, and with it its icon, was actually
    // visible in the picture.
    const auto* overflow = bar->findChild<QToolButton*>();
    QImage image = window.grab().toImage();
    // The group boxes are drawn by the program's own style, not as the platform does (their own test is with
    // the windows).
    QPainter painter(&image);
    // Each box's whole rectangle, including its frame, title and the controls inside it, is
    // painted black in both pictures.
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        painter.fillRect(box->geometry(), Qt::black);
    painter.end();
    return {image, overflow && overflow->isVisible()};
}
} // namespace

// The program's style only puts work off: controls other than group boxes, down to the icon of a menu bar's
// overflow button, look exactly as under the platform's style it stands for.
void UiLayerTest::programStyleDrawsAsThePlatformStyle()
{
    // The application's style must be a proxy; its base style is the platform style to compare
    // against.
    const auto* program = qobject_cast<const QProxyStyle*>(QApplication::style());
    QVERIFY(program);
    const QString platform = program->baseStyle()->name();
    const Picture programs = PictureOfControls();
    // The platform style is set by name. UseProgramStyle then restores the program's style before
    // any QVERIFY can end the test early and leave later tests under the wrong style.
    QApplication::setStyle(platform);
    const Picture platforms = PictureOfControls();
    UseProgramStyle();
    QVERIFY(programs.overflowShown);
    // QImage equality compares pixels, so any drawing difference fails.
    QVERIFY(programs.image == platforms.image);
}

void UiLayerTest::validatorsKeepOneLineAndTheCursor_data()
{
    // Each row gives the input and its cursor, then the expected text and cursor. Dropping a
    // character before the cursor moves it back by one: "AB\tXCD" at 4 becomes "ABXCD" at 3, while
    // at 2 the tab lies after the cursor and the cursor stays. CR and LF both go, 11 to 9. The
    // call-sign validator also drops accented letters and the replacement character but keeps
    // half-width katakana and kanji.
    QTest::addColumn<bool>("callSign"); // the call-sign boxes' validator, else the answer box's
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("keptPosition");

    QTest::newRow("tab before the cursor") << true << "AB\tXCD" << 4 << "ABXCD" << 3;
    QTest::newRow("tab after the cursor") << true << "AB\tXCD" << 2 << "ABXCD" << 2;
    QTest::newRow("nothing to drop") << true << "QQ1ABC" << 3 << "QQ1ABC" << 3;
    QTest::newRow("answer: pasted line break") << false << "RN9T\r\nEXTRA" << 11 << "RN9TEXTRA" << 9;
    QTest::newRow("answer keeps what the code page cannot hold") << false << "R\u00c9" << 2 << "R\u00c9" << 2;
    QTest::newRow("call sign: accented letter and slashed O") << true << "Q\u00c9Q\u00d81" << 5 << "QQ1" << 3;
    QTest::newRow("call sign: half-width katakana and kanji kept")
        << true << "\uff71\u65e5Q" << 3 << "\uff71\u65e5Q" << 3;
    QTest::newRow("call sign: replacement character dropped") << true << "Q\ufffdQ" << 3 << "QQ" << 2;
}

void UiLayerTest::validatorsKeepOneLineAndTheCursor()
{
    QFETCH(bool, callSign);
    QFETCH(QString, input);
    QFETCH(int, position);
    QFETCH(QString, kept);
    QFETCH(int, keptPosition);
    OneLineValidator answer;
    CallSignValidator call;
    // Both validators are built for every row; the reference picks the one the row names.
    const QValidator& validator = callSign ? static_cast<const QValidator&>(call) : answer;
    // validate edits input and position in place and must still accept the result.
    QCOMPARE(validator.validate(input, position), QValidator::Acceptable);
    QCOMPARE(input, kept);
    QCOMPARE(position, keptPosition);
}

void UiLayerTest::editBoxSelectsItsTextOnEntryButNotOnAClick_data()
{
    // Entering by Tab, code or window reactivation must select the old text, so typing replaces
    // it. A left or right click must not, so typing goes after it. The upper-case edit upper-cases
    // what is typed; the plain box keeps it.
    QTest::addColumn<bool>("upperCase");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("after"); // the text after typing "jh1abc"
    for (const bool upper : {true, false}) {
        const QString typed = upper ? QStringLiteral("JH1ABC") : QStringLiteral("jh1abc");
        const char* kind = upper ? "upper-case edit" : "plain edit";
        for (const char* way : {"Tab", "code", "window activation"})
            QTest::addRow("%s, %s", kind, way) << upper << QString::fromLatin1(way) << typed;
        QTest::addRow("%s, click", kind) << upper << QStringLiteral("click") << QStringLiteral("PSE INPUT") + typed;
        QTest::addRow("%s, right click", kind)
            << upper << QStringLiteral("right click") << QStringLiteral("PSE INPUT") + typed;
    }
}

void UiLayerTest::editBoxSelectsItsTextOnEntryButNotOnAClick()
{
    QFETCH(bool, upperCase);
    QFETCH(QString, way);
    QFETCH(QString, after);
    // The plain box comes last in the tab order, right after the close button.
    auto* plain = new QLineEdit(form->Client());
    plain->setGeometry(8, 40, 120, 24);
    plain->show();
    QLineEdit* edit = upperCase ? static_cast<QLineEdit*>(form->edit) : plain;
    edit->setText(QStringLiteral("PSE INPUT"));
    // Focus starts on OK so that entering the box is a real focus change.
    form->ok->setFocus();
    QVERIFY(!edit->hasSelectedText());
    QSignalSpy selections(edit, &QLineEdit::selectionChanged);

    if (way == "Tab") {
        // The upper-case edit is reached by Backtab from OK, and the plain box by Tab from Close.
        QWidget* neighbour = upperCase ? static_cast<QWidget*>(form->ok) : form->close;
        neighbour->setFocus();
        QTest::keyClick(neighbour, upperCase ? Qt::Key_Backtab : Qt::Key_Tab);
    } else if (way == "code") {
        edit->setFocus();
    } else if (way == "window activation") {
        edit->setFocus();
        // Cleared so that only the reactivation itself can select the text again.
        edit->deselect();
        // A second top-level window takes activation away, then the form takes it back.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    } else {
        // Clicked near the right end so the cursor lands after the existing text, where typing
        // then appends.
        QTest::mouseClick(edit, way == "click" ? Qt::LeftButton : Qt::RightButton, {},
                          QPoint(edit->width() - 4, edit->height() / 2));
        if (QWidget* menu = QApplication::activePopupWidget()) // the box's own menu, after a right click
            menu->close();
    }
    const bool click = way.endsWith(QLatin1String("click"));
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), click ? QString() : QStringLiteral("PSE INPUT"));
    // Not even for a moment: a screen reader speaks every change of the selection.
    if (click)
        QCOMPARE(selections.count(), 0);
    // Typing replaces a selection or inserts at the cursor, giving the row's after text.
    QTest::keyClicks(edit, QStringLiteral("jh1abc"));
    QCOMPARE(edit->text(), after);
}

// Creates the QApplication and runs every private slot, calling init and cleanup around each test
// and each data row.
QTEST_MAIN(UiLayerTest)
#include "ui_layer_test.moc"
