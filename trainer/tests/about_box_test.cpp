/*
 * Tests the about box opened from the main window's menu. The box puts the focus on its close
 * button, leaves the main window usable and closes on Return. When About is triggered again while
 * the box sits behind the main window, the box comes forward with the focus back on that button.
 */
#include "about_box.h"
#include "fake_keytone.h"
#include "main_window.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/upper_case_edit.h"
#include "window_test_folder.h"

#include <QAction>
#include <QApplication>
#include <QTest>

class AboutBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts with a fresh keyer fake, a fresh test folder and new windows, with the
        // main window active.
        FakeKeytoneReset();
        folder = std::make_unique<WindowTestFolder>();
        CreateWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    void cleanup() { folder.reset(); }

    void aboutShowsTheBoxAndEnterClosesIt();
    void aboutWhileShownBringsTheFocusBackToClose();

private:
    std::unique_ptr<WindowTestFolder> folder;
};

void AboutBoxTest::aboutShowsTheBoxAndEnterClosesIt()
{
    Form1->About1->trigger();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QCOMPARE(QApplication::focusWidget(), Form2->Button1);
    QCOMPARE(Form2->Label3->text(), QStringLiteral("Version 3.0b")); // the release the build names
    QVERIFY(Form1->isEnabled());                                     // no lock: the main window stays usable
    QTest::keyClick(Form2->Button1, Qt::Key_Return);
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isVisible());
}

void AboutBoxTest::aboutWhileShownBringsTheFocusBackToClose()
{
    Form1->About1->trigger();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    // The about box stays open behind the main window; triggering About again must bring it
    // forward.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->About1->trigger();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QCOMPARE(QApplication::focusWidget(), Form2->Button1);
}

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
