// Fuzz target of the call-sign list and its pick: the first two bytes are the count opened with and the
// generator's seed, the rest is the list file. The list read from disk counts the lines of the text-file
// reader; every pick is the call of one of those lines below the count, never a comment or empty line;
// with no such line the pick fails.
#include "call_list.h"
#include "errors.h"
#include "fuzz_support.h"
#include "random.h"
#include "text_lines.h"

#include <QFile>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const ScratchFolder scratch;
    const QByteArray bytes = Bytes(data + 2, size - 2);
    const QString path = QStringLiteral("list.spc");
    {
        QFile file(path);
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Require(file.write(bytes) == bytes.size());
    }
    const QStringList lines = SplitLines(FromCp932(bytes));
    const CallListText list = CallListText::Read(path);
    Require(list.LineCount() == lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        Require(list.Line(i) == lines[i] && list.IsSkipped(i) == IsSkippedLine(lines[i]));

    const int callCount = data[0] % (lines.size() + 3);
    const qsizetype count = std::min<qsizetype>(callCount, lines.size());
    QStringList calls;
    for (qsizetype i = 0; i < count; ++i)
        if (!IsSkippedLine(lines[i]))
            calls << CallOfLine(lines[i]);
    SetRandomSeed(data[1]);
    for (int pick = 0; pick < 8; ++pick) {
        try {
            Require(calls.contains(PickCall(list, callCount, path)));
        } catch (const FileError&) {
            Require(calls.isEmpty());
        }
    }
    return 0;
}
