#ifndef KEYTONE_MORSE_TABLE_H
#define KEYTONE_MORSE_TABLE_H

#include <array>
#include <cstddef>

namespace keytone {

// The longest code, a six-element character, has eleven bytes; the terminator makes twelve.
inline constexpr std::size_t MorseCodeSize = 12;
using MorseCode = std::array<char, MorseCodeSize>;

// Codes whose first byte has a meaning of its own in the conversion.
inline constexpr char WordSpaceCode = '0';
inline constexpr char OpenBracketCode = '3';
inline constexpr char CloseBracketCode = '4';
inline constexpr char SkipCode = '5';

// For every byte value its code: the elements "1" (dot) and "2" (dash) joined by "0", or one of the
// special codes above.
extern const std::array<MorseCode, 256> MorseTable;

// Empties dest (at least MorseCodeSize bytes) and copies the code of byte into it, terminator included.
void LookupMorseCode(unsigned char byte, char* dest);

} // namespace keytone

#endif
