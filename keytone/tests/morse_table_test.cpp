/*
 * Checks LookupMorseCode's table byte by byte against expected element strings. The tests either
 * compare raw codes or build them from dot-dash notation with FromMorse, and CodeOf turns each
 * lookup into a std::string so failures print readably. The table codes 108 of the 256 byte values
 * and answers "5" for every other byte. Lower-case letters are among the skipped bytes, so text
 * must be upper-cased before lookup.
 */
#include "morse_table.h"

#include <gtest/gtest.h>

#include <string>

namespace keytone {
namespace {

std::string CodeOf(unsigned char byte)
{
    // The buffer is read as a C string on return, so LookupMorseCode must write a NUL-terminated
    // code that fits in MorseCodeSize bytes.
    char code[MorseCodeSize];
    LookupMorseCode(byte, code);
    return code;
}

// "1" a dot, "2" a dash, "0" between two elements.
std::string FromMorse(const std::string& morse)
{
    std::string code;
    for (char c : morse) {
        // The separator goes before every element but the first: ".-" gives "1", then "0" and "2",
        // so the result is "102".
        if (!code.empty()) {
            code += '0';
        }
        code += c == '.' ? '1' : '2';
    }
    return code;
}

TEST(MorseTableTest, CodesOneHundredEightBytesAndSkipsTheRest)
{
    int coded = 0;
    for (int byte = 0; byte < 256; ++byte) {
        // Any answer other than "5" counts as a coded byte.
        coded += CodeOf(static_cast<unsigned char>(byte)) != "5" ? 1 : 0;
    }
    // The 108 are the 26 letters, 10 digits, space, '[' and ']', plus the 19 punctuation rows and
    // the 50 katakana rows checked below.
    EXPECT_EQ(coded, 108);
}

TEST(MorseTableTest, SpecialCodes)
{
    EXPECT_EQ(CodeOf(' '), "0");
    EXPECT_EQ(CodeOf('['), "3");
    EXPECT_EQ(CodeOf(']'), "4");
    // Control, punctuation, lower-case and high bytes that the table must leave out. The byte
    // value is printed on failure, since many of these bytes are unprintable.
    const int skippedBytes[] = {0x00, 0x1F, ';', '<',  '>',  '\\', '^',  '_',  '`',  'a',  'z', '{',
                                '|',  '}',  '~', 0x7F, 0x80, 0xA3, 0xA5, 0xA7, 0xAF, 0xE0, 0xFF};
    for (int skipped : skippedBytes) {
        EXPECT_EQ(CodeOf(static_cast<unsigned char>(skipped)), "5") << "byte " << skipped;
    }
}

TEST(MorseTableTest, LettersAndDigitsAreInternationalMorse)
{
    const char* letters[] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                             ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                             "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
    for (int i = 0; i < 26; ++i) {
        // Letters and digits are contiguous in ASCII, so 'A' + i walks the letters in the same
        // order as the array.
        EXPECT_EQ(CodeOf('A' + i), FromMorse(letters[i])) << char('A' + i);
    }
    const char* digits[] = {"-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----."};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(CodeOf('0' + i), FromMorse(digits[i])) << char('0' + i);
    }
}

TEST(MorseTableTest, Punctuation)
{
    // These rows give codes already in element form rather than dot-dash notation, and two bytes
    // may share a code, as '"' and '&' do here.
    const struct
    {
        unsigned char byte;
        const char* code;
    } rows[] = {
        {'!', "102010102"},   {'"', "10201010201"},  {'#', "102020101"},   {'$', "10201020101"}, {'%', "20102020102"},
        {'&', "10201010201"}, {'\'', "10202020201"}, {'(', "201020201"},   {')', "20102020102"}, {'*', "2010102"},
        {'+', "102010201"},   {',', "20201010202"},  {'-', "20101010102"}, {'.', "10201020102"}, {'/', "201010201"},
        {':', "20202010101"}, {'=', "201010102"},    {'?', "10102020101"}, {'@', "10202010201"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CodeOf(row.byte), row.code) << row.byte;
    }
}

TEST(MorseTableTest, HalfWidthKatakanaAreJapaneseMorse)
{
    // The rows cover 0xB1 to 0xDF in order, with 0xA6 placed between 0xDC and 0xDD, followed by
    // 0xB0 and 0xA4. Failures print the byte in hex.
    const struct
    {
        unsigned char byte;
        const char* morse;
    } rows[] = {
        {0xB1, "--.--"}, {0xB2, ".-"},     {0xB3, "..-"},   {0xB4, "-.---"}, {0xB5, ".-..."}, {0xB6, ".-.."},
        {0xB7, "-.-.."}, {0xB8, "...-"},   {0xB9, "-.--"},  {0xBA, "----"},  {0xBB, "-.-.-"}, {0xBC, "--.-."},
        {0xBD, "---.-"}, {0xBE, ".---."},  {0xBF, "---."},  {0xC0, "-."},    {0xC1, "..-."},  {0xC2, ".--."},
        {0xC3, ".-.--"}, {0xC4, "..-.."},  {0xC5, ".-."},   {0xC6, "-.-."},  {0xC7, "...."},  {0xC8, "--.-"},
        {0xC9, "..--"},  {0xCA, "-..."},   {0xCB, "--..-"}, {0xCC, "--.."},  {0xCD, "."},     {0xCE, "-.."},
        {0xCF, "-..-"},  {0xD0, "..-.-"},  {0xD1, "-"},     {0xD2, "-...-"}, {0xD3, "-..-."}, {0xD4, ".--"},
        {0xD5, "-..--"}, {0xD6, "--"},     {0xD7, "..."},   {0xD8, "--."},   {0xD9, "-.--."}, {0xDA, "---"},
        {0xDB, ".-.-"},  {0xDC, "-.-"},    {0xA6, ".---"},  {0xDD, ".-.-."}, {0xDE, ".."},    {0xDF, "..--."},
        {0xB0, ".--.-"}, {0xA4, ".-.-.-"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CodeOf(row.byte), FromMorse(row.morse)) << std::hex << int(row.byte);
    }
}

} // namespace
} // namespace keytone
