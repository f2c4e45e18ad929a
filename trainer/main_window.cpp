/*
 * Builds the main window's controls and menus, routes each handler through Guarded, and runs the
 * start-up sequence: defaults, the settings file, the mode box, the sampling rate, a board reset
 * and then the official list. The handlers switch the active call-sign list, enable the controls
 * that need an own call sign, and open the options, ranking, communication and about windows,
 * locking other windows where those need it. The fields OfficialList, ListFile and CallCount, set
 * by UseList, decide what PickTrueCall draws from. The getters pass the own call, the mode and the
 * room state to the windows below through MainWindowLink.
 */
#include "main_window.h"

#include "about_box.h"
#include "call_list.h"
#include "client_socket.h"
#include "clock.h"
#include "comment_post.h"
#include "communication_room.h"
#include "errors.h"
#include "evaluation.h"
#include "keytone.h"
#include "local_monthly_ranking_window.h"
#include "local_ranking.h"
#include "local_ranking_20_window.h"
#include "local_ranking_50_window.h"
#include "local_ranking_rows.h"
#include "options_window.h"
#include "own_call.h"
#include "random.h"
#include "send_score_window.h"
#include "settings_file.h"
#include "text_lines.h"
#include "trial_modes.h"
#include "ui/accessibility.h"
#include "ui/busy_cursor.h"
#include "ui/buttons.h"
#include "ui/guard.h"
#include "ui/key_events.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/look.h"
#include "ui/one_line_validator.h"
#include "ui/radio_group.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"
#include "ui/upper_case_edit.h"

#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

// The program-wide main-window pointer starts null, and nothing in this file assigns it.
TForm1* Form1 = nullptr;

namespace {
// The external-list open dialog offers only .spc files.
const QString ExternalListFilter = QStringLiteral("Super Check for Vorp (*.spc)");

// Creates a captioned group box at a fixed pixel rectangle. The parent owns it, as it owns every
// control made in this file.
QGroupBox* NewGroupBox(QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(geometry);
    return box;
}

// Returns the label it was given, so a creation can be right-aligned within one expression.
Label* RightAligned(Label* label)
{
    label->SetAlignment(Qt::AlignRight);
    return label;
}
} // namespace

// The order matters. The list resource is registered before FormCreate loads the official list,
// and the controls, menu and connections all exist before FormCreate applies the settings to them.
TForm1::TForm1() : Form(QStringLiteral("CW Velmo"), 590, 299, BorderKind::Single)
{
    Q_INIT_RESOURCE(official_calls);
    SetMainForm(this);
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    CreateControls();
    CreateMenu();
    ConnectHandlers();
    FormCreate();
}

