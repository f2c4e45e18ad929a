#include "send_score_window.h"

#include "base_call.h"
#include "score_server.h"
#include "score_upload.h"
#include "server_request.h"
#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/guard.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/program_windows.h"
#include "ui/upper_case_edit.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QPlainTextEdit>

#include <tuple>

TForm7* Form7 = nullptr;

namespace {
const QString ConnectingText = QStringLiteral("Connecting..");
const QString ConnectionFailedText = QStringLiteral("Connection Failed.");

// Colours of the desktop's palette: a cleared banner takes the face of the buttons, the verdict that did
// not improve the record the colour of an active title bar, for which the palette's selection colour stands
// in (the palette has no title-bar colour).
QColor ButtonFaceColor()
{
    return QApplication::palette().color(QPalette::Button);
}

QColor ActiveCaptionColor()
{
    return QApplication::palette().color(QPalette::Highlight);
}

void SetBanner(Label* banner, const QColor& background, const QColor& textColor, const QString& text)
{
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, background);
    banner->setPalette(palette);
    banner->SetColor(textColor);
    banner->setText(text);
}

// A value of a block with its unit beside it; the unit is the value's caption for a screen reader.
Label* ValueLabel(QWidget* frame, const QString& text, int top, const QString& unit)
{
    auto* value = new Label(frame, text, QRect(8, top, 80, 20));
    value->setFont(ArialFont(16, Bold));
    value->SetAlignment(Qt::AlignRight);
    TieCaption(new Label(frame, unit, 92, top + 4), value);
    return value;
}

// The banner fills the row of "pts." from there to the frame's edge, below the frame's line, in a face small
// enough for the longer verdict, " NOT exceeded your own record. ", to show whole (165 of its 172 pixels).
Label* BannerLabel(QWidget* frame, const QString& text)
{
    auto* banner = new Label(frame, text, QRect(118, 21, 172, 16));
    banner->setFont(ArialFont(11));
    banner->setAutoFillBackground(true);
    SetBanner(banner, ButtonFaceColor(), Colors::Black, text);
    return banner;
}

QGroupBox* BlockFrame(QWidget* client, const QString& caption, int top)
{
    auto* frame = new QGroupBox(caption, client);
    frame->setGeometry(8, top, 296, 80);
    return frame;
}

QString OwnCall()
{
    return MainWindow()->GetOwnCall();
}
} // namespace

