// Fuzz target of the upload verdict: any bytes as an upload's reply, whole and cut in two. A reply that has
// ended is judged; a verdict is a non-empty line of at most 4096 bytes of a successful reply, and "1" only
// where the reply holds that line; what the first part of a reply settles, the whole reply does not undo.
#include "score_upload.h"

#include <cstdint>
#include <cstdlib>

namespace {
using Kind = UploadReplyJudgement::Kind;

void Check(const UploadReplyJudgement& judgement, const QByteArray& reply)
{
    if (judgement.State != Kind::Verdict)
        return;
    if (!reply.startsWith("HTTP/") || judgement.Verdict.isEmpty() || judgement.Verdict.size() > 4096)
        std::abort();
    if (VerdictImproved(judgement.Verdict) && !reply.contains("\r\n1"))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray reply(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const UploadReplyJudgement whole = JudgeUploadReply(reply, true);
    if (whole.State == Kind::Waiting)
        std::abort();
    Check(whole, reply);
    for (const qsizetype cut : {reply.size() / 2, reply.indexOf("\r\n") + 1}) {
        if (cut <= 0)
            continue;
        const QByteArray first = reply.first(cut);
        const UploadReplyJudgement early = JudgeUploadReply(first, false);
        Check(early, first);
        if (early.State != Kind::Waiting && early.State != whole.State)
            std::abort();
    }
    return 0;
}