void TForm1::CreateControls()
{
    QWidget* client = Client();
    client->setFont(ArialFont(12));

    // The bevel runs from x -8 to 592, just past both edges of the 590-pixel client, so its line
    // spans the full width.
    Bevel1 = new Bevel(client, QRect(-8, 0, 600, 9));
    Label12 = new Label(client, QStringLiteral("No."), 8, 16);
    Label4 = new Label(client, QStringLiteral("True Call"), 44, 16);
    Label5 = new Label(client, QStringLiteral("Your Answer"), 144, 16);
    Label15 = new Label(client, QStringLiteral("WPM"), 242, 16);
    Label13 = new Label(client, QStringLiteral("pts."), 284, 16);
    Label6 = new Label(client, QStringLiteral("Evaluation"), 346, 16);
    // The list indicator is right-aligned at x 570 and starts red with the official list's name.
    // UseList later sets the active list's own text and colour.
    Label17 = RightAligned(new Label(client, QString(), 570, 16));
    Label17->setText(OfficialListName);
    Label17->SetColor(Colors::Red);

    ListBox1 = new ListBox(client, QRect(8, 32, 441, 201), 16);
    ListBox1->setFont(CourierFont(16));
    // With click focus only, Tab never stops on the results.
    ListBox1->setFocusPolicy(Qt::ClickFocus);

    // Five modes. The item index is the RunMode the settings file stores (0 to 4), and ShowModeBox
    // picks the visible box from it.
    RadioGroup1 =
        new RadioGroup(client, QStringLiteral("Mode Select"),
                       {QStringLiteral("Practice A"), QStringLiteral("Practice B"), QStringLiteral("Trial (20QSOs)"),
                        QStringLiteral("Trial (50QSOs)"), QStringLiteral("Monthly (25Qs)")},
                       QRect(458, 32, 127, 105));
    // It starts at Practice A and stays disabled until an own call sign enables it.
    RadioGroup1->SetItemIndex(0);
    RadioGroup1->setEnabled(false);

    // The three mode boxes share one rectangle, and ShowModeBox shows exactly one of them.
    GroupBox1 = NewGroupBox(client, QStringLiteral("Practice A"), QRect(458, 152, 127, 81));
    Label25 = new Label(GroupBox1, QString(), 48, 19);
    Label25->setFont(ArialFont(12, Bold));
    Label25->SetColor(Colors::Teal);
    Label3 = new Label(GroupBox1, QStringLiteral("25"), 67, 18);
    Label3->setFont(ArialFont(13, Bold));
    RightAligned(Label3)->setEnabled(false);
    Label1 = new Label(GroupBox1, QStringLiteral("WPM"), 87, 20);
    Label1->setEnabled(false);
    // Practice A's speed ranges from 5 to 80 WPM and starts at 25. The arrows and the track bar
    // cover the same range.
    UpDown3 = new UpDown(GroupBox1, Qt::Horizontal, QRect(16, 16, 25, 16), 5, 80, 25);
    TrackBar1 = new TrackBar(GroupBox1, QRect(8, 36, 113, 33), 5, 80, 25);
    TrackBar1->SetTicks(5);
    TrackBar1->SetLineSize(2);
    TrackBar1->SetPageSize(1);
    TrackBar1->setEnabled(false);

    // Score board for the modes other than the two practice modes; it starts hidden.
    GroupBox2 = NewGroupBox(client, QStringLiteral(" CW Velmo "), QRect(458, 152, 127, 81));
    GroupBox2->hide();
    Label11 = new Label(GroupBox2, QString(), QRect(6, 15, 90, 18));
    Label11->setFont(ArialFont(16, BoldItalic));
    Label11->SetColor(Colors::Navy);
    Label8 = new Label(GroupBox2, QString(), QRect(20, 35, 93, 17));
    Label8->setFont(ArialFont(15, BoldItalic));
    Label8->SetColor(Colors::Green);
    Label8->SetAlignment(Qt::AlignRight);
    Label8->hide();
    Label9 = new Label(GroupBox2, QStringLiteral("0 "), QRect(21, 52, 78, 24));
    Label9->setFont(ArialFont(21, BoldItalic));
    Label9->SetAlignment(Qt::AlignRight);
    Label10 = new Label(GroupBox2, QStringLiteral("pts."), 96, 58);
    Label10->setFont(ArialFont(13, BoldItalic));

    GroupBox3 = NewGroupBox(client, QStringLiteral("Practice B"), QRect(458, 152, 127, 81));
    GroupBox3->hide();
    Label18 = new Label(GroupBox3, QStringLiteral("Initial Speed"), 7, 16);
    Label20 = new Label(GroupBox3, QStringLiteral("WPM"), 70, 31);
    Label21 = new Label(GroupBox3, QStringLiteral("25"), 50, 30);
    Label21->setFont(ArialFont(13, Bold));
    RightAligned(Label21);
    Label24 = new Label(GroupBox3, QString(), 28, 30);
    Label24->setFont(ArialFont(12, Bold));
    Label24->SetColor(Colors::Teal);
    // Practice B's initial speed uses the same 5 to 80 range. ApplySettings moves it together with
    // the track bar.
    UpDown1 = new UpDown(GroupBox3, Qt::Vertical, QRect(104, 20, 16, 24), 5, 80, 25);
    Label19 = new Label(GroupBox3, QStringLiteral("Max QSOs"), 11, 48);
    Label22 = new Label(GroupBox3, QStringLiteral("QSOs"), 69, 63);
    Label23 = new Label(GroupBox3, QStringLiteral("5"), 57, 62);
    Label23->setFont(ArialFont(13, Bold));
    RightAligned(Label23);
    // Max QSOs for Practice B, from 1 to 99, starting at 5.
    UpDown2 = new UpDown(GroupBox3, Qt::Vertical, QRect(104, 52, 16, 24), 1, 99, 5);

    // The designed 119 pixels cut the wider words of 37-pixel bold italic type on both sides ("Terrible! " is
    // about 157 wide): the label is wider around the same centre, so every word shows whole at its place.
    Label7 = new Label(client, QString(), QRect(119, 230, 179, 42));
    Label7->setFont(ArialFont(37, BoldItalic));
    Label7->SetColor(Colors::Blue);
    Label7->SetAlignment(Qt::AlignHCenter);
    Label16 = RightAligned(new Label(client, QString(), 148, 278));
    Label16->SetColor(Colors::Teal);
    Label14 = RightAligned(new Label(client, QStringLiteral("Vol."), 5, 248));
    // Volume runs from 1 to 127 and starts at 64.
    TrackBar2 = new TrackBar(client, QRect(24, 240, 73, 25), 1, 127, 64);
    TrackBar2->SetLineSize(1);
    TrackBar2->SetPageSize(2);
    TrackBar2->setFocusPolicy(Qt::ClickFocus);

    // The answer box stays disabled until an own call sign enables it.
    Edit1 = new UpperCaseEdit(client, QRect(152, 270, 105, 24));
    Edit1->setFont(CourierFont(16));
    Edit1->setEnabled(false);
    // The answer goes into the result row and the run log line.
    Edit1->setValidator(new OneLineValidator(Edit1));
    Button1 = new BitBtn(client, QStringLiteral("&GO"), QRect(264, 270, 57, 25));
    Button1->setIcon(CheckGlyph());
    // GO and Stop start disabled. Exit is always available.
    Button1->setEnabled(false);
    Button2 = new BitBtn(client, QStringLiteral("&Stop"), QRect(328, 270, 57, 25), ButtonKind::Abort);
    Button2->setEnabled(false);
    Button3 = new BitBtn(client, QStringLiteral("&Exit"), QRect(32, 270, 57, 25), ButtonKind::Close);
    Label2 = new Label(client, QStringLiteral("Your Callsign"), 462, 254);
    Edit2 = new UpperCaseEdit(client, QRect(460, 270, 105, 24));
    Edit2->setFont(CourierFont(16));
    // The own call sign goes into the lines of the record files and into the server's requests.
    Edit2->setValidator(new CallSignValidator(Edit2));
    // This text is set before ConnectHandlers, so Edit2Change does not run for it. FormCreate then
    // sets the enabled states itself.
    Edit2->setText(QStringLiteral("PSE INPUT"));

    Memo1 = new QPlainTextEdit(client);
    Memo1->setGeometry(592, 0, 249, 641);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFocusPolicy(Qt::NoFocus);
    // Out of sight beyond the client area; hidden, it is no object for assistive technology either.
    Memo1->hide();

    OpenDialog1.Filter = ExternalListFilter;
    // Ticks every 100 ms once started. It is not started here.
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    ClientSocket1 = new TClientSocket(this);

    // Tab moves from the own call to the answer, through the mode buttons from first to last, then
    // to GO, Stop and Exit.
    setTabOrder(Edit2, Edit1);
    setTabOrder(Edit1, RadioGroup1->Button(0));
    setTabOrder(RadioGroup1->Button(RadioGroup1->Count() - 1), Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);

    // Accessible names, and captions tied to their controls, let a screen reader announce each
    // control with the label beside it.
    NameControl(Edit1, QStringLiteral("Your answer"), QStringLiteral("The call sign you heard, Enter grades it"));
    NameControl(Edit2, QStringLiteral("Your callsign"));
    TieCaption(Label2, Edit2);
    NameControl(ListBox1, QStringLiteral("Results"));
    for (Label* heading : {Label12, Label4, Label5, Label15, Label13, Label6})
        TieCaption(heading, ListBox1);
    DescribeColumns(ListBox1, {Label12, Label4, Label5, Label15, Label13, Label6},
                    QStringLiteral("One row and its marks for every answer"));
    Label17->setAccessibleDescription(QStringLiteral("Call-sign list"));
    NameControl(TrackBar1, QStringLiteral("Speed"), QStringLiteral("Words per minute"));
    NameArrows(UpDown3, QStringLiteral("Speed"));
    NameArrows(UpDown1, QStringLiteral("Initial speed"));
    TieCaption(Label18, UpDown1);
    NameArrows(UpDown2, QStringLiteral("Max QSOs"));
    TieCaption(Label19, UpDown2);
    NameControl(TrackBar2, QStringLiteral("Volume"));
    TieCaption(Label14, TrackBar2);
}

