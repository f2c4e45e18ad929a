#ifndef NETWORK_COMMUNICATION_ROOM_H
#define NETWORK_COMMUNICATION_ROOM_H

#include "ui/form.h"

#include <QList>

class BitBtn;
class Button;
class Label;
class QLineEdit;
class TClientSocket;
class WebBrowser;
enum class SocketErrorEvent;

// Communication room: the one-line board of the score server and a comment field; every other window waits
// while it is open.
class TForm12 : public Form
{
    Q_OBJECT

public:
    TForm12();

    WebBrowser* WebBrowser1; // the board
    Label* Label1;           // "Comment"
    QLineEdit* Edit1;        // the comment field
    Label* Label2;           // status line
    BitBtn* BitBtn1;         // "&Send"
    BitBtn* BitBtn2;         // "&Reload"
    Button* Button1;         // "&Close"
    TClientSocket* ClientSocket1;

    // The comment socket has connected and neither read nor disconnect has followed.
    bool PostConnected = false;

    // The opening commands' part in the room (steps 2, 3, 5 and 6 of opening; the main window locks the
    // other windows and sets its room fields itself): the comment field for the room's language, emptied;
    // the room's board; the window shown with the board in focus.
    void OpenRoom(bool japanese);

    void Edit1Change();
    void Edit1KeyPress(QChar& Key);
    void BitBtn1Click();
    void BitBtn2Click();
    void Button1Click();
    void ClientSocket1Connecting();
    void ClientSocket1Connect();
    void ClientSocket1Read();
    void ClientSocket1Disconnect();
    void ClientSocket1Error(SocketErrorEvent ErrorEvent, int& ErrorCode);

protected:
    void FormClose() override;

private:
    void CreateControls();
    void ShowPostEnd();
};

extern TForm12* Form12;

// The twelve windows the communication room disables while it is open, in the order they are disabled and
// enabled again.
QList<QWidget*> CommunicationRoomLockedWindows();

#endif
