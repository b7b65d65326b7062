// Faults a Connection meets as if the link, the server or another station caused them, set by
// a test through the connection's seam (ado::ConnectionSeam), which the first fault installs.
#pragma once

#include "platform/ado/connection.h"
#include "platform/ado/errors.h"

#include <QList>
#include <functional>

namespace ado
{

namespace faults
{

// What a connection is made to meet. Each counter is used up as its faults are met.
struct ConnectionFaults {
    // The next `lostLinks` operations (a statement or batch, a transaction call, a row
    // stream's open or next row) fail as a lost link (an open transaction is lost with it),
    // once `lostLinksAfter` operations have passed.
    int lostLinks = 0;
    int lostLinksAfter = 0;
    // Called as each lost link is met, before the connection lets go of anything.
    std::function<void()> onLostLink;
    // The next `failedOpens` Open calls fail to connect.
    int failedOpens = 0;
    // The next Open calls fail with these errors, one each, in order (left in Errors()).
    QList<Error> openErrors;
    // The next statements fail with these native errors, one each, as a server reports them:
    // a lock time-out (1222), a deadlock victim (1205, its transaction rolled back).
    QList<long> statementErrors;
};

// The faults of `connection`, none until a test sets them.
ConnectionFaults& faultsOf(Connection& connection);

inline void injectLostLink(Connection& connection, int operations, int after = 0)
{
    faultsOf(connection).lostLinks = operations;
    faultsOf(connection).lostLinksAfter = after;
}
// Lost links set and not yet met (a writer that ended before their position leaves one).
inline int pendingLostLinks(Connection& connection)
{
    return faultsOf(connection).lostLinks;
}
inline void injectFailedReopens(Connection& connection, int opens)
{
    faultsOf(connection).failedOpens = opens;
}
inline void injectOpenErrors(Connection& connection, const QList<Error>& errors)
{
    faultsOf(connection).openErrors = errors;
}
inline void injectStatementErrors(Connection& connection, const QList<long>& natives)
{
    faultsOf(connection).statementErrors = natives;
}

// One pass of the lost-link sweep: `escribir` run again and again, after `preparar`, with the link
// lost before its operation 0, 1, 2, … (`alPerderse` called as it is met), `comprobar` told each
// run's position, until a run ends before reaching its position or a check fails fatally.
// Returns the number of positions swept (a test failure when the writer never ends).
int sweepLostLink(Connection& connection, const std::function<void()>& preparar,
                  const std::function<void()>& escribir, const std::function<void(int)>& comprobar,
                  const std::function<void()>& alPerderse = {});

} // namespace faults
} // namespace ado
