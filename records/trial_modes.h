#ifndef RECORDS_TRIAL_MODES_H
#define RECORDS_TRIAL_MODES_H

// The mode selector's item indices of the three trial modes, the only modes that leave records; the
// record functions take the item index as it stands (0 and 1 are the practice modes).
inline constexpr int Trial20ModeIndex = 2;
inline constexpr int Trial50ModeIndex = 3;
inline constexpr int MonthlyModeIndex = 4;

#endif
