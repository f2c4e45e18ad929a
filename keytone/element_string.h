#ifndef KEYTONE_ELEMENT_STRING_H
#define KEYTONE_ELEMENT_STRING_H

#include <cstddef>

namespace keytone {

// Bytes an ElementString of text may need, its terminator included: 2 plus, for every byte, the length of
// its code plus 5.
std::size_t ElementStringCapacity(const char* text);

// Converts an upper-cased Morse text into its ElementString: "1" dot, "2" dash, "0" one unit of silence,
// and pause groups "{...}" copied as they stand. dest must hold ElementStringCapacity(text) bytes.
void TextToElements(const char* text, char* dest);

// The milliseconds of a pause group, read from at most its first six bytes the way atoi reads them
// (leading white space, an optional sign, digits); a negative number counts as 0. group points just after
// the "{". *groupEnd receives the byte after the closing "}" (or the terminator when there is none).
int ReadPauseNumber(const char* group, const char** groupEnd);

} // namespace keytone

#endif
