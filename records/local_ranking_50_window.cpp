/*
 * Builds the 50-QSO ranking window over "50.txt", searching 50 characters of each line for commas.
 */
#include "local_ranking_50_window.h"

#include "local_ranking_rows.h"

TForm4* Form4 = nullptr;

TForm4::TForm4()
    : ClearableRankingForm(QStringLiteral("Local Ranking 50 "), QStringLiteral("Local Ranking (50QSOs) "), 50,
                           Ranking50CommaSearch)
{
}
