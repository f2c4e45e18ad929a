#include "about_box.h"

#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/guard.h"
#include "ui/label.h"
#include "ui/look.h"

#include <QGroupBox>

TForm2* Form2 = nullptr;

TForm2::TForm2() : Form(QStringLiteral("About CW Velmo"), 266, 165, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
    QWidget* client = Client();
    client->setFont(ArialFont(12));

    GroupBox1 = new QGroupBox(client);
    GroupBox1->setGeometry(8, 8, 249, 113);
    Label1 = new Label(GroupBox1, QString(), 10, 11);
    Label1->setFont(ArialFont(27, BoldItalic));
    Label1->setText(QStringLiteral("CW Velmo "));
    Label2 = new Label(GroupBox1, QString(), 148, 24);
    Label2->setFont(ArialFont(13, BoldItalic));
    Label2->setText(QStringLiteral("for windows "));
    Label3 = new Label(GroupBox1, QStringLiteral("Version " CW_VELMO_RELEASE), 32, 48);

    // A reader says a dialog's texts of three words or more when it opens; these have two each, so the
    // window describes itself with them.
    setAccessibleDescription(TextOf(GroupBox1));

    Button1 = new Button(client, QStringLiteral("&Close"), QRect(95, 132, 75, 25));
    SetDefaultButton(Button1);
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm2::Button1Click));
}

void TForm2::Button1Click()
{
    close();
}
