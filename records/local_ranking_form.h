#ifndef RECORDS_LOCAL_RANKING_FORM_H
#define RECORDS_LOCAL_RANKING_FORM_H

#include "ui/form.h"

#include <QStringList>

class BitBtn;
class Button;
class Label;
class ListBox;

// The layout the three local ranking windows share: a title, the column headers, the list of rows and
// "&Close" (the default button). The main window's ranking commands fill and show them.
class LocalRankingForm : public Form
{
    Q_OBJECT

public:
    LocalRankingForm(const QString& caption, const QString& title);

    Label* Label6; // title
    Label* Label1; // "No."
    Label* Label2; // "Call"
    Label* Label3; // "Points"
    Label* Label4; // "Max WPM"
    Label* Label5; // "Date"
    Label* Label7; // "spc name"
    ListBox* ListBox1;
    Button* Button1; // "&Close"

    // Puts the rows into the list at once, after what it holds.
    void AddRows(const QStringList& rows);
    // Shows the window (one already shown stays where it is, brought to the front) with the focus on
    // "&Close".
    void ShowWithCloseFocused();
};

// The 20 and 50 windows: their ranking may be cleared by the user.
class ClearableRankingForm : public LocalRankingForm
{
    Q_OBJECT

public:
    // rankingKind: 20 or 50, the file "20.txt" or "50.txt" that the window shows and "All Clear" asks about;
    // commaSearch: how many characters of a line its rows search for commas.
    ClearableRankingForm(const QString& caption, const QString& title, int rankingKind, int commaSearch);

    BitBtn* BitBtn1; // "All Clear": the cancel button, so Esc asks too

    // "20.txt" or "50.txt".
    QString FileName() const;

    // Empties the list and fills it with the rows of the ranking file (created empty when missing). Raises
    // FileError and ConvertError, leaving the list empty.
    void FillFromFile();

    void Button1Click();
    void BitBtn1Click();

private:
    int rankingKind_;
    int commaSearch_;
};

#endif
