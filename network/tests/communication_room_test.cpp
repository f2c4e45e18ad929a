/*
 * Drives the communication room window (Form12) through the main window's two room menu items,
 * against a local TestScoreServer that answers every request with one board row. init builds fresh
 * windows, a fresh server and a test folder for each test, and points the browser module at the
 * built one; cleanup drops them and fails the test if any error dialog was recorded. The tests
 * cover locking the other windows while the room is open, loading the board in the web view,
 * posting comments through ClientSocket1, failures and their status line, missing browser modules,
 * and releasing the browser's helper processes on close.
 */
#include "client_socket.h"
#include "communication_room.h"
#include "fake_keytone.h"
#include "helper_processes.h"
#include "main_window.h"
#include "test_score_server.h"
#include "text_lines.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/upper_case_edit.h"
#include "web_browser.h"
#include "window_test_folder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Typed into the main window in init; it is the first field of every post body.
const QString OwnCall = QStringLiteral("QQ1ABC/P");
// The server's reply to every request, set in init; tests look for it in the board text to know
// the board page really arrived.
const QString BoardRow = QStringLiteral("QQ1ABC/P,HELLO,");
// The status line text after a post that could not connect, whether by refusal, failed look-up or
// time-out.
const QString ConnectionFailed = QStringLiteral("Connection Failed.");

QAction* RoomItem(bool japanese)
{
    // The Japanese room is the second menu item and the English room the first.
    return japanese ? Form1->Communication2 : Form1->Communication1;
}

// Every other window of the program, found among the top-level windows rather than from the room's list,
// "1" each while enabled.
QString OtherWindows()
{
    // One character per Form window other than the room, in top-level widget order, so a single
    // wrongly enabled window shows at its position.
    QString text;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<Form*>(window) != nullptr && window != Form12)
            text += window->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
// Twelve characters, so comparing with these also checks that exactly twelve other Form windows
// exist.
const QString Unlocked = QStringLiteral("111111111111");
const QString Locked = QStringLiteral("000000000000");

// The board's text as the view shows it, once the view has handed it over.
QString BoardText()
{
    // Held by shared pointers copied into the callback, so a callback that arrives after the wait
    // below gave up still writes to live memory.
    auto text = std::make_shared<QString>();
    auto done = std::make_shared<bool>(false);
    Form12->WebBrowser1->ReadText([text, done](const QString& page) {
        *text = page;
        *done = true;
    });
    // An empty string after the 20-second limit, which makes any contains(BoardRow) check fail.
    return QTest::qWaitFor([done] { return *done; }, 20000) ? *text : QString();
}

// Pages the view has finished loading without an error.
int Loaded(const QSignalSpy& loads)
{
    int count = 0;
    // The first argument of each LoadFinished signal tells whether the load succeeded; failed
    // loads are not counted.
    for (const QList<QVariant>& load : loads)
        count += load.at(0).toBool() ? 1 : 0;
    return count;
}

// Typed into the comment field: keys for Latin text, the input method's committed text for the rest.
void Type(const QString& text)
{
    // The Latin-1 round trip returns the same string only when every character fits Latin-1;
    // "HELLO, 5NN," goes in as key clicks, while text such as "こんにちは" goes through the input
    // method path.
    if (QString::fromLatin1(text.toLatin1()) == text) {
        QTest::keyClicks(Form12->Edit1, text);
        return;
    }
    // A commit event inserts the whole string at once, as a finished input method composition
    // would.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(Form12->Edit1, &commit);
}

// The requests that reached the server by the program's own socket (the browser's are HTTP/1.1).
QList<QByteArray> CommentPosts(const QList<QByteArray>& requests)
{
    QList<QByteArray> posts;
    // Only the program's posts start with "POST "; the browser's board requests are GETs and are
    // filtered out.
    for (const QByteArray& request : requests)
        if (request.startsWith("POST "))
            posts << request;
    return posts;
}
} // namespace

class CommunicationRoomTest : public QObject
{
    Q_OBJECT

private slots:
    // The server is created and given its reply before CreateWindows, and the module file is set
    // before it too, so the first room opening already finds both.
    void init()
    {
        FakeKeytoneReset();
        dialogs.Clear();
        folder = std::make_unique<WindowTestFolder>();
        server = std::make_unique<TestScoreServer>();
        QVERIFY(server->IsListening());
        server->SetReply(TestScoreServer::Reply({BoardRow}));
        SetBrowserModuleFile(QStringLiteral(CW_BROWSER_MODULE));
        CreateWindows();
        Form1->show();
        // The own call comes from the main window's field, so every post body here starts with
        // "QQ1ABC/P,".
        Form1->Edit2->setText(OwnCall);
    }

