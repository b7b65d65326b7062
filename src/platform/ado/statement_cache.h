// Prepared statements kept per SQLite handle.
#pragma once

#include "platform/ado/column.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace ado
{

// Prepared statements kept by their text for one SQLite handle, so that a statement sent again
// is not parsed and planned again. The least recently used goes first past `capacity`. A
// statement comes back reset and unbound when its lease ends; one still leased (a statement
// run again while it runs) is prepared afresh and not kept.
class StatementCache
{
  public:
    explicit StatementCache(qsizetype capacity = 96) : capacity_(capacity) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    class Lease
    {
      public:
        Lease() = default;
        Lease(Lease&& other) noexcept { *this = std::move(other); }
        Lease& operator=(Lease&& other) noexcept;
        ~Lease() { release(); }
        sqlite3_stmt* get() const { return statement_; }
        explicit operator bool() const { return statement_ != nullptr; }
        // Where the text goes on after this statement (or after blanks and comments alone).
        const char* tail() const { return tail_; }
        // Whether the statement's count of changed rows is the batch's affected-row count.
        bool changesRows() const { return changesRows_; }

      private:
        friend class StatementCache;
        void release();
        StatementCache* cache_ = nullptr; // null: finalized at the end, not kept
        QByteArray key_;                  // the text it is kept under
        sqlite3_stmt* statement_ = nullptr;
        const char* tail_ = nullptr;
        bool changesRows_ = false;
    };

    // The first statement of `sql` (UTF-8, `size` bytes) prepared on `db`; empty with `rc` set
    // when it cannot be, or empty with rc SQLITE_OK and a tail when the text begins with an
    // empty statement.
    Lease prepare(sqlite3* db, const char* sql, int size, int& rc);
    Lease prepare(sqlite3* db, const QByteArray& sql, int& rc)
    {
        return prepare(db, sql.constData(), int(sql.size()), rc);
    }
    // The result columns of a leased statement, read from SQLite once for each time it is
    // prepared (SQLite prepares a kept statement again after a change of the schema).
    QList<Column> columns(const Lease& lease);
    // The number a one-value statement gives ("PRAGMA schema_version"), -1 when it fails.
    qint64 number(sqlite3* db, const QByteArray& sql);
    // Finalizes every kept statement: before the handle closes.
    void clear();

  private:
    struct Entry {
        sqlite3_stmt* statement = nullptr;
        bool changesRows = false;
        bool leased = false;
        quint64 used = 0;
        QList<Column> columns;
        int columnsPrepared = -1; // SQLite's count of preparations when `columns` was read
    };
    void giveBack(const QByteArray& key, sqlite3_stmt* statement);

    qsizetype capacity_;
    quint64 clock_ = 0;
    QHash<QByteArray, Entry> kept_;
};

// Whether a statement changes rows, so that its count is the batch's affected-row count.
bool changesRows(const QString& sql);

} // namespace ado
