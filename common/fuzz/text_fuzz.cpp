// Fuzz target of the code-page conversion, the line splitting and StrToInt. The conversion out is compared
// with the converter asked for the whole text at once (as it was first written); a text read and written
// again reads back unchanged; lines hold no LF; StrToInt agrees with a plain reading of its rule.
#include "conversions.h"
#include "cp932_reference.h"
#include "errors.h"
#include "fuzz_support.h"
#include "text_lines.h"

#include <iconv.h>

#include <cerrno>
#include <optional>

namespace {
std::optional<int> PlainStrToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const bool negative = i < text.size() && text[i] == QLatin1Char('-');
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k].unicode() < u'0' || text[k].unicode() > u'9')
            return std::nullopt;
    while (i + 1 < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    if (text.size() - i > 10)
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    if (negative)
        value = -value;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    const QString read = FromCp932(bytes);
    const QByteArray written = ToCp932(read);
    Require(written == WholeTextToCp932(read));
    Require(ToCp932(FromCp932(written)) == written);
    for (const QString& line : SplitLines(read))
        Require(!line.contains(QLatin1Char('\n')));
    for (const QChar c : CallSignCharacters(read))
        Require(IsCp932Character(c) && c.category() != QChar::Other_Control);

    // The same bytes as UTF-16 text, which reaches characters the code page never gives.
    const QString wide(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    Require(ToCp932(wide) == WholeTextToCp932(wide));

    const std::optional<int> expected = PlainStrToInt(QString::fromLatin1(bytes));
    try {
        Require(expected == StrToInt(QString::fromLatin1(bytes)));
    } catch (const ConvertError&) {
        Require(!expected);
    }
    return 0;
}
