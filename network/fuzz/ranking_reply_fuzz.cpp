// Fuzz target of the network ranking reader: the first byte picks the kind, the rest is a reply cut into
// reads at every byte 0xFF (a code CP932 never uses). After every read the reader that goes on from read to
// read must show what the plain reader shows for all bytes so far, or fail alike.
#include "errors.h"
#include "network_ranking_reader.h"
#include "network_ranking_reply.h"

#include <cstdint>
#include <cstdlib>

namespace {
void Require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const int Kinds[] = {20, 50, 25};
    const int kind = Kinds[data[0] % 3];
    const QString ownCall = (data[0] & 4) != 0 ? QStringLiteral("Q1AA") : QString();
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    NetworkRankingReader reader(kind);
    QByteArray collected;
    QStringList shown;
    bool failed = false;
    for (const QByteArray& read : input.split('\xff')) {
        collected += read + "\r\n";
        std::optional<NetworkRankingView> view;
        try {
            view = ReadNetworkRanking(collected, kind, ownCall);
        } catch (const ConvertError&) {
        }
        std::optional<NetworkRankingUpdate> update;
        bool raised = false;
        try {
            update = reader.Read(read, ownCall);
        } catch (const ConvertError&) {
            raised = true;
        }
        if (failed) {
            Require(!view && !update && !raised);
            continue;
        }
        Require(raised == !view);
        if (raised) {
            failed = true;
            continue;
        }
        Require(update.has_value());
        Require(update->FirstChanged <= shown.size());
        shown = shown.mid(0, update->FirstChanged) + update->Lines;
        Require(shown == view->Lines && update->EntryCount == view->EntryCount && update->Selected == view->Selected &&
                update->Title == view->Title);
    }
    return 0;
}
