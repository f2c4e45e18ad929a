#ifndef NETWORK_SEND_SCORE_WINDOW_H
#define NETWORK_SEND_SCORE_WINDOW_H

#include "client_socket.h"
#include "record_check.h"
#include "ui/form.h"

class BitBtn;
class Button;
class Label;
class QGroupBox;
class QPlainTextEdit;

// Shows the user's best scores, refuses altered, foreign and stale ones, and sends them to the score server.
class TForm7 : public Form
{
    Q_OBJECT

public:
    TForm7();

    Label* Label1;                // title: base call sign + "'s High Scores"
    Label* Label12;               // status of the upload
    QGroupBox* GroupBox1;         // 20QSOs
    QGroupBox* GroupBox2;         // 50QSOs
    QGroupBox* GroupBox3;         // Monthly Challenge
    Label* Label2;                // 20QSOs score
    Label* Label3;                // 20QSOs max WPM
    Label* Label6;                // 50QSOs score
    Label* Label7;                // 50QSOs max WPM
    Label* Label13;               // monthly score
    Label* Label14;               // monthly max WPM
    Label* Label10;               // 20QSOs banner
    Label* Label11;               // 50QSOs banner
    Label* Label17;               // monthly banner
    BitBtn* BitBtn1;              // Send 20QSOs
    BitBtn* BitBtn2;              // Send 50QSOs
    BitBtn* BitBtn3;              // Send monthly
    Button* Button2;              // Ranking 20QSOs
    Button* Button3;              // Ranking 50QSOs
    Button* Button4;              // Ranking monthly
    Button* Button1;              // "&Close", the default button
    QPlainTextEdit* Memo1;        // out of sight, and left empty: the verdict is read from the reply's bytes
    TClientSocket* ClientSocket1; // the upload socket

    // The menu command "Send Score": the two trial blocks are checked, then the window comes to the front,
    // which checks all three again, with the focus on "&Close".
    void CheckTrialBlocks();
    // Names each block's buttons with the values the block shows, which the keyboard does not reach.
    void DescribeBlocks();
    void ShowInFront();

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void ClientSocket1Connecting();
    void ClientSocket1Connect();
    void ClientSocket1Read(const QByteArray& Text);
    void ClientSocket1Disconnect();
    void ClientSocket1Error(SocketErrorEvent ErrorEvent, int& ErrorCode);

protected:
    void FormClose() override;
    bool event(QEvent* event) override;

private:
    // The controls of one record's block.
    struct Block
    {
        Label* Score;
        Label* MaxWpm;
        Label* Banner;
        BitBtn* Send;
    };

    Block BlockOf(BestRecord record) const;
    Block BlockOfSendKind(const QString& sendKind) const;
    void CheckBlock(BestRecord record, const QString& ownCall);
    void ShowValue(const Block& block, Label* value, const QString& text);
    void Refuse(const Block& block, const QString& text);

    void ClearBanner(const Block& block);
    void StartUpload(const QString& sendKind);
    // Judges the reply so far; `ended`: the connection has closed.
    void JudgeReply(bool ended);

    // The upload under way or last made; only this window's socket events touch them.
    QString SendKind;         // "20", "50" or "mon": whose banner and Send button the verdict goes to
    bool SendPending = false; // connected, and the reply not yet judged
    QByteArray SendReply;     // the reply so far, while SendPending (no more than the socket's byte ceiling)
    QString SendResult;       // the last verdict read
};

extern TForm7* Form7;

#endif
