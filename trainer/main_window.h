#ifndef TRAINER_MAIN_WINDOW_H
#define TRAINER_MAIN_WINDOW_H

#include "call_list.h"
#include "network_ranking_reader.h"
#include "run_state.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/program_windows.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class BitBtn;
class Bevel;
class Label;
class ListBox;
class NetworkRankingForm;
class QAction;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QTimer;
class RadioGroup;
class TClientSocket;
class TrackBar;
class UpDown;
class UpperCaseEdit;
struct StartupSettings;
enum class SocketErrorEvent;

// The built-in call-sign list, compiled into the program.
inline const QString OfficialListPath = QStringLiteral(":/SPC");

// Main window: keys random call signs, takes the answers, and holds the menus of every other window. The
// windows below it reach it through MainWindowLink.
class TForm1 : public Form, public MainWindowLink
{
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    // Controls, by their designed names; the group boxes' controls follow their box.
    Bevel* Bevel1;
    Label* Label12; // "No."
    Label* Label4;  // "True Call"
    Label* Label5;  // "Your Answer"
    Label* Label15; // "WPM"
    Label* Label13; // "pts."
    Label* Label6;  // "Evaluation"
    Label* Label17; // list indicator
    ListBox* ListBox1;
    RadioGroup* RadioGroup1; // mode selector; its item index is the RunMode
    QGroupBox* GroupBox1;    // Practice A
    Label* Label25;
    Label* Label3;
    Label* Label1;
    UpDown* UpDown3;
    TrackBar* TrackBar1;
    QGroupBox* GroupBox2; // score board
    Label* Label11;
    Label* Label8;
    Label* Label9;
    Label* Label10;
    QGroupBox* GroupBox3; // Practice B
    Label* Label18;
    Label* Label20;
    Label* Label21;
    Label* Label24;
    UpDown* UpDown1;
    Label* Label19;
    Label* Label22;
    Label* Label23;
    UpDown* UpDown2;
    Label* Label7;
    Label* Label16;
    Label* Label14;
    TrackBar* TrackBar2;  // volume
    UpperCaseEdit* Edit1; // answer box
    BitBtn* Button1;      // GO
    BitBtn* Button2;      // Stop
    BitBtn* Button3;      // Exit
    Label* Label2;
    UpperCaseEdit* Edit2; // own call sign box: its text is the own call sign
    QPlainTextEdit* Memo1;
    OpenDialog OpenDialog1;
    QTimer* Timer1;
    TClientSocket* ClientSocket1; // the ranking socket

    // The main menu.
    QMenu* File1;
    QAction* Officialspc1;
    QAction* Openspc1;
    QAction* Options1;
    QAction* N1;
    QAction* Exit1;
    QMenu* Ranking1;
    QAction* SendScore1;
    QAction* NetWork20QSOs1;
    QAction* NetWork50QSOs1;
    QAction* MonthlyRanking1;
    QAction* N3;
    QAction* Communication2;
    QAction* Communication1;
    QMenu* Local1;
    QAction* N20QSOs1;
    QAction* N50QSOs1;
    QAction* Monthly1;
    QMenu* Help1;
    QAction* About1;

    // Fields. QsoIndex lives in Run with the other values of the run in progress.
    int CallCount = 0;
    QString ListFile;
    bool AddDe = false;
    bool SaveLogsOn = false;
    bool FarnsworthOn = false;
    QString PcSpecLevel;
    bool Ready = false;
    bool OfficialList = false;
    int RankingKind = 0;
    bool RankingConnected = false;
    // The reply of the ranking connection, read on from read to read (its bytes, CR and LF kept as they came,
    // which a text box such as Memo1 would not do); none between connections. And the kind of ranking that
    // connection is about.
    std::shared_ptr<NetworkRankingReader> RankingReader;
    int RankingRequestKind = 0;
    // The window of the connection under way shows its rows or its failure, no longer "Connecting..".
    bool RankingOutcomeShown = false;
    QList<int> PendingRankingKinds; // asked for while another kind's request was under way
    bool RoomIsJapanese = false;
    QString CommentScript;

    // The run in progress; no other window touches it.
    RunState Run;
    // The call-sign lists the picks draw from, kept between calls.
    CallLists Lists;

    // Handlers. A button's command run from code is its handler called directly; a menu command run from
    // code is its action's trigger(), which does nothing while the item is disabled.
    void Button1Click();
    void Button2Click();
    void Timer1Timer();
    void Edit1KeyPress(QChar& Key);
    void Edit1KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void Edit1KeyUp(int& Key, Qt::KeyboardModifiers Shift);
    void RadioGroup1Click();
    void TrackBar1Change();
    void TrackBar1KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void UpDown1Click();
    void UpDown2Click();
    void UpDown3Click();
    void TrackBar2Change();
    void TrackBar2KeyPress(QChar& Key);
    void Edit2KeyPress(QChar& Key);
    void Edit2Change();
    void Label17DblClick();
    void Openspc1Click();
    void Officialspc1Click();
    void Options1Click();
    void Exit1Click();
    void SendScore1Click();
    void NetWork20QSOs1Click();
    void NetWork50QSOs1Click();
    void MonthlyRanking1Click();
    void ClientSocket1Connecting();
    void ClientSocket1Connect();
    void ClientSocket1Write();
    void ClientSocket1Read(const QByteArray& Text);
    void ClientSocket1Disconnect();
    void ClientSocket1Error(SocketErrorEvent ErrorEvent, int& ErrorCode);
    void Communication1Click();
    void Communication2Click();
    void N20QSOs1Click();
    void N50QSOs1Click();
    void Monthly1Click();
    void About1Click();

    // The pick of every call: TrueCall and CallLen from the active list.
    void PickTrueCall();
    // The end of a run, entered from the answer box's key handler once the end test is met.
    void EndOfRun();
    // Control groups that GO, the keying poll, Stop and the end of a run lock and release together.
    void SetPracticeBSettingsEnabled(bool enabled);
    void SetSoundingLock(bool locked);
    void SetFwMarks(const QString& mark);
    // What the pick loads: the built-in list's resource, or the external file.
    QString ActiveListPath() const;

    QString GetOwnCall() const override;
    int GetRunMode() const override;
    bool GetOfficialList() const override;
    void SetRankingKind(int kind) override;
    bool GetRoomIsJapanese() const override;
    QString GetCommentScript() const override;
    QAction* NetworkRankingItem(int kind) const override;

protected:
    void FormKeyPress(QChar& Key) override;

private:
    void CreateControls();
    void CreateMenu();
    void ConnectHandlers();
    void FormCreate();
    void ApplySettings(const StartupSettings& settings);
    void ShowModeBox(int mode);
    void ResetBoard();
    void UseList(const ActiveList& list);
    void SetOwnCallControlsEnabled(bool enabled);
    void ConnectRankingSocket();
    void RequestNetworkRanking(int kind);
    NetworkRankingForm* NetworkRankingWindow(int kind) const;
    void SetRankingRequestControlsEnabled(int kind, bool enabled);
    void ShowRankingStatus(const QString& text);
    void StartPendingRankingLater();
};

extern TForm1* Form1;

#endif
