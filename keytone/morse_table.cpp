/*
 * Builds at compile time the 256-entry table from byte to Morse code, which the conversion reads
 * through LookupMorseCode. Entries lists the keyed bytes with their dots and dashes, or a
 * one-character special code. Encode turns each entry into digit form. BuildTable marks every byte
 * SkipCode before it fills in the listed ones, so unlisted bytes, lower-case letters among them,
 * are skipped.
 */
#include "morse_table.h"

#include <cstring>
#include <string_view>

namespace keytone {
namespace {

struct Entry
{
    unsigned char byte;
    std::string_view morse; // dots and dashes, or a special code
};

// International Morse for letters, digits and punctuation; "*" keys as X, "%" as ")", "&" as the quotation
// mark. Half-width katakana (Shift-JIS single bytes) key as Japanese (Wabun) Morse.
constexpr Entry Entries[] = {
    {' ', "0"},       {'[', "3"},       {']', "4"},

    {'A', ".-"},      {'B', "-..."},    {'C', "-.-."},   {'D', "-.."},    {'E', "."},      {'F', "..-."},
    {'G', "--."},     {'H', "...."},    {'I', ".."},     {'J', ".---"},   {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},      {'N', "-."},      {'O', "---"},    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},
    {'S', "..."},     {'T', "-"},       {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},    {'Z', "--.."},

    {'0', "-----"},   {'1', ".----"},   {'2', "..---"},  {'3', "...--"},  {'4', "....-"},  {'5', "....."},
    {'6', "-...."},   {'7', "--..."},   {'8', "---.."},  {'9', "----."},

    {'!', ".-..-"},   {'"', ".-..-."},  {'#', ".--.."},  {'$', ".-.-.."}, {'%', "-.--.-"}, {'&', ".-..-."},
    {'\'', ".----."}, {'(', "-.--."},   {')', "-.--.-"}, {'*', "-..-"},   {'+', ".-.-."},  {',', "--..--"},
    {'-', "-....-"},  {'.', ".-.-.-"},  {'/', "-..-."},  {':', "---..."}, {'=', "-...-"},  {'?', "..--.."},
    {'@', ".--.-."},

    {0xB1, "--.--"},  {0xB2, ".-"},     {0xB3, "..-"},   {0xB4, "-.---"}, {0xB5, ".-..."}, {0xB6, ".-.."},
    {0xB7, "-.-.."},  {0xB8, "...-"},   {0xB9, "-.--"},  {0xBA, "----"},  {0xBB, "-.-.-"}, {0xBC, "--.-."},
    {0xBD, "---.-"},  {0xBE, ".---."},  {0xBF, "---."},  {0xC0, "-."},    {0xC1, "..-."},  {0xC2, ".--."},
    {0xC3, ".-.--"},  {0xC4, "..-.."},  {0xC5, ".-."},   {0xC6, "-.-."},  {0xC7, "...."},  {0xC8, "--.-"},
    {0xC9, "..--"},   {0xCA, "-..."},   {0xCB, "--..-"}, {0xCC, "--.."},  {0xCD, "."},     {0xCE, "-.."},
    {0xCF, "-..-"},   {0xD0, "..-.-"},  {0xD1, "-"},     {0xD2, "-...-"}, {0xD3, "-..-."}, {0xD4, ".--"},
    {0xD5, "-..--"},  {0xD6, "--"},     {0xD7, "..."},   {0xD8, "--."},   {0xD9, "-.--."}, {0xDA, "---"},
    {0xDB, ".-.-"},   {0xDC, "-.-"},    {0xA6, ".---"},  {0xDD, ".-.-."}, {0xDE, ".."},    {0xDF, "..--."},
    {0xB0, ".--.-"},  {0xA4, ".-.-.-"},
};

constexpr MorseCode Encode(std::string_view morse)
{
    // The array starts zero-filled, so the bytes past each code terminate it.
    MorseCode code{};
    // A special code keeps only its first character, for example "3" for "[".
    if (morse.front() != '.' && morse.front() != '-') {
        code[0] = morse.front();
        return code;
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < morse.size(); ++i) {
        // Example: "-.-" becomes "20102"; n elements take 2n - 1 bytes, eleven for six elements.
        if (i > 0) {
            code[n++] = '0';
        }
        code[n++] = morse[i] == '.' ? '1' : '2';
    }
    return code;
}

constexpr std::array<MorseCode, 256> BuildTable()
{
    std::array<MorseCode, 256> table{};
    for (MorseCode& code : table) {
        code[0] = SkipCode;
    }
    for (const Entry& entry : Entries) {
        // A byte listed twice would keep its later entry.
        table[entry.byte] = Encode(entry.morse);
    }
    return table;
}

} // namespace

// constinit makes the table constant-initialized before any dynamic initialization, so code
// running during static startup can already look bytes up.
constinit const std::array<MorseCode, 256> MorseTable = BuildTable();

void LookupMorseCode(unsigned char byte, char* dest)
{
    // Copies all MorseCodeSize bytes, the zero padding included, so dest is always terminated.
    std::memcpy(dest, MorseTable[byte].data(), MorseCodeSize);
}

} // namespace keytone
