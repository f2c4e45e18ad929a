// The main window's network ranking requests: the commands' shared steps and the ranking socket's events.

#include "client_socket.h"
#include "main_window.h"
#include "network_monthly_ranking_window.h"
#include "network_ranking_20_window.h"
#include "network_ranking_50_window.h"
#include "network_ranking_reader.h"
#include "score_server.h"
#include "server_request.h"
#include "ui/guard.h"
#include "ui/label.h"
#include "ui/upper_case_edit.h"

#include <QAction>
#include <QTimer>
#include <QToolButton>

namespace {
const QString ConnectingText = QStringLiteral("Connecting..");
const QString ConnectionFailedText = QStringLiteral("Connection Failed.");
} // namespace

TForm1::~TForm1() = default;

NetworkRankingForm* TForm1::NetworkRankingWindow(int kind) const
{
    switch (kind) {
    case 20:
        return Form10;
    case 50:
        return Form11;
    case 25:
        return Form9;
    default:
        return nullptr;
    }
}

QAction* TForm1::NetworkRankingItem(int kind) const
{
    switch (kind) {
    case 20:
        return NetWork20QSOs1;
    case 50:
        return NetWork50QSOs1;
    case 25:
        return MonthlyRanking1;
    default:
        return nullptr;
    }
}

void TForm1::ConnectRankingSocket()
{
    connect(ClientSocket1, &TClientSocket::Connecting, this, Guarded(this, &TForm1::ClientSocket1Connecting));
    connect(ClientSocket1, &TClientSocket::Connect, this, Guarded(this, &TForm1::ClientSocket1Connect));
    connect(ClientSocket1, &TClientSocket::Write, this, Guarded(this, &TForm1::ClientSocket1Write));
    ClientSocket1->SetByteCeiling(RankingReplyByteCeiling);
    // A row cut by many reads cannot be joined again: a trickled reply reaches the reader in whole lines.
    ClientSocket1->SetWholeLines(true);
    ClientSocket1->SetReadInterval(RankingReadIntervalMs);
    connect(ClientSocket1, &TClientSocket::Read, this, Guarded(this, &TForm1::ClientSocket1Read));
    connect(ClientSocket1, &TClientSocket::Disconnect, this, Guarded(this, &TForm1::ClientSocket1Disconnect));
    connect(ClientSocket1, &TClientSocket::Error, this, Guarded(this, &TForm1::ClientSocket1Error));
}

void TForm1::RequestNetworkRanking(int kind)
{
    RankingKind = kind;
    NetworkRankingForm* window = NetworkRankingWindow(kind);
    if (kind == 25)
        Form9->Label6->setText(QStringLiteral("Monthly Ranking"));
    window->Label7->setText(QString());
    window->ClearRanking();
    window->ShowInFront();
    if (!ClientSocket1->Active()) {
        RankingRequestKind = kind;
        ClientSocket1->Open();
    } else if (kind != RankingRequestKind && !PendingRankingKinds.contains(kind)) {
        // The three rankings share one socket: this one follows when the request under way has ended.
        PendingRankingKinds << kind;
    }
}

// The request controls of a kind: its menu item and its window's reload button; the send-score window's
// "Ranking" button of the kind follows the item's enabled state.
void TForm1::SetRankingRequestControlsEnabled(int kind, bool enabled)
{
    if (QAction* item = NetworkRankingItem(kind))
        item->setEnabled(enabled);
    if (NetworkRankingForm* window = NetworkRankingWindow(kind))
        window->SpeedButton1->setEnabled(enabled);
}

void TForm1::ShowRankingStatus(const QString& text)
{
    if (NetworkRankingForm* window = NetworkRankingWindow(RankingRequestKind))
        window->ShowStatus(text);
}

// After the request under way has ended, from the event loop, once its last event has been handled.
void TForm1::StartPendingRankingLater()
{
    QTimer::singleShot(0, this, [this] {
        if (ClientSocket1->Active() || PendingRankingKinds.isEmpty())
            return;
        RankingRequestKind = PendingRankingKinds.takeFirst();
        ClientSocket1->Open();
    });
}

// The socket's events act on the kind of the request they belong to, even when a later ranking command
// has set RankingKind to another kind meanwhile: otherwise the first kind's controls would stay disabled.
void TForm1::ClientSocket1Connecting()
{
    SetRankingRequestControlsEnabled(RankingRequestKind, false);
    ShowRankingStatus(ConnectingText);
    RankingOutcomeShown = false;
    // A connection reads its own reply from its start, even when the last one ended in an error without
    // a disconnect: a window that still shows the last reply's rows keeps that reply's reader.
    RankingReader.reset();
}

void TForm1::ClientSocket1Connect()
{
    RankingConnected = true;
}

void TForm1::ClientSocket1Write()
{
    ClientSocket1->SendBuf(
        GetRequest(RequestTarget(ScoreServerAddress().Host, RankingRequestPath(RankingRequestKind))));
}

// Every read shows the window as all the bytes of the connection so far read afresh would show it, so that
// rows cut by a read boundary are joined again; the reader goes on from the last read instead of starting
// over. A failed conversion leaves the window as the last read showed it and is reported once: the row stays
// in every later read. (The socket closes a reply past its byte ceiling; the rows read so far stay.)
void TForm1::ClientSocket1Read(const QByteArray& Text)
{
    NetworkRankingForm* window = NetworkRankingWindow(RankingRequestKind);
    if (window == nullptr)
        return;
    if (RankingReader == nullptr)
        RankingReader = std::make_shared<NetworkRankingReader>(RankingRequestKind);
    std::optional<NetworkRankingUpdate> update;
    try {
        update = RankingReader->Read(Text, Edit2->text());
    } catch (...) {
        // The window shows the last read that could be read, not one that it held back.
        window->ShowHeldRanking();
        throw;
    }
    if (!update)
        return;
    // The window keeps the reader for as long as it shows its rows: after the connection has ended too.
    window->ShowRanking(*update, [reader = std::shared_ptr<const NetworkRankingReader>(RankingReader)](qsizetype row) {
        return reader->Line(row);
    });
    RankingOutcomeShown = true;
    // Nothing later can change the window: the reply is complete, whether or not the server closes.
    if (RankingReader->Ended())
        ClientSocket1->Close();
}

// A connection that ends before any reply could be shown (the server hung up at once, or the first read
// could not be read) failed as a request, though the connection was made: "Connecting.." must not stay.
void TForm1::ClientSocket1Disconnect()
{
    // The final state of the rows at once, not at the end of the window's pace.
    if (NetworkRankingForm* window = NetworkRankingWindow(RankingRequestKind))
        window->ShowHeldRanking();
    if (!RankingConnected || !RankingOutcomeShown)
        ShowRankingStatus(ConnectionFailedText);
    SetRankingRequestControlsEnabled(RankingRequestKind, true);
    RankingReader.reset();
    StartPendingRankingLater();
}

void TForm1::ClientSocket1Error(SocketErrorEvent /*ErrorEvent*/, int& ErrorCode)
{
    ShowRankingStatus(ConnectionFailedText);
    RankingOutcomeShown = true;
    ErrorCode = 0;
    SetRankingRequestControlsEnabled(RankingRequestKind, true);
    StartPendingRankingLater();
}
