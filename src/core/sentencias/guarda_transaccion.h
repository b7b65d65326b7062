// The transaction guard: a transaction opened on a DB_Dll is rolled back on every way out but the
// commit, so that an error box answered with Abort, or an exception, never leaves the connection
// inside an open transaction.
#pragma once

namespace core
{

class DB_Dll;

// Held by a routine from just before it opens a transaction, begun by BeginTrans or by a
// "BEGIN TRANSACTION" statement. confirmar() commits and deshacer() rolls back through the
// connection (DB_Dll::TerminarTransaccion: on SQL Server "COMMIT TRANSACTION" or "ROLLBACK
// TRANSACTION" for a transaction a statement began, the driver's own calls for one BeginTrans
// began), their failure left in the connection's error list. When the guard goes out of scope
// while the connection holds more
// transactions than it did when the guard was made, it rolls back, and the connection's error
// list is left as it was before that rollback.
class GuardaTransaccion
{
  public:
    explicit GuardaTransaccion(DB_Dll& db);
    ~GuardaTransaccion();
    GuardaTransaccion(const GuardaTransaccion&) = delete;
    GuardaTransaccion& operator=(const GuardaTransaccion&) = delete;

    // Commits. Its errors stay in the connection's list; a transaction still open after a failed
    // commit is rolled back when the guard goes.
    void confirmar();
    // Rolls back now, when the transaction is still open; a failure is ignored.
    void deshacer();
    // True while the transaction opened under the guard is still open. A lost link takes it
    // away, and so does a look-up that reconnected on its own: whatever a routine wrote after
    // that would stand outside the transaction, so it stops writing.
    bool vigente() const { return abiertas() > previas_; }

  private:
    int abiertas() const;

    DB_Dll& db_;
    int previas_ = 0;
};

} // namespace core
