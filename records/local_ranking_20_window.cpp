/*
 * Builds the 20-QSO ranking window over "20.txt", searching 40 characters of each line for commas.
 */
#include "local_ranking_20_window.h"

#include "local_ranking_rows.h"

TForm3* Form3 = nullptr;

TForm3::TForm3()
    : ClearableRankingForm(QStringLiteral("Local Ranking 20"), QStringLiteral("Local Ranking (20QSOs) "), 20,
                           Ranking20CommaSearch)
{
}
