// Fuzz target of the reply framing: the first byte picks the limit (the ranking's byte ceiling, a small one,
// or none at all), the second a place to cut at, the rest is the start of a reply. The head's word on the
// reply's length never overflows, never passes the limit, agrees with the head read in 128-bit arithmetic,
// and once the bytes up to the cut have settled it, the bytes behind the cut leave it as it was: the socket
// reads it from a head that grows read by read.
#include "fuzz_support.h"
#include "network_ranking_reader.h"
#include "server_request.h"

#include <limits>

namespace {
__extension__ typedef __int128 Wide; // a GNU extension, in GCC and clang alike

// The head read line by line in arithmetic that no length of the head's size can overflow.
ReplyFrame Reference(QByteArrayView start, qint64 limit)
{
    constexpr QByteArrayView Name("content-length:");
    start = start.first(std::min(start.size(), ReplyHeadLimit));
    Wide body = -1;
    bool bad = false;
    for (qsizetype at = 0;;) {
        const qsizetype end = start.indexOf('\n', at);
        if (end < 0)
            return {};
        QByteArrayView line = start.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        at = end + 1;
        if (line.isEmpty()) {
            if (bad || (body >= 0 && at + body > limit))
                return {ReplyFrame::Kind::Bad, 0};
            return body < 0 ? ReplyFrame{} : ReplyFrame{ReplyFrame::Kind::Length, static_cast<qint64>(at + body)};
        }
        if (line.size() < Name.size() || QByteArray(line.first(Name.size()).toByteArray()).toLower() != Name)
            continue;
        const QByteArrayView text = line.sliced(Name.size()).trimmed();
        Wide value = 0;
        bool plain = !text.isEmpty();
        for (const char c : text) {
            plain = plain && c >= '0' && c <= '9';
            if (plain && value <= limit)
                value = value * 10 + (c - '0');
        }
        if (!plain || value > limit || (body >= 0 && body != value))
            bad = true;
        body = value;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const qint64 Limits[] = {RankingReplyByteCeiling, 100, std::numeric_limits<qint64>::max()};
    const qint64 limit = Limits[data[0] % 3];
    const QByteArray start = Bytes(data + 2, size - 2);
    const qsizetype cut = start.size() * data[1] / 255;

    const ReplyFrame frame = ReplyLength(start, limit);
    Require(frame == Reference(start, limit));
    if (frame.End == ReplyFrame::Kind::Length)
        Require(frame.Length > 0 && frame.Length <= limit);
    else
        Require(frame.Length == 0);
    const ReplyFrame early = ReplyLength(QByteArrayView(start).first(cut), limit);
    Require(early.End == ReplyFrame::Kind::Open || early == frame);
    return 0;
}
