#!/usr/bin/env python3
# An outside client of the tests' SQL Server: FreeTDS's ODBC driver through pyodbc at the TDS
# version given runs the transaction sequences a server keeps whole (a deadlock victim, a lock
# time-out, the client's own time-out cancelling a lock wait, a batch COMMIT and ROLLBACK, a lost
# link), each followed by a transaction that must be whole. The test arms the victim (the batch
# holding "VALUES (-1)") and the cut link (the reply of "SELECT Pedido AS corte") and reads the
# rows. Usage: outside_client.py PORT TDS_VERSION BASE; prints "ok", or what went wrong.
import sys

import pyodbc

port, version, base = sys.argv[1], sys.argv[2], int(sys.argv[3])


def connect(autocommit=False):
    return pyodbc.connect(
        "DRIVER=FreeTDS;SERVER=127.0.0.1;PORT=%s;DATABASE=PLANTA;UID=sa;PWD=x;TDS_Version=%s"
        % (port, version), autocommit=autocommit)


def insert(connection, pedido):
    connection.cursor().execute("INSERT INTO Cajas (Pedido) VALUES (%d)" % pedido)


def failure(call):
    """The SQL state and message of the error `call` raises; None when it raises none."""
    try:
        call()
    except pyodbc.Error as e:
        return e.args[0] + " " + str(e.args[1] if len(e.args) > 1 else "")
    return None


def expect_failure(what, call, *words):
    """The error `call` raises holds one of `words`."""
    seen = failure(call)
    if seen is None or not any(w in seen for w in words):
        raise SystemExit("%s: expected an error with %s, got %r" % (what, words, seen))


def whole(connection, kept, dropped):
    """A transaction rolled back after its own error, then one committed."""
    insert(connection, dropped)
    connection.cursor().execute("INSERT INTO Claves (Codigo) VALUES ('K')")
    expect_failure("duplicate key", lambda: connection.cursor().execute(
        "INSERT INTO Claves (Codigo) VALUES ('K')"), "2627")
    connection.rollback()
    insert(connection, kept)
    connection.commit()


a = connect()
# A deadlock victim: the server rolled the transaction back; the client's rollback begins anew.
insert(a, base + 1)
expect_failure("victim", lambda: insert(a, -1), "1205")
a.rollback()
whole(a, base + 3, base + 2)

# A lock time-out: another station holds the write lock longer than this session waits.
b = connect()
insert(b, base + 4)
a.cursor().execute("SET LOCK_TIMEOUT 300")
expect_failure("lock time-out", lambda: insert(a, base + 5), "1222")
a.rollback()
b.rollback()
whole(a, base + 6, base + 16)

# The client's own time-out while waiting for the lock: the request is cancelled and the link
# kept for the next transaction.
a.cursor().execute("SET LOCK_TIMEOUT -1")
a.commit()
insert(b, base + 7)
a.timeout = 1
expect_failure("client time-out", lambda: insert(a, base + 8), "HYT00")
a.timeout = 0
b.rollback()
a.rollback()
if a.cursor().execute("SELECT 1 AS uno").fetchone()[0] != 1:
    raise SystemExit("the link was not kept after the cancel")
whole(a, base + 9, base + 17)

# A batch's own COMMIT and ROLLBACK, in autocommit and in manual-commit mode.
c = connect(autocommit=True)
c.cursor().execute("BEGIN TRANSACTION")
insert(c, base + 10)
c.cursor().execute("COMMIT TRANSACTION")
c.cursor().execute("BEGIN TRANSACTION")
insert(c, base + 11)
c.cursor().execute("ROLLBACK TRANSACTION")
insert(a, base + 12)
a.cursor().execute("COMMIT TRANSACTION")
a.rollback()
insert(a, base + 13)
a.rollback()
whole(a, base + 18, base + 19)

# A lost link: its transaction is gone; a new session's is whole.
insert(a, base + 14)
expect_failure("lost link", lambda: a.cursor().execute("SELECT Pedido AS corte FROM Cajas")
               .fetchall(), "08S01", "Unexpected EOF")
a = connect()
whole(a, base + 15, base + 20)
print("ok")