// Ampersands mark the Alt access keys.
void TForm1::CreateMenu()
{
    QMenuBar* bar = MenuBar();
    bar->setFont(ArialFont(12));
    File1 = bar->addMenu(QStringLiteral("&File"));
    Officialspc1 = File1->addAction(QStringLiteral("&Official spc."));
    // The official list is active at start, so offering it again makes no sense. UseList enables
    // this item while an external list is in use.
    Officialspc1->setEnabled(false);
    Openspc1 = File1->addAction(QStringLiteral("&External spc."));
    Options1 = File1->addAction(QStringLiteral("O&ptions"));
    N1 = File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("&Exit"));

    Ranking1 = bar->addMenu(QStringLiteral("&Network"));
    SendScore1 = Ranking1->addAction(QStringLiteral("Send Score"));
    NetWork20QSOs1 = Ranking1->addAction(QStringLiteral("20QSOs Ranking"));
    NetWork50QSOs1 = Ranking1->addAction(QStringLiteral("50QSOs Ranking"));
    MonthlyRanking1 = Ranking1->addAction(QStringLiteral("Monthly Ranking"));
    N3 = Ranking1->addSeparator();
    Communication2 = Ranking1->addAction(QStringLiteral("Communication Room(&JA)"));
    Communication1 = Ranking1->addAction(QStringLiteral("&Communication Room"));

    Local1 = bar->addMenu(QStringLiteral("&Local"));
    N20QSOs1 = Local1->addAction(QStringLiteral("20QSOs Ranking"));
    N50QSOs1 = Local1->addAction(QStringLiteral("50QSOs Ranking"));
    Monthly1 = Local1->addAction(QStringLiteral("Monthly Ranking"));

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    About1 = Help1->addAction(QStringLiteral("About..."));
}

