#ifndef TRAINER_PROGRAM_H
#define TRAINER_PROGRAM_H

// Creates the thirteen windows into Form1 .. Form13, in this order:
// the main window first (its creation reads the settings and sets the sampling rate before any other
// window exists), then the about box, the local rankings 20 and 50, the score sheet, the ranking clear
// window, the options, send score, the network rankings 20 and 50, the communication room, the network
// monthly ranking and the local monthly ranking. Only the main window is shown, by the caller.
void CreateWindows();

// Deletes them in the reverse order and sets the pointers back to null.
void DestroyWindows();

// The program: no command line, no environment, no title of its own; runs until the main window closes.
int ProgramMain();

#endif
