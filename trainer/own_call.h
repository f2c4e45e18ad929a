#ifndef TRAINER_OWN_CALL_H
#define TRAINER_OWN_CALL_H

#include <QChar>
#include <QString>

// The own call sign is the text of the main window's "Your Callsign" box; nothing keeps a copy of it.

// Set when it is not empty and its fourth character, where it has one, is not a blank: "PSE INPUT" is not.
bool OwnCallSet(const QString& ownCall);

// Printable ASCII punctuation that a call sign never holds: all of 21..7E hex but letters, digits, "/"
// and "_". The options window's call sign box drops the same characters.
bool IsDroppedCallPunctuation(QChar key);

// What a character typed into the own call sign box does, judged on the box's present text.
enum class OwnCallKey
{
    Pass,         // the box takes it (letters, digits, "/", "_", editing keys; Enter while not set)
    Drop,         // the box never sees it (punctuation; a blank while not set)
    MoveToAnswer, // consumed, and the focus goes to the answer box (Enter or a blank once set)
};
OwnCallKey ClassifyOwnCallKey(QChar key, const QString& ownCall);

// The score board's caption and call label after a change of the box.
QString ScoreBoardCaption(const QString& ownCall); // "Score Board", or " CW Velmo " while the box is empty
QString BoardCallText(const QString& ownCall);     // the call sign and one blank

#endif
