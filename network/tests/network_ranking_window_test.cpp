#include "client_socket.h"
#include "fake_keytone.h"
#include "main_window.h"
#include "network_monthly_ranking_window.h"
#include "network_ranking_20_window.h"
#include "network_ranking_50_window.h"
#include "test_score_server.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/look.h"
#include "window_test_folder.h"

#include <QAction>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
NetworkRankingForm* Window(int kind)
{
    return kind == 20 ? static_cast<NetworkRankingForm*>(Form10)
                      : (kind == 50 ? static_cast<NetworkRankingForm*>(Form11) : Form9);
}

QAction* Item(int kind)
{
    return kind == 20 ? Form1->NetWork20QSOs1 : (kind == 50 ? Form1->NetWork50QSOs1 : Form1->MonthlyRanking1);
}

// The request controls of a kind that the main window keeps: the menu item and the reload button.
bool ControlsEnabled(int kind)
{
    return Item(kind)->isEnabled() && Window(kind)->SpeedButton1->isEnabled();
}

QByteArray RequestFor(const QString& path)
{
    return "GET http://127.0.0.1" + path.toLatin1() + " HTTP/1.0\n\n";
}

const QString Path20 = QStringLiteral("/cgi-bin/zrt/cw_velmo3.cgi?ranking20.csv");
const QString Path50 = QStringLiteral("/cgi-bin/zrt/cw_velmo3.cgi?ranking50.csv");
const QString PathMonthly = QStringLiteral("/cgi-bin/zrt/cw_velmo_mon.cgi");
} // namespace

class NetworkRankingWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FakeKeytoneReset();
        dialogs.Clear();
        folder = std::make_unique<WindowTestFolder>();
        server = std::make_unique<TestScoreServer>();
        QVERIFY(server->IsListening());
        CreateWindows();
        Form1->show();
    }

    void cleanup()
    {
        folder.reset();
        server.reset();
        QCOMPARE(dialogs.Errors, QStringList());
    }

    void eachCommandRequestsItsRanking_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<QString>("path");
        QTest::newRow("20 QSOs from the menu") << 20 << false << Path20;
        QTest::newRow("50 QSOs from the reload button") << 50 << true << Path50;
        QTest::newRow("monthly from the menu") << 25 << false << PathMonthly;
    }

    void eachCommandRequestsItsRanking()
    {
        QFETCH(int, kind);
        QFETCH(bool, reload);
        QFETCH(QString, path);
        server->SetReply(TestScoreServer::Reply({}));
        Window(kind)->Label7->setText(QStringLiteral("9 Entries "));
        Window(kind)->ListBox1->addItem(QStringLiteral("old row"));
        if (reload)
            Window(kind)->SpeedButton1->click();
        else
            Item(kind)->trigger();

        QCOMPARE(Form1->RankingKind, kind);
        QVERIFY(Window(kind)->isVisible());
        QCOMPARE(Window(kind)->Label7->text(), QString());
        QVERIFY(!Window(kind)->ListBox1->Items().contains(QStringLiteral("old row")));
        if (kind == 25)
            QCOMPARE(Form9->Label6->text(), QStringLiteral("Monthly Ranking"));
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QCOMPARE(server->Requests(), QList<QByteArray>{RequestFor(path)});
        QVERIFY(Form1->RankingConnected);
        QVERIFY(ControlsEnabled(kind));
    }

    void controlsAreDisabledWhileTheRequestIsUnderWay()
    {
        server->SetManualPieces(true);
        Item(20)->trigger();
        QTRY_VERIFY(server->Waiting());
        QVERIFY(!ControlsEnabled(20));
        QVERIFY(ControlsEnabled(50) && ControlsEnabled(25));
        QCOMPARE(Form10->ListBox1->Items(), QStringList{QStringLiteral("Connecting..")});
        QCOMPARE(Form10->ListColor(), Colors::Blue);

        // Closing the window does not stop the request; the disabled commands do nothing.
        Form10->Button1->click();
        QVERIFY(!Form10->isVisible());
        Item(20)->trigger();
        QVERIFY(!Form10->isVisible());

        server->CloseConnection();
        QTRY_VERIFY(ControlsEnabled(20));
        QCOMPARE(server->Connections(), 1);
        QCOMPARE(Form10->ListBox1->Items(), QStringList{QStringLiteral("Connecting..")});
    }

    void failuresShowConnectionFailedAndLeaveTheControlsEnabled_data()
    {
        QTest::addColumn<bool>("lookup");
        QTest::newRow("failed look-up") << true;
        QTest::newRow("refused connection") << false;
    }

    void failuresShowConnectionFailedAndLeaveTheControlsEnabled()
    {
        QFETCH(bool, lookup);
        const quint16 port = server->Port();
        SetScoreServerAddress(lookup ? ServerAddress{TestScoreServer::UnresolvableHost, 80}
                                     : ServerAddress{QStringLiteral("127.0.0.1"), TestScoreServer::RefusingPort()});
        Item(50)->trigger();
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QTRY_COMPARE(Form11->ListBox1->Items(), QStringList{QStringLiteral("Connection Failed.")});
        QCOMPARE(Form11->ListColor(), Colors::Blue);
        QVERIFY(ControlsEnabled(50));
        QVERIFY(!Form1->RankingConnected);

        // The reload button starts a new attempt at once.
        SetScoreServerAddress({QStringLiteral("127.0.0.1"), port});
        server->SetReply(TestScoreServer::Reply({}));
        Form11->SpeedButton1->click();
        QTRY_COMPARE(server->Requests(), QList<QByteArray>{RequestFor(Path50)});
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QVERIFY(ControlsEnabled(50));
    }

    void aRankingOfAnotherKindFollowsTheRequestUnderWay()
    {
        server->SetManualPieces(true);
        Item(20)->trigger();
        QTRY_VERIFY(server->Waiting());
        Item(50)->trigger();
        QCOMPARE(Form1->RankingKind, 50);
        QVERIFY(Form11->isVisible());
        QCOMPARE(Form11->ListBox1->count(), 0);

        // The first request's events still act on its own kind, so its controls come back.
        server->CloseConnection();
        QTRY_VERIFY(ControlsEnabled(20));
        QTRY_COMPARE(server->Requests(), (QList<QByteArray>{RequestFor(Path20), RequestFor(Path50)}));
        QTRY_VERIFY(server->Waiting());
        QVERIFY(!ControlsEnabled(50));
        QCOMPARE(Form11->ListBox1->Items(), QStringList{QStringLiteral("Connecting..")});
        QCOMPARE(Form10->ListBox1->Items(), QStringList{QStringLiteral("Connecting..")});
        server->CloseConnection();
        QTRY_VERIFY(ControlsEnabled(50));
        QCOMPARE(server->Connections(), 2);
    }

private:
    std::unique_ptr<WindowTestFolder> folder;
    std::unique_ptr<TestScoreServer> server;
    DialogRecorder dialogs;
};

QTEST_MAIN(NetworkRankingWindowTest)
#include "network_ranking_window_test.moc"