    // The folder and server are dropped before the dialog check, so a failed comparison does not
    // leave them to the next test.
    void cleanup()
    {
        folder.reset();
        server.reset();
        // Any error dialog recorded during the test fails it here.
        QCOMPARE(dialogs.Errors, QStringList());
    }

    void opensTheRoomOverLockedWindows_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("board");
        QTest::newRow("English room") << false << false << QStringLiteral("/cgi-bin/zrt/oneline.cgi");
        QTest::newRow("Japanese room after the English one")
            << false << true << QStringLiteral("/cgi-bin/zrt/oneline_j.cgi");
        QTest::newRow("English room after the Japanese one")
            << true << false << QStringLiteral("/cgi-bin/zrt/oneline.cgi");
    }

    // A room is first opened, given stray text and closed, to check that the next opening (of
    // either room) clears the field, disables BitBtn1 and relocks the windows.
    void opensTheRoomOverLockedWindows()
    {
        QFETCH(bool, before);
        QFETCH(bool, japanese);
        QFETCH(QString, board);
        // The menu item must be enabled, which it is only while no room is open.
        QVERIFY(RoomItem(before)->isEnabled());
        RoomItem(before)->trigger();
        Form12->Edit1->setText(QStringLiteral("left over"));
        Form12->close();
        QCOMPARE(OtherWindows(), Unlocked);

        RoomItem(japanese)->trigger();
        QVERIFY(Form12->isVisible());
        QCOMPARE(OtherWindows(), Locked);
        QCOMPARE(Form1->RoomIsJapanese, japanese);
        QCOMPARE(Form1->CommentScript, japanese ? QStringLiteral("comment_j.cgi") : QStringLiteral("comment.cgi"));
        QCOMPARE(Form12->Edit1->text(), QString());
        QVERIFY(!Form12->BitBtn1->isEnabled());
        // Only the Japanese room turns input methods on for the comment field, and the two rooms
        // use different fonts.
        QCOMPARE(Form12->Edit1->testAttribute(Qt::WA_InputMethodEnabled), japanese);
        QCOMPARE(Form12->Edit1->font().family(), japanese ? QStringLiteral("MS Gothic") : QStringLiteral("Arial"));
        const QUrl requested = Form12->WebBrowser1->RequestedUrl();
        QCOMPARE(requested.path(), board);
        // The board is fetched from the test server's own port, which must be the one the program
        // uses for its score server.
        QCOMPARE(requested.port(), int(server->Port()));
        QSignalSpy loads(Form12->WebBrowser1, &WebBrowser::LoadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
        QCOMPARE(Loaded(loads), 1);
        QVERIFY(BoardText().contains(BoardRow));
        // Exactly one request means the board was fetched once and nothing was posted while the
        // room opened.
        QCOMPARE(server->Requests().size(), 1);
        QVERIFY(server->Requests().first().startsWith("GET " + board.toLatin1() + " HTTP/1.1"));

        // Button1 hides the room and unlocks every other window again.
        Form12->Button1->click();
        QVERIFY(!Form12->isVisible());
        QCOMPARE(OtherWindows(), Unlocked);
    }

    void postsTheCommentAndRefreshesTheBoard_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("English, commas as typed")
            << false << QStringLiteral("HELLO, 5NN,")
            << QByteArray("POST http://127.0.0.1/cgi-bin/zrt/comment.cgi HTTP/1.0\nContent-Length: 21\n\n"
                          "QQ1ABC/P,HELLO, 5NN,,");
        QTest::newRow("Japanese, two bytes a character")
            << true << QString::fromUtf8("こんにちは")
            << QByteArray("POST http://127.0.0.1/cgi-bin/zrt/comment_j.cgi HTTP/1.0\nContent-Length: 20\n\n"
                          "QQ1ABC/P,\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd,");
    }

    // After a post the field is cleared, BitBtn1 is disabled, the status line stays empty and
    // blue, the socket is closed, and the board is reloaded after a recorded pause of 500.
    void postsTheCommentAndRefreshesTheBoard()
    {
        QFETCH(bool, japanese);
        QFETCH(QString, comment);
        QFETCH(QByteArray, request);
        RoomItem(japanese)->trigger();
        QSignalSpy loads(Form12->WebBrowser1, &WebBrowser::LoadFinished);
        QSignalSpy starts(Form12->WebBrowser1, &WebBrowser::LoadStarted);
        // The board first, so that the browser's connection and the post's do not meet at the server.
        QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
        QCOMPARE(Loaded(loads), 1);
        // BitBtn1 is enabled only while the field holds text, so typing must come before the
        // click.
        Type(comment);
        QVERIFY(Form12->BitBtn1->isEnabled());

        Form12->BitBtn1->click();
        // The post hangs up right after sending, so the server may read it later; a failed connection
        // never sends it.
        QTRY_VERIFY(!Form12->ClientSocket1->Active());
        QCOMPARE(Form12->Label2->text(), QString());
        QTRY_COMPARE(CommentPosts(server->Requests()), QList<QByteArray>{request});
        // Exactly one pause, of 500, is recorded for a post.
        QCOMPARE(dialogs.Sleeps, QList<int>{500});
        QCOMPARE(Form12->Edit1->text(), QString());
        QVERIFY(!Form12->BitBtn1->isEnabled());
        QCOMPARE(Form12->Label2->text(), QString());
        QCOMPARE(Form12->Label2->Color(), Colors::Blue);
        QVERIFY(!Form12->PostConnected);
        QVERIFY(!Form12->ClientSocket1->Active());
        // Refreshed: whether the refreshed page arrives is the browser's business.
        QTRY_COMPARE_WITH_TIMEOUT(starts.size(), 2, 20000);
    }

    void failedConnectionShowsConnectionFailed_data()
    {
        QTest::addColumn<bool>("lookup");
        QTest::newRow("refused connection") << false;
        QTest::newRow("failed look-up") << true;
    }

    // The score server address is changed after the room opens, so the board still comes from the
    // test server while the post goes to the failing address.
    void failedConnectionShowsConnectionFailed()
    {
        QFETCH(bool, lookup);
        Form1->Communication1->trigger();
        SetScoreServerAddress(lookup ? ServerAddress{TestScoreServer::UnresolvableHost, 80}
                                     : ServerAddress{QStringLiteral("127.0.0.1"), TestScoreServer::RefusingPort()});
        QTest::keyClicks(Form12->Edit1, QStringLiteral("HELLO"));
        Form12->BitBtn1->click();
        QTRY_VERIFY(!Form12->ClientSocket1->Active());
        QCOMPARE(Form12->Label2->text(), ConnectionFailed);
        QCOMPARE(Form12->Label2->Color(), Colors::Blue);
        // The field is cleared and BitBtn1 disabled even when the post fails.
        QCOMPARE(Form12->Edit1->text(), QString());
        QVERIFY(!Form12->BitBtn1->isEnabled());
        // Nothing reaches the test server, because the post was aimed elsewhere.
        QCOMPARE(CommentPosts(server->Requests()), QList<QByteArray>());

        // The title bar's close box keeps the status line for the next opening; "&Close" empties it.
        Form12->close();
        QCOMPARE(OtherWindows(), Unlocked);
        // Opening the other room still shows the kept status in blue; only Button1 clears it.
        Form1->Communication2->trigger();
        QCOMPARE(Form12->Label2->text(), ConnectionFailed);
        QCOMPARE(Form12->Label2->Color(), Colors::Blue);
        Form12->Button1->click();
        QCOMPARE(Form12->Label2->text(), QString());
        QCOMPARE(OtherWindows(), Unlocked);
    }

    void closingReleasesTheBrowser_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("Close button") << false << true;
        QTest::newRow("title bar's close box") << true << true;
        QTest::newRow("Close button while the board loads") << false << false;
    }

    // Closing by either path must drop the page and let the browser's helper processes end. The
    // third row closes before the first load has finished.
    void closingReleasesTheBrowser()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, loaded);
        // Waits for helpers left by earlier tests to end, so the counts below belong to this test
        // only.
        QTRY_COMPARE_WITH_TIMEOUT(HelperProcesses().Count, 0, 20000);
        Form1->Communication1->trigger();
        QSignalSpy loads(Form12->WebBrowser1, &WebBrowser::LoadFinished);
        if (loaded) {
            QTRY_VERIFY_WITH_TIMEOUT(Loaded(loads) == 1, 20000);
            // A loaded board has started at least one helper process, so reaching zero below
            // proves they were released.
            QVERIFY(HelperProcesses().Count > 0);
        }

        if (closeBox)
            Form12->close();
        else
            Form12->Button1->click();
        // The page is dropped at once on close, while the helper processes may take time to end.
        QVERIFY(!Form12->WebBrowser1->HasPage());
        QTRY_COMPARE_WITH_TIMEOUT(HelperProcesses().Count, 0, 20000);

        loads.clear();
        // Reopening, in the other room, must build a working browser again after the release.
        Form1->Communication2->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Loaded(loads) == 1, 20000);
        QVERIFY(BoardText().contains(BoardRow));
        QCOMPARE(Form12->Label2->text(), QString());
    }

    void roomWithoutItsBrowserTakesComments_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("status");
        const QString missing = QStringLiteral("Board unavailable: the browser module is missing.");
        const QString broken = QStringLiteral("Board unavailable: the browser module is broken.");
        QTest::newRow("no module file") << QStringLiteral("none.so") << missing;
        QTest::newRow("a file that is no library") << QStringLiteral("text.so") << broken;
        QTest::newRow("a library that is no browser module") << QStringLiteral(CW_OTHER_LIBRARY) << broken;
    }

    // With no usable module the room still opens, locks the other windows and takes comments; the
    // status line names the cause and is cleared by a successful post.
    void roomWithoutItsBrowserTakesComments()
    {
        QFETCH(QString, module);
        QFETCH(QString, status);
        // The "broken" row points at this text file; names that are not absolute are taken inside
        // the test folder, so "none.so" names a file that does not exist.
        folder->Write(QStringLiteral("text.so"), QByteArray("not a library\n"));
        SetBrowserModuleFile(QDir::isAbsolutePath(module) ? module : folder->Path(module));

        Form1->Communication1->trigger();
        QVERIFY(Form12->isVisible());
        QCOMPARE(OtherWindows(), Locked);
        QCOMPARE(Form12->Label2->text(), status);
        QVERIFY(!Form12->WebBrowser1->HasPage());
        Form12->BitBtn2->click();
        QTest::keyClicks(Form12->Edit1, QStringLiteral("HELLO"));
        Form12->BitBtn1->click();
        QTRY_COMPARE(CommentPosts(server->Requests()).size(), 1);
        // The post's body is the same whether or not the board could be shown.
        QVERIFY(CommentPosts(server->Requests()).first().endsWith("QQ1ABC/P,HELLO,"));
        QCOMPARE(Form12->Label2->text(), QString());
        Form12->Button1->click();
        QCOMPARE(OtherWindows(), Unlocked);

        // The module is looked for again at the next opening.
        SetBrowserModuleFile(QStringLiteral(CW_BROWSER_MODULE));
        // A working module set after the failure is loaded at this opening, so a failed lookup is
        // not remembered.
        Form1->Communication1->trigger();
        QSignalSpy loads(Form12->WebBrowser1, &WebBrowser::LoadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(Loaded(loads) == 1, 20000);
        QVERIFY(BoardText().contains(BoardRow));
    }

    void looksForTheModuleBesideTheProgramThenInstalled_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("installed");
        const QString module = QFileInfo(QStringLiteral(CW_BROWSER_MODULE)).fileName();
        QTest::newRow("installed under /usr")
            << QStringLiteral("/usr/bin") << QStringLiteral("/usr/" CW_INSTALL_LIBDIR "/cw_velmo/") + module;
        QTest::newRow("installed under a staging prefix")
            << QStringLiteral("/tmp/stage/prefix/bin")
            << QStringLiteral("/tmp/stage/prefix/" CW_INSTALL_LIBDIR "/cw_velmo/") + module;
    }

    // The candidates are the file beside the program, then the file under the program folder's
    // parent, the install library folder and "cw_velmo"; for "/usr/bin" that is "/usr/" plus the
    // library folder.
    void looksForTheModuleBesideTheProgramThenInstalled()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, installed);
        const QString module = QFileInfo(QStringLiteral(CW_BROWSER_MODULE)).fileName();
        QCOMPARE(BrowserModuleCandidates(programFolder),
                 (QStringList{programFolder + QLatin1Char('/') + module, installed}));
    }

    void enterShowsTheNoticeAndSendsNothing_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("notice");
        QTest::newRow("English room")
            << false << QStringLiteral("You cannot insert line feeds, but you can write quite long sentence in 1line.");
        QTest::newRow("Japanese room") << true
                                       << QString::fromUtf8(
                                              "改行することはできませんが、１行にかなり長い文章を書くことが出来ます。");
    }

    // Return in the comment field beeps and shows the notice in the room's language, keeps the
    // text and opens no connection.
    void enterShowsTheNoticeAndSendsNothing()
    {
        QFETCH(bool, japanese);
        QFETCH(QString, notice);
        RoomItem(japanese)->trigger();
        QTest::keyClicks(Form12->Edit1, QStringLiteral("ab"));
        QVERIFY(Form12->BitBtn1->isEnabled());

        QTest::keyClick(Form12->Edit1, Qt::Key_Return);
        QCOMPARE(dialogs.Events, (QStringList{QStringLiteral("beep"), QStringLiteral("message ") + notice}));
        QCOMPARE(Form12->Edit1->text(), QStringLiteral("ab"));
        QVERIFY(!Form12->ClientSocket1->Active());

        // BitBtn1 stays enabled while any text is left ("a") and is disabled when the field is
        // empty.
        QTest::keyClick(Form12->Edit1, Qt::Key_Backspace);
        QVERIFY(Form12->BitBtn1->isEnabled());
        QTest::keyClick(Form12->Edit1, Qt::Key_Backspace);
        QVERIFY(!Form12->BitBtn1->isEnabled());
    }

    // Connecting to a port that never answers must end as a failed connection once the socket's
    // time-out passes.
    void anUnansweredAttemptFailsAfterTheTimeOut()
    {
        UnansweringPort unanswering;
        Form1->Communication1->trigger();
        SetScoreServerAddress({QStringLiteral("127.0.0.1"), unanswering.Port()});
        // 1000 ms, so the failure comes well inside QTRY_VERIFY's default five-second wait.
        Form12->ClientSocket1->SetTimeout(1000);
        QTest::keyClicks(Form12->Edit1, QStringLiteral("HELLO"));
        Form12->BitBtn1->click();
        QTRY_VERIFY(!Form12->ClientSocket1->Active());
        QCOMPARE(Form12->Label2->text(), ConnectionFailed);
        QCOMPARE(Form12->Edit1->text(), QString());
        // PostConnected is false again after the time-out, as after a refused connection.
        QVERIFY(!Form12->PostConnected);
    }

    // The comment script floods its answer; the post still ends as usual and the flood stays unread.
    void aFloodingCommentScriptDoesNotHoldTheRoom()
    {
        // Only requests starting with "POST " get the flood; board GETs are answered as usual.
        server->SetBehaviour(TestScoreServer::Behaviour::Flood, "POST ");
        Form1->Communication1->trigger();
        QTest::keyClicks(Form12->Edit1, QStringLiteral("HELLO"));
        Form12->BitBtn1->click();
        QTRY_COMPARE(CommentPosts(server->Requests()).size(), 1);
        QTRY_VERIFY(!Form12->ClientSocket1->Active());
        QCOMPARE(Form12->Label2->text(), QString());
        QCOMPARE(Form12->Edit1->text(), QString());
        // Zero flooded connections means the program closed its end instead of reading the flood.
        QTRY_COMPARE(server->FloodedConnections(), 0);
    }

    // The field has no length limit of its own: a megabyte pasted from the clipboard goes out whole.
    void aPastedMegabyteIsSentWhole()
    {
        QString comment;
        // Each block is a nine-digit zero-padded number and a blank, 10 characters, so 100,000
        // blocks make exactly 1,000,000.
        for (int block = 0; comment.size() < 1000000; ++block)
            comment += QStringLiteral("%1 ").arg(block, 9, 10, QLatin1Char('0'));
        comment.truncate(1000000);
        Form1->Communication1->trigger();
        QSignalSpy loads(Form12->WebBrowser1, &WebBrowser::LoadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(Loaded(loads) == 1, 20000);
        QApplication::clipboard()->setText(comment);
        Form12->Edit1->setFocus();
        // Ctrl+V pastes through the field itself, so any length limit on the field would show in
        // the size check below.
        QTest::keyClick(Form12->Edit1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Form12->Edit1->text().size(), comment.size());

        Form12->BitBtn1->click();
        const QByteArray body = "QQ1ABC/P," + comment.toLatin1() + ",";
        QTRY_COMPARE(CommentPosts(server->Requests()),
                     QList<QByteArray>{"POST http://127.0.0.1/cgi-bin/zrt/comment.cgi HTTP/1.0\nContent-Length: " +
                                       QByteArray::number(body.size()) + "\n\n" + body});
        // 9 bytes for "QQ1ABC/P," plus 1,000,000 plus the closing comma.
        QCOMPARE(body.size(), 1000010);
    }

private:
    // Records beeps, messages, sleeps and error dialogs for the checks; cleared in init.
    DialogRecorder dialogs;
    std::unique_ptr<WindowTestFolder> folder;
    std::unique_ptr<TestScoreServer> server;
};

QTEST_MAIN(CommunicationRoomTest)
#include "communication_room_test.moc"
