// Fuzz target of the upload verdict: any bytes as the first piece of a reply. The verdict is the earlier one
// or a non-empty line of at most 4096 bytes.
#include "score_upload.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray piece(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString previous = QStringLiteral("earlier");
    const QString verdict = UploadVerdict(piece, previous);
    if (verdict.isEmpty() || verdict.size() > 4096)
        std::abort();
    if (VerdictImproved(verdict) && !piece.contains("\r\n1"))
        std::abort();
    return 0;
}