// Clicks, ticks and value changes go through Guarded. The key handlers get the key by reference,
// so they can change it; Edit2KeyPress does so to drop a key.
void TForm1::ConnectHandlers()
{
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, Guarded(this, &TForm1::Button2Click));
    connect(Timer1, &QTimer::timeout, this, Guarded(this, &TForm1::Timer1Timer));
    OnKeyPress(Edit1, this, &TForm1::Edit1KeyPress);
    OnKeyDown(Edit1, this, &TForm1::Edit1KeyDown);
    OnKeyUp(Edit1, this, &TForm1::Edit1KeyUp);
    connect(RadioGroup1, &RadioGroup::Click, this, Guarded(this, &TForm1::RadioGroup1Click));
    connect(TrackBar1, &TrackBar::Change, this, Guarded(this, &TForm1::TrackBar1Change));
    OnKeyDown(TrackBar1, this, &TForm1::TrackBar1KeyDown);
    connect(UpDown1, &UpDown::Click, this, Guarded(this, &TForm1::UpDown1Click));
    connect(UpDown2, &UpDown::Click, this, Guarded(this, &TForm1::UpDown2Click));
    connect(UpDown3, &UpDown::Click, this, Guarded(this, &TForm1::UpDown3Click));
    connect(TrackBar2, &TrackBar::Change, this, Guarded(this, &TForm1::TrackBar2Change));
    OnKeyPress(TrackBar2, this, &TForm1::TrackBar2KeyPress);
    OnKeyPress(Edit2, this, &TForm1::Edit2KeyPress);
    connect(Edit2, &QLineEdit::textChanged, this, Guarded(this, &TForm1::Edit2Change));
    connect(Label17, &Label::DblClick, this, Guarded(this, &TForm1::Label17DblClick));

    // Connects one menu action's triggered signal to its handler through Guarded, for the fourteen
    // items below.
    const auto onTrigger = [this](QAction* action, void (TForm1::*handler)()) {
        connect(action, &QAction::triggered, this, Guarded(this, handler));
    };
    onTrigger(Officialspc1, &TForm1::Officialspc1Click);
    onTrigger(Openspc1, &TForm1::Openspc1Click);
    onTrigger(Options1, &TForm1::Options1Click);
    onTrigger(Exit1, &TForm1::Exit1Click);
    onTrigger(SendScore1, &TForm1::SendScore1Click);
    onTrigger(NetWork20QSOs1, &TForm1::NetWork20QSOs1Click);
    onTrigger(NetWork50QSOs1, &TForm1::NetWork50QSOs1Click);
    onTrigger(MonthlyRanking1, &TForm1::MonthlyRanking1Click);
    onTrigger(Communication2, &TForm1::Communication2Click);
    onTrigger(Communication1, &TForm1::Communication1Click);
    onTrigger(N20QSOs1, &TForm1::N20QSOs1Click);
    onTrigger(N50QSOs1, &TForm1::N50QSOs1Click);
    onTrigger(Monthly1, &TForm1::Monthly1Click);
    onTrigger(About1, &TForm1::About1Click);
    ConnectRankingSocket();
}

