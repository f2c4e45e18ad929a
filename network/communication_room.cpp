#include "communication_room.h"

#include "client_socket.h"
#include "comment_post.h"
#include "score_server.h"
#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/key_events.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/program_windows.h"
#include "ui/upper_case_edit.h"
#include "web_browser.h"

#include <QLineEdit>

#include <limits>

TForm12* Form12 = nullptr;

namespace {
const QString EnglishNotice =
    QStringLiteral("You cannot insert line feeds, but you can write quite long sentence in 1line.");
const QString JapaneseNotice = QStringLiteral("改行することはできませんが、１行にかなり長い文章を書くことが出来ます。");
const QString ConnectionFailed = QStringLiteral("Connection Failed.");

// The room's comment fonts. Where the Windows gothic is missing, the IPA gothic stands in for it.
QFont CommentFont(bool japanese)
{
    if (!japanese)
        return ArialFont(12);
    QFont font = PixelFont(QStringLiteral("MS Gothic"), 12);
    font.setFamilies({QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")});
    return font;
}

} // namespace

QList<QWidget*> CommunicationRoomLockedWindows()
{
    return ProgramWindows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13});
}

TForm12::TForm12() : Form(QStringLiteral("Communication Room"), 590, 319, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
    SetHoldsLock(true);
    CreateControls();
    // The window's face comes after its controls: a text field lays out its text as it is made, and in this face
    // (missing where the Windows fonts are, so fontconfig sorts every font for a stand-in) that would load a font
    // that the comment field never shows.
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    connect(Edit1, &QLineEdit::textChanged, this, Guarded(this, &TForm12::Edit1Change));
    OnKeyPress(Edit1, this, &TForm12::Edit1KeyPress);
    connect(BitBtn1, &QPushButton::clicked, this, Guarded(this, &TForm12::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded(this, &TForm12::BitBtn2Click));
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm12::Button1Click));
    connect(ClientSocket1, &TClientSocket::Connecting, this, Guarded(this, &TForm12::ClientSocket1Connecting));
    connect(ClientSocket1, &TClientSocket::Connect, this, Guarded(this, &TForm12::ClientSocket1Connect));
    connect(ClientSocket1, &TClientSocket::Read, this, Guarded(this, &TForm12::ClientSocket1Read));
    connect(ClientSocket1, &TClientSocket::Disconnect, this, Guarded(this, &TForm12::ClientSocket1Disconnect));
    connect(ClientSocket1, &TClientSocket::Error, this, Guarded(this, &TForm12::ClientSocket1Error));
}

void TForm12::CreateControls()
{
    QWidget* client = Client();
    // Empty until a room opens: the browser engine is loaded and started only then.
    WebBrowser1 = new WebBrowser(client);
    WebBrowser1->setGeometry(0, 0, 593, 257);
    Label1 = new Label(client, QStringLiteral("Comment"), 6, 267);
    Label1->setFont(ArialFont(12));
    Edit1 = new QLineEdit(client);
    // Opening a room sets the face of its language; until then the field has the English room's.
    Edit1->setFont(CommentFont(false));
    Edit1->setGeometry(64, 264, 521, 23);
    // A comment may be as long as the user likes (a field's own limit is 32767 characters).
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    Label2 = new Label(client, QString(), 321, 304);
    Label2->SetAlignment(Qt::AlignRight);
    BitBtn1 = new BitBtn(client, QStringLiteral("&Send"), QRect(326, 291, 81, 25));
    BitBtn1->setIcon(CheckGlyph());
    BitBtn2 = new BitBtn(client, QStringLiteral("&Reload"), QRect(414, 291, 81, 25));
    BitBtn2->setIcon(ReloadGlyph());
    Button1 = new Button(client, QStringLiteral("&Close"), QRect(503, 291, 81, 25));
    for (QWidget* control :
         {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(Button1)})
        control->setFont(ArialFont(12));
    NameControl(WebBrowser1, QStringLiteral("Board"));
    NameControl(Edit1, QStringLiteral("Comment"));
    TieCaption(Label1, Edit1);
    Label2->SetAnnounced(true);
    setTabOrder(Button1, BitBtn1);
    setTabOrder(BitBtn1, WebBrowser1);
    setTabOrder(WebBrowser1, Edit1);
    setTabOrder(Edit1, BitBtn2);
    ClientSocket1 = new TClientSocket(this);
    ClientSocket1->SetByteCeiling(CommentReplyCeiling);
}

void TForm12::OpenRoom(bool japanese)
{
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, japanese);
    Edit1->setFont(CommentFont(japanese));
    Edit1->clear();
    BitBtn1->setEnabled(false);
    // Without its browser the room still takes comments; the status line says why the board is missing.
    if (!WebBrowser1->Navigate(BoardPageUrl(ScoreServerAddress(), japanese)))
        Label2->setText(WebBrowser1->Error());
    show();
    WebBrowser1->setFocus();
}

void TForm12::Edit1Change()
{
    BitBtn1->setEnabled(!Edit1->text().isEmpty());
}

void TForm12::Edit1KeyPress(QChar& Key)
{
    if (Key != QLatin1Char('\r'))
        return;
    Key = QChar();
    Beep();
    ShowMessage(MainWindow()->GetRoomIsJapanese() ? JapaneseNotice : EnglishNotice);
}

void TForm12::BitBtn1Click()
{
    // A second click while the first attempt is still connecting does nothing: the socket is busy.
    ClientSocket1->Open();
}

void TForm12::BitBtn2Click()
{
    WebBrowser1->Refresh();
    WebBrowser1->setFocus();
}

void TForm12::Button1Click()
{
    close();
    Label2->setText(QString());
}

void TForm12::FormClose()
{
    // A closed room holds no browser: the engine's helper processes end until the next opening.
    WebBrowser1->Release();
    SetWindowsEnabled(CommunicationRoomLockedWindows(), true);
}

void TForm12::ClientSocket1Connecting()
{
    PostConnected = false;
    Label2->SetColor(Colors::Blue);
    Label2->setText(QStringLiteral("Connecting.."));
}

void TForm12::ClientSocket1Connect()
{
    PostConnected = true;
    Label2->setText(QString());
    const QList<QByteArray> writes = CommentPostRequest(ScoreServerAddress().Host, MainWindow()->GetCommentScript(),
                                                        MainWindow()->GetOwnCall(), Edit1->text());
    for (const QByteArray& bytes : writes)
        ClientSocket1->SendBuf(bytes);
    // The board script needs a moment to store the comment before the board is read again.
    Sleep(500);
    WebBrowser1->Refresh();
    Edit1->clear();
    ClientSocket1->Close();
}

void TForm12::ClientSocket1Read()
{
    ShowPostEnd();
}

void TForm12::ClientSocket1Disconnect()
{
    ShowPostEnd();
}

void TForm12::ShowPostEnd()
{
    Label2->setText(PostConnected ? QString() : ConnectionFailed);
    PostConnected = false;
}

void TForm12::ClientSocket1Error(SocketErrorEvent /*ErrorEvent*/, int& ErrorCode)
{
    if (!PostConnected) {
        Label2->SetColor(Colors::Blue);
        Label2->setText(ConnectionFailed);
    }
    ErrorCode = 0;
    Edit1->clear();
}
