/*
 * Monthly ranking window, whose Button1 empties the list, resets the title to the one without a
 * month suffix, and closes.
 */
#include "local_monthly_ranking_window.h"

#include "ui/buttons.h"
#include "ui/guard.h"
#include "ui/label.h"
#include "ui/list_box.h"

TForm13* Form13 = nullptr;

TForm13::TForm13() : LocalRankingForm(QStringLiteral("Local Monthly Ranking"), MonthlyRankingTitle)
{
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm13::Button1Click));
}

void TForm13::Button1Click()
{
    ListBox1->clear();
    Label6->setText(MonthlyRankingTitle);
    close();
}