// Runs inside the creation of the main window, before any other window exists.
void TForm1::FormCreate()
{
    // These defaults hold for any setting the file does not supply, because ApplySettings only
    // overwrites values that are present.
    Ready = false;
    // Seeds the generator that the call picks draw from.
    Randomize();
    AddDe = true;
    FarnsworthOn = true;
    PcSpecLevel = QStringLiteral("high");

    // Whatever values were read are applied before the error box, so an error does not discard the
    // settings read along with it.
    const StartupSettings settings = ReadStartupSettings(SettingsFileName);
    ApplySettings(settings);
    if (!settings.Error.isEmpty())
        ShowErrorBox(settings.Error);

    // Makes the visible box follow the item index as the settings left it.
    ShowModeBox(RadioGroup1->ItemIndex());
    // A "low" spec level keys at a 4000 Hz sampling rate. Any other value uses 22050 Hz.
    SetSamplingFreq(PcSpecLevel == QLatin1String("low") ? 4000 : 22050);
    ResetBoard();
    // RunGuarded reports a failure to load the built-in list, and start-up still goes on to open
    // the window.
    RunGuarded([this] { UseList(Lists.Official(OfficialListPath)); });

    if (!settings.DefaultCall.isEmpty()) {
        UpDown3->setEnabled(true);
        // setText emits textChanged, so Edit2Change runs here and sets the controls from
        // OwnCallSet. The enabling below must come after this line to take effect.
        Edit2->setText(settings.DefaultCall);
        // A default call sign enables practice even where the own-call-sign test would not.
        for (QWidget* control :
             {static_cast<QWidget*>(Button1), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(RadioGroup1),
              static_cast<QWidget*>(TrackBar1), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label3)})
            control->setEnabled(true);
        // Options is enabled here, although SetOwnCallControlsEnabled never touches it.
        for (QAction* item : {Options1, SendScore1, Communication1, Communication2})
            item->setEnabled(true);
        Label11->setText(BoardCallText(Edit2->text()));
        Label11->SetColor(Colors::Black);
        Edit1->setFocus();
    } else {
        // Without a default call, the own-call box keeps its placeholder and the practice controls
        // stay disabled as they were created.
        SendScore1->setEnabled(false);
        UpDown3->setEnabled(false);
        Communication1->setEnabled(false);
        Communication2->setEnabled(false);
        Edit2->setFocus();
    }
    Ready = true;
}

// The values are applied in the file's line order: the mode runs its change before the speed is set.
void TForm1::ApplySettings(const StartupSettings& settings)
{
    if (settings.AddDe)
        AddDe = *settings.AddDe;
    if (settings.SaveLogsOn)
        SaveLogsOn = *settings.SaveLogsOn;
    // The settings reader keeps this index within 0 to 4.
    if (settings.RunMode)
        RadioGroup1->SetItemIndex(*settings.RunMode);
    // A speed moves both practice boxes' controls and their labels, and sets the keying rate at
    // five characters a minute per WPM: 25 WPM gives 125.
    if (settings.Speed) {
        Run.Speed = *settings.Speed;
        UpDown1->SetPosition(Run.Speed);
        TrackBar1->SetPosition(Run.Speed);
        Label3->setText(QString::number(Run.Speed));
        Label21->setText(QString::number(Run.Speed));
        Run.KeyingCpm = Run.Speed * 5;
    }
    if (settings.PracticeBQsos) {
        Run.PracticeBQsos = *settings.PracticeBQsos;
        UpDown2->SetPosition(Run.PracticeBQsos);
        Label23->setText(QString::number(Run.PracticeBQsos));
    }
    if (settings.FarnsworthOn)
        FarnsworthOn = *settings.FarnsworthOn;
    if (settings.PcSpecLevel)
        PcSpecLevel = *settings.PcSpecLevel;
}

void TForm1::ShowModeBox(int mode)
{
    // Mode 0 shows Practice A, mode 1 shows Practice B, and any other index shows the score board;
    // exactly one box is ever visible.
    GroupBox1->setVisible(mode == 0);
    GroupBox3->setVisible(mode == 1);
    GroupBox2->setVisible(mode != 0 && mode != 1);
}

