// SQL Server for the tests: a TDS listener on 127.0.0.1 that accepts FreeTDS's login, records
// every request with the session that sent it, and answers each SQL batch by running it on an
// embedded database through the program's own translator. The program's ODBC path (QODBC,
// FreeTDS's driver, the wire) runs end to end against it. What it speaks and what it does not:
// TDS_STANDIN.md beside this file.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace testsupport
{

// One request as it arrived.
struct TdsRequest {
    enum Kind {
        Batch,       // a SQL batch: `text` as sent
        Transaction, // a transaction manager request: "BEGIN", "COMMIT" or "ROLLBACK", with
                     // " AND BEGIN" when the next transaction is asked for at once
        Attention,   // the client cancelled what it was reading
        Rpc,         // a remote procedure call (refused, or one that runs no statement): the
                     // procedure's name
        Bound,       // a statement sent with its values apart (sp_executesql, sp_prepexec,
                     // sp_execute): `text` as sent, its parameters named @P1, @P2 …
    };
    int session = 0; // 1 for the first connection accepted, 2 for the next …
    Kind kind = Batch;
    QString text;
};

class TdsStandIn
{
  public:
    // Serves the embedded database NAME.db of `folder`, whatever database a client names.
    TdsStandIn(const QString& folder, const QString& name);
    ~TdsStandIn();
    TdsStandIn(const TdsStandIn&) = delete;
    TdsStandIn& operator=(const TdsStandIn&) = delete;

    // Listens on a free port of 127.0.0.1 and serves on a thread of its own; false when it
    // cannot listen.
    bool start();
    quint16 port() const;
    // The Server text of a connection to it: "127.0.0.1,PORT".
    QString server() const;

    // Every request since the start (or the last clear()), in the order they arrived; each is
    // one round trip. Logins are not counted.
    QList<TdsRequest> requests() const;
    // The texts of the SQL batches and of the statements sent with their values apart, of one
    // session or (0) of all.
    QStringList batches(int session = 0) const;
    void clear();
    // Every request from now on is served `ms` milliseconds after it arrives, as across a
    // network whose round trip takes that long (0: at once). For the benches.
    void setRequestDelay(int ms);
    // Sessions accepted so far.
    int sessions() const;
    // Sessions waiting now for a lock another session holds.
    int waitingForLocks() const;

    // What the served database holds, read on an embedded connection of the caller's own: the
    // rows as "a|b;c|d", NULL as "NULL".
    QString rows(const QString& sql) const;

    // The next batch whose text contains `containing` (without regard to case) runs nothing and
    // is answered with the error `native`; a deadlock victim (1205) also loses its session's
    // transaction, as SQL Server rolls it back.
    void failNextBatch(const QString& containing, long native = 1205);
    // The reply to the next batch that begins with `beginning` (without regard to case) ends
    // after its first `rows` rows: the link is cut there, as when the server is lost part-way
    // through its rows.
    void cutNextReply(const QString& beginning, int rows);
    // Once the next batch whose text contains `containing` (without regard to case) has run, and
    // before its reply is sent, `probe` runs with that text on the session's thread: what another
    // station does while this session stands between two of its statements (its locks held).
    void afterNextBatch(const QString& containing, std::function<void(const QString&)> probe);

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testsupport
