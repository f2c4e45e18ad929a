#ifndef NETWORK_SCORE_SERVER_H
#define NETWORK_SCORE_SERVER_H

#include <QString>

// Where every connection of the program goes.
struct ServerAddress
{
    QString Host;
    quint16 Port = 80;
};

// The score server: the host fixed when the program is built, port 80. Every socket and every request target
// reads it here, so that tests can point the whole program at a server of their own.
ServerAddress ScoreServerAddress();
void SetScoreServerAddress(const ServerAddress& address);

#endif