TForm7::TForm7() : Form(QStringLiteral("Send Score"), 312, 320, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
    QWidget* client = Client();
    client->setFont(ArialFont(12));

    Label1 = new Label(client, QStringLiteral("Your Best Scores"), 8, 8);
    Label1->setFont(ArialFont(16, BoldItalic));
    Label12 = new Label(client, QString(), QRect(184, 12, 120, 15));
    Label12->SetColor(Colors::Navy);
    Label12->SetAlignment(Qt::AlignRight);

    GroupBox1 = BlockFrame(client, QStringLiteral("20QSOs"), 32);
    Label2 = ValueLabel(GroupBox1, QStringLiteral("74536"), 18, QStringLiteral("pts."));
    Label3 = ValueLabel(GroupBox1, QStringLiteral("50"), 44, QStringLiteral("wpm"));
    Label10 = BannerLabel(GroupBox1, QStringLiteral(" "));
    Button2 = new Button(GroupBox1, QStringLiteral("Ranking"), QRect(128, 46, 75, 25));
    BitBtn1 = new BitBtn(GroupBox1, QStringLiteral("Send"), QRect(213, 46, 75, 25), ButtonKind::Ok);

    GroupBox2 = BlockFrame(client, QStringLiteral("50QSOs"), 118);
    Label6 = ValueLabel(GroupBox2, QStringLiteral("74536"), 18, QStringLiteral("pts."));
    Label7 = ValueLabel(GroupBox2, QStringLiteral("50"), 44, QStringLiteral("wpm"));
    Label11 = BannerLabel(GroupBox2, QString());
    Button3 = new Button(GroupBox2, QStringLiteral("Ranking"), QRect(128, 46, 75, 25));
    BitBtn2 = new BitBtn(GroupBox2, QStringLiteral("Send"), QRect(213, 46, 75, 25), ButtonKind::Ok);

    GroupBox3 = BlockFrame(client, QStringLiteral("Monthly Challenge"), 204);
    Label13 = ValueLabel(GroupBox3, QStringLiteral("74536"), 18, QStringLiteral("pts."));
    Label14 = ValueLabel(GroupBox3, QStringLiteral("50"), 44, QStringLiteral("wpm"));
    Label17 = BannerLabel(GroupBox3, QString());
    Button4 = new Button(GroupBox3, QStringLiteral("Ranking"), QRect(128, 46, 75, 25));
    BitBtn3 = new BitBtn(GroupBox3, QStringLiteral("Send"), QRect(213, 46, 75, 25), ButtonKind::Ok);

    Button1 = new Button(client, QStringLiteral("&Close"), QRect(118, 290, 75, 25));
    DescribeBlocks();
    for (Label* status : {Label12, Label10, Label11, Label17})
        status->SetAnnounced(true);
    for (BitBtn* send : {BitBtn1, BitBtn2, BitBtn3})
        send->setDefault(false);
    SetDefaultButton(Button1);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setGeometry(312, 0, 185, 89);
    Memo1->hide();

    ClientSocket1 = new TClientSocket(this);
    ClientSocket1->SetByteCeiling(UploadReplyCeiling);

    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm7::Button1Click));
    connect(Button2, &QPushButton::clicked, this, Guarded(this, &TForm7::Button2Click));
    connect(Button3, &QPushButton::clicked, this, Guarded(this, &TForm7::Button3Click));
    connect(Button4, &QPushButton::clicked, this, Guarded(this, &TForm7::Button4Click));
    connect(BitBtn1, &QPushButton::clicked, this, Guarded(this, &TForm7::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded(this, &TForm7::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this, Guarded(this, &TForm7::BitBtn3Click));
    connect(ClientSocket1, &TClientSocket::Connecting, this, Guarded(this, &TForm7::ClientSocket1Connecting));
    connect(ClientSocket1, &TClientSocket::Connect, this, Guarded(this, &TForm7::ClientSocket1Connect));
    connect(ClientSocket1, &TClientSocket::Read, this, Guarded(this, &TForm7::ClientSocket1Read));
    connect(ClientSocket1, &TClientSocket::Disconnect, this, Guarded(this, &TForm7::ClientSocket1Disconnect));
    connect(ClientSocket1, &TClientSocket::Error, this, Guarded(this, &TForm7::ClientSocket1Error));

    // A "Ranking" button is usable exactly while its menu item is: both are off while that ranking is asked for.
    if (MainWindowLink* mainWindow = MainWindow()) {
        const QList<std::pair<Button*, QAction*>> rankings = {{Button2, mainWindow->NetworkRankingItem(20)},
                                                              {Button3, mainWindow->NetworkRankingItem(50)},
                                                              {Button4, mainWindow->NetworkRankingItem(25)}};
        for (const auto& [button, item] : rankings) {
            button->setEnabled(item->isEnabled());
            connect(item, &QAction::enabledChanged, button, &QWidget::setEnabled);
        }
    }
}

bool TForm7::event(QEvent* event)
{
    const bool handled = Form::event(event);
    if (event->type() == QEvent::WindowActivate)
        RunGuarded([this] { FormActivate(); });
    return handled;
}

TForm7::Block TForm7::BlockOf(BestRecord record) const
{
    switch (record) {
    case BestRecord::Trial20:
        return {Label2, Label3, Label10, BitBtn1};
    case BestRecord::Trial50:
        return {Label6, Label7, Label11, BitBtn2};
    case BestRecord::Monthly:
        break;
    }
    return {Label13, Label14, Label17, BitBtn3};
}

TForm7::Block TForm7::BlockOfSendKind(const QString& sendKind) const
{
    if (sendKind == Send20Kind)
        return BlockOf(BestRecord::Trial20);
    if (sendKind == Send50Kind)
        return BlockOf(BestRecord::Trial50);
    return BlockOf(BestRecord::Monthly);
}

void TForm7::ClearBanner(const Block& block)
{
    SetBanner(block.Banner, ButtonFaceColor(), block.Banner->Color(), QString());
    Label12->setText(QString());
}

void TForm7::Refuse(const Block& block, const QString& text)
{
    block.Score->setText(text);
    block.MaxWpm->setText(text);
    ClearBanner(block);
    block.Send->setEnabled(false);
}

// The captions remember what was shown: only a record that shows something new may be sent (again).
void TForm7::ShowValue(const Block& block, Label* value, const QString& text)
{
    if (value->text() == text)
        return;
    value->setText(text);
    ClearBanner(block);
    block.Send->setEnabled(true);
}

void TForm7::CheckBlock(BestRecord record, const QString& ownCall)
{
    const Block block = BlockOf(record);
    const RecordView view = CheckBestRecord(record, ownCall);
    if (!view.Valid)
        Refuse(block, view.ScoreText);
    else {
        ShowValue(block, block.Score, view.ScoreText);
        ShowValue(block, block.MaxWpm, view.MaxWpmText);
    }
    DescribeBlocks();
}

// The values are labels, which the keyboard does not reach: the block's buttons say them with their names.
void TForm7::DescribeBlocks()
{
    for (auto [frame, ranking, send, score, maxWpm] : {std::tuple{GroupBox1, Button2, BitBtn1, Label2, Label3},
                                                       std::tuple{GroupBox2, Button3, BitBtn2, Label6, Label7},
                                                       std::tuple{GroupBox3, Button4, BitBtn3, Label13, Label14}}) {
        QString values;
        if (score->text() == NoRecordText)
            values = QStringLiteral("no record");
        else if (score->text() == RefusedRecordText)
            values = QStringLiteral("record not valid");
        else
            values = QStringLiteral("best %1 points, %2 WPM").arg(score->text(), maxWpm->text());
        NameControl(ranking, QStringLiteral("%1 ranking, %2").arg(frame->title(), values));
        NameControl(send, QStringLiteral("Send %1 record, %2").arg(frame->title(), values));
    }
}

void TForm7::CheckTrialBlocks()
{
    const QString ownCall = OwnCall();
    CheckBlock(BestRecord::Trial20, ownCall);
    CheckBlock(BestRecord::Trial50, ownCall);
}

void TForm7::ShowInFront()
{
    show();
    raise();
    activateWindow();
    Button1->setFocus();
}

void TForm7::FormActivate()
{
    Label12->setText(QString());
    const QString ownCall = OwnCall();
    Label1->setText(BaseCall(ownCall) + QStringLiteral("'s High Scores"));
    CheckBlock(BestRecord::Trial20, ownCall);
    CheckBlock(BestRecord::Trial50, ownCall);
    CheckBlock(BestRecord::Monthly, ownCall);
}

void TForm7::FormClose()
{
    Label12->setText(QString());
}

void TForm7::Button1Click()
{
    close();
}

void TForm7::Button2Click()
{
    MainWindow()->NetworkRankingItem(20)->trigger();
}

void TForm7::Button3Click()
{
    MainWindow()->NetworkRankingItem(50)->trigger();
}

void TForm7::Button4Click()
{
    MainWindow()->NetworkRankingItem(25)->trigger();
}

void TForm7::BitBtn1Click()
{
    StartUpload(Send20Kind);
}

void TForm7::BitBtn2Click()
{
    StartUpload(Send50Kind);
}

void TForm7::BitBtn3Click()
{
    StartUpload(SendMonthlyKind);
}

// One upload at a time: a Send pressed while one is under way would send nothing (the socket is busy) and
// yet move that upload's verdict to its own block.
void TForm7::StartUpload(const QString& sendKind)
{
    if (ClientSocket1->Active())
        return;
    SendKind = sendKind;
    ClientSocket1->Open();
}

void TForm7::ClientSocket1Connecting()
{
    Label12->setText(ConnectingText);
}

// The record goes out as the file holds it now. When there is nothing to send the connection is given up
// at once: left open, whatever the server said at last would be shown as the verdict on a record never sent.
void TForm7::ClientSocket1Connect()
{
    SendPending = true;
    SendReply.clear();
    Label12->setText(QString());
    std::optional<ScoreUploadRequest> request;
    try {
        request = PlanScoreUpload(SendKind, OwnCall());
    } catch (...) {
        SendPending = false;
        ClientSocket1->Close();
        throw;
    }
    if (!request) {
        SendPending = false;
        ClientSocket1->Close();
        return;
    }
    for (const QByteArray& part : PostRequest(RequestTarget(ScoreServerAddress().Host, request->Path), request->Body))
        ClientSocket1->SendBuf(part);
}

// The reply is judged as soon as it holds a verdict, and only then: what comes after it is not read (the
// server puts its verdict first). A reply that cannot hold one any more, because its status says the server
// failed or because it ended or ran past line 100 without one, fails the upload: the verdict of an earlier
// upload must not stand for it. Judged from the reply's bytes: put into the memo first, a reply of megabytes
// would hold the window for seconds.
void TForm7::ClientSocket1Read(const QByteArray& Text)
{
    if (!SendPending)
        return;
    SendReply += Text;
    JudgeReply(false);
}

// A connection that closes before its reply held a verdict failed, a server that took the record and hung
// up without a word included.
void TForm7::ClientSocket1Disconnect()
{
    if (SendPending)
        JudgeReply(true);
}

void TForm7::JudgeReply(bool ended)
{
    const UploadReplyJudgement judgement = JudgeUploadReply(SendReply, ended);
    if (judgement.State == UploadReplyJudgement::Kind::Waiting)
        return;
    SendPending = false;
    SendReply.clear();
    if (judgement.State == UploadReplyJudgement::Kind::Failed) {
        // As any failed connection: the banner and the Send button stay as they are, so that the record can
        // be sent again, and nothing more of this connection is read: the next Send can go out at once.
        Label12->setText(ConnectionFailedText);
        ClientSocket1->Close();
        return;
    }
    SendResult = judgement.Verdict;
    Label12->setText(QString());
    const Block block = BlockOfSendKind(SendKind);
    if (VerdictImproved(SendResult))
        SetBanner(block.Banner, Colors::Red, Qt::white, ImprovedText);
    else
        SetBanner(block.Banner, ActiveCaptionColor(), Qt::white, NotExceededText);
    block.Send->setEnabled(false);
}

// The socket is closed after any error (a time-out included), so no reply of this upload will be judged.
void TForm7::ClientSocket1Error(SocketErrorEvent /*ErrorEvent*/, int& ErrorCode)
{
    Label12->setText(ConnectionFailedText);
    ErrorCode = 0;
    SendPending = false;
    SendReply.clear();
}