void TForm1::ResetBoard()
{
    // Zeroes the board's score, empties Label16 and Label7, hides Label8, clears the result rows,
    // and resets the run's counters through ClearRunCounters.
    Label9->setText(ScoreText(0));
    Label16->setText(QString());
    Label7->setText(QString());
    Label8->hide();
    ListBox1->clear();
    ClearRunCounters(Run);
}

void TForm1::UseList(const ActiveList& list)
{
    // Takes over everything the pick needs from the loaded list: whether it is the official one,
    // its file and how many calls it offers.
    OfficialList = list.OfficialList;
    ListFile = list.ListFile;
    CallCount = list.CallCount;
    Label17->setText(list.Indicator.Text);
    Label17->SetColor(QColor(QRgb(list.Indicator.Rgb)));
    // Official spc. is offered only while an external list is active.
    Officialspc1->setEnabled(!list.OfficialList);
}

void TForm1::SetOwnCallControlsEnabled(bool enabled)
{
    // These are the controls that need an own call sign, and they are switched together.
    for (QWidget* control :
         {static_cast<QWidget*>(Button1), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(RadioGroup1),
          static_cast<QWidget*>(TrackBar1), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label3)})
        control->setEnabled(enabled);
    SendScore1->setEnabled(enabled);
    UpDown3->setEnabled(enabled);
    Communication1->setEnabled(enabled);
    Communication2->setEnabled(enabled);
}

void TForm1::Edit2KeyPress(QChar& Key)
{
    // ClassifyOwnCallKey decides from the key and the text before it. A null QChar drops the key,
    // and MoveToAnswer also moves the focus to the answer box.
    switch (ClassifyOwnCallKey(Key, Edit2->text())) {
    case OwnCallKey::Pass:
        break;
    case OwnCallKey::Drop:
        Key = QChar();
        break;
    case OwnCallKey::MoveToAnswer:
        Key = QChar();
        Edit1->setFocus();
        break;
    }
}

void TForm1::Edit2Change()
{
    // Runs on every change of the own call, including the one FormCreate makes. The board shows
    // the call, the dependent controls follow OwnCallSet, and the score board caption names the
    // call.
    const QString ownCall = Edit2->text();
    Label11->SetColor(Colors::Black);
    Label11->setText(BoardCallText(ownCall));
    SetOwnCallControlsEnabled(OwnCallSet(ownCall));
    GroupBox2->setTitle(ScoreBoardCaption(ownCall));
}

void TForm1::Openspc1Click()
{
    // The dialog starts in the working folder each time. Cancelling leaves the active list as it
    // was.
    OpenDialog1.InitialDir = QStringLiteral(".");
    if (!OpenDialog1.Execute(this))
        return;
    // Counting a big list holds the window for a moment.
    const BusyCursor busy;
    UseList(Lists.OpenExternal(OpenDialog1.FileName));
}

void TForm1::Officialspc1Click()
{
    UseList(Lists.Official(OfficialListPath));
}

void TForm1::Label17DblClick()
{
    // Double-clicking the indicator opens an external list only while that menu item is enabled.
    if (Openspc1->isEnabled())
        Openspc1Click();
}

QString TForm1::ActiveListPath() const
{
    // The official flag wins over any ListFile left from an earlier external list.
    return OfficialList ? OfficialListPath : ListFile;
}

// What the windows below the main window read and set of it.
QString TForm1::GetOwnCall() const
{
    return Edit2->text();
}

int TForm1::GetRunMode() const
{
    return RadioGroup1->ItemIndex();
}

bool TForm1::GetOfficialList() const
{
    return OfficialList;
}

void TForm1::SetRankingKind(int kind)
{
    RankingKind = kind;
}

bool TForm1::GetRoomIsJapanese() const
{
    return RoomIsJapanese;
}

QString TForm1::GetCommentScript() const
{
    return CommentScript;
}

void TForm1::PickTrueCall()
{
    // The pick draws from the active list, limited by CallCount. CallLen counts the picked call's
    // UTF-16 units.
    Run.TrueCall = Lists.Pick(ActiveListPath(), CallCount);
    Run.CallLen = static_cast<int>(Run.TrueCall.size());
}

void TForm1::Exit1Click()
{
    close();
}

