/*
 * Converts upper-cased Morse text into the digit ElementString that the renderer keys from, and
 * reads the number in a pause group. TextToElements looks up each byte through Code and writes
 * through an Appender that keeps its pointer on the terminator. Bracket groups go to
 * AppendBracketGroup, and pause groups are copied as they stand.
 */
#include "element_string.h"

#include "morse_table.h"

#include <cstring>

namespace keytone {
namespace {

class Appender
{
public:
    explicit Appender(char* dest) : end_(dest) { *end_ = '\0'; }
    void Append(const char* text)
    {
        const std::size_t n = std::strlen(text);
        // Copies the terminator too (n + 1), but end_ advances only n, so the string stays
        // terminated after every append.
        std::memcpy(end_, text, n + 1);
        end_ += n;
    }
    void Append(char c)
    {
        *end_++ = c;
        *end_ = '\0';
    }

private:
    char* end_;
};

struct Code
{
    explicit Code(char byte) { LookupMorseCode(static_cast<unsigned char>(byte), text); }
    char text[MorseCodeSize];
};

// Returns the position after the closing "]", or nullptr when the text ends inside the group.
const char* AppendBracketGroup(const char* p, Appender& out)
{
    for (; *p != '\0'; ++p) {
        const Code code(*p);
        if (code.text[0] == SkipCode || code.text[0] == OpenBracketCode) {
            continue;
        }
        if (code.text[0] == CloseBracketCode) {
            // Inside a group each character gets a one-unit gap, and this "00" makes three units
            // after the last one: "[AR]" gives "1020", "102010", "00".
            out.Append("00");
            return p + 1;
        }
        out.Append(code.text);
        out.Append('0');
    }
    return nullptr;
}

} // namespace

std::size_t ElementStringCapacity(const char* text)
{
    std::size_t size = 2;
    for (const char* p = text; *p != '\0'; ++p) {
        // Example: "AB" needs 2 + (3 + 5) + (7 + 5) = 22 bytes, since A is "102" and B is
        // "2010101".
        size += std::strlen(Code(*p).text) + 5;
    }
    return size;
}

void TextToElements(const char* text, char* dest)
{
    Appender out(dest);
    const char* p = text;
    while (*p != '\0') {
        if (*p == '{') {
            out.Append(*p++);
            while (*p != '\0' && *p != '}') {
                out.Append(*p++);
            }
            // An unterminated pause group still gets its "}", and the conversion ends there.
            out.Append('}');
            if (*p == '\0') {
                return;
            }
            ++p;
            continue;
        }
        const Code code(*p);
        if (code.text[0] == OpenBracketCode) {
            p = AppendBracketGroup(p + 1, out);
            if (p == nullptr) {
                return;
            }
            continue;
        }
        if (code.text[0] != SkipCode && code.text[0] != CloseBracketCode) {
            out.Append(code.text);
            // Three units follow each character; a blank, whose code is "0", adds four more, seven
            // units with the gap before it.
            out.Append("000");
        }
        ++p;
    }
}

int ReadPauseNumber(const char* group, const char** groupEnd)
{
    // Only the first six bytes count: that is all a pause group of the text form holds.
    char digits[7] = {};
    std::size_t n = 0;
    const char* p = group;
    for (; *p != '\0' && *p != '}'; ++p) {
        if (n < 6) {
            digits[n++] = *p;
        }
    }
    *groupEnd = *p == '}' ? p + 1 : p;

    const char* d = digits;
    while (*d == ' ' || (*d >= '\t' && *d <= '\r')) {
        ++d;
    }
    bool negative = false;
    if (*d == '+' || *d == '-') {
        negative = *d == '-';
        ++d;
    }
    int value = 0;
    for (; *d >= '0' && *d <= '9'; ++d) {
        value = value * 10 + (*d - '0');
    }
    // Example: "{-50}" gives 0 and "{1234567}" gives 123456; six digits cannot overflow an int.
    return negative ? 0 : value;
}

} // namespace keytone
