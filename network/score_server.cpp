/*
 * Holds one process-wide server address, with the built-in host and port 80 until
 * SetScoreServerAddress replaces it.
 */
#include "score_server.h"

namespace {
ServerAddress& Current()
{
    static ServerAddress address{QStringLiteral(CW_SCORE_SERVER_HOST), 80};
    return address;
}
} // namespace

ServerAddress ScoreServerAddress()
{
    return Current();
}

void SetScoreServerAddress(const ServerAddress& address)
{
    Current() = address;
}