// The options window holds every other window while it is open; the arrows come from the file here, the
// rest of its controls when it is shown.
void TForm1::Options1Click()
{
    // The lock comes first. A read failure releases the windows again before the error propagates,
    // so no window stays locked.
    SetWindowsEnabled(OptionsLockedWindows(), false);
    QStringList lines;
    try {
        // A file deleted meanwhile leaves the arrows as they are; saving writes it anew.
        if (FileExists(SettingsFileName))
            lines = LoadLines(SettingsFileName);
    } catch (const CwError&) {
        SetWindowsEnabled(OptionsLockedWindows(), true);
        throw;
    }
    // A number that cannot be read is reported, and the window still opens so that saving can put it right.
    RunGuarded([&] {
        // The initial speed is on the fifth line and the max QSOs on the sixth. QStringList::value
        // gives an empty string past the end of a short file instead of failing.
        if (const auto speed = ParseInitSpeed(lines.value(4))) {
            Form8->UpDown1->SetPosition(*speed);
            // The label shows the position the arrows ended at, rather than the parsed number.
            Form8->Label21->setText(QString::number(Form8->UpDown1->Position()));
        }
    });
    RunGuarded([&] {
        if (const auto qsos = ParseMaxQsos(lines.value(5))) {
            Form8->UpDown2->SetPosition(*qsos);
            Form8->Label23->setText(QString::number(Form8->UpDown2->Position()));
        }
    });
    // The window opens modeless; the other windows were locked above, and the focus starts on
    // BitBtn2.
    Form8->show();
    Form8->raise();
    Form8->activateWindow();
    Form8->BitBtn2->setFocus();
}

void TForm1::SendScore1Click()
{
    // The trial blocks are checked before the send-score window comes to the front.
    Form7->CheckTrialBlocks();
    Form7->ShowInFront();
}

void TForm1::NetWork20QSOs1Click()
{
    // Each ranking kind is its QSO count: 20 and 50 for the trials, 25 for the monthly ranking.
    RequestNetworkRanking(20);
}

void TForm1::NetWork50QSOs1Click()
{
    RequestNetworkRanking(50);
}

void TForm1::MonthlyRanking1Click()
{
    RequestNetworkRanking(25);
}

void TForm1::Communication1Click()
{
    // The room's language and comment script are stored before the room opens, so the getters
    // return them when the room asks.
    SetWindowsEnabled(CommunicationRoomLockedWindows(), false);
    RoomIsJapanese = false;
    CommentScript = CommentScriptOf(false);
    Form12->OpenRoom(false);
}

void TForm1::Communication2Click()
{
    SetWindowsEnabled(CommunicationRoomLockedWindows(), false);
    RoomIsJapanese = true;
    CommentScript = CommentScriptOf(true);
    Form12->OpenRoom(true);
}

void TForm1::N20QSOs1Click()
{
    // RankingKind is set before the window fills, as it is for the 50-QSO and monthly lists.
    RankingKind = 20;
    Form3->FillFromFile();
    Form3->ShowWithCloseFocused();
}

void TForm1::N50QSOs1Click()
{
    RankingKind = 50;
    Form4->FillFromFile();
    Form4->ShowWithCloseFocused();
}

void TForm1::Monthly1Click()
{
    RankingKind = 25;
    // The title and rows are reset first, so an empty or outdated file shows an empty list under
    // the bare title.
    Form13->Label6->setText(MonthlyRankingTitle);
    Form13->ListBox1->clear();
    const QString fileName = LocalRankingFileName(MonthlyModeIndex);
    const LocalRankingRows ranking = BuildLocalRankingRows(fileName, MonthlyCommaSearch);
    if (!ranking.Rows.isEmpty()) {
        // Rows are shown only while the file's last date falls in the current month, and the title
        // then gets the suffix that CurrentMonthSuffix returns.
        if (const std::optional<QString> suffix = CurrentMonthSuffix(ranking.LastDate, Now().date())) {
            Form13->Label6->setText(MonthlyRankingTitle + *suffix);
            Form13->AddRows(ranking.Rows);
        } else {
            // The month is over: its entries go, and the next monthly run starts the file afresh.
            SaveLines(fileName, {});
        }
    }
    Form13->ShowWithCloseFocused();
}

void TForm1::About1Click()
{
    // Like the options window, the about box is shown modeless and raised, with the focus on its
    // button.
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
    Form2->Button1->setFocus();
}
