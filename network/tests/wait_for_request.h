#ifndef NETWORK_TESTS_WAIT_FOR_REQUEST_H
#define NETWORK_TESTS_WAIT_FOR_REQUEST_H

#include "client_socket.h"
#include "test_score_server.h"

#include <QTest>

// Waits until the server holds the socket's request with its reply still to come, or until the socket's
// attempt is over without that (refused, failed, given up): then the request can no longer come, and
// waiting out the timeout would only hold the failure back. True when the server holds the request.
inline bool WaitForRequest(const TestScoreServer& server, const TClientSocket* socket)
{
    return QTest::qWaitFor([&] { return server.Waiting() || !socket->Active(); }) && server.Waiting();
}

#endif
