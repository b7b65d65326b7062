// Grid pages on the embedded engine at the same cost at any depth. A page statement
// (sqlite::PagePlan) is run from the page this connection served last for the same rows and
// ordering: the page after it seeks past its last row's ordering values, the page before it
// seeks back from its first row's, the first page takes the first rows; any other page skips
// its rows once over the ordering (OFFSET). The rows served are remembered by their keys, and
// their ordering values read again by key when the next page asks for them (ordered by the key
// alone, the keys are the values), so that a commit of another connection in between changes
// nothing of the cost: the next page follows the rows shown. Any other page is the page at its
// place among the rows as they are when it is read: past the middle of the rows it is taken from
// the end, by a count of the rows read in the same transaction as the page, and counted again
// only when something was written since (the engine's data version, or this connection's
// changes), so that a commit of another connection never leaves the page where an older count
// put it. Without a key that is unique and never NULL in its table, the statement runs as
// written.
#pragma once

#include "platform/ado/error_map.h"
#include "platform/ado/statement_cache.h"

#include <QHash>
#include <QVariantList>
#include <optional>

struct sqlite3;

namespace sqlite
{
struct PagePlan;
}

namespace ado
{

struct QueryResult;

class KeysetPages
{
  public:
    enum class Outcome {
        AsWritten, // not a page this runner can fetch: run the step's SQL
        Done,      // `result` holds the page
        Failed,    // the engine failed: `failure` says how
    };
    // `schemaVersion`: the schema's version as just read in the same read, -1 to read it here.
    Outcome run(sqlite3* db, StatementCache& statements, const sqlite::PagePlan& plan,
                qint64 schemaVersion, QueryResult& result, EngineFailure& failure);
    void clear();

  private:
    // The last page served of one set of rows in one order: where it stood, and the keys of its
    // first and last rows.
    struct Served {
        qint64 skip = -1;
        qint64 size = 0;
        QVariant firstKey, lastKey;
    };
    struct Bounds {
        QVariantList first, last; // ordering values, in the plan's order
    };
    bool keyIsUnique(sqlite3* db, StatementCache& statements, const sqlite::PagePlan& plan);
    static std::optional<Bounds> keyBounds(const sqlite::PagePlan& plan, const Served& served);
    std::optional<Bounds> boundsOf(sqlite3* db, StatementCache& statements,
                                   const sqlite::PagePlan& plan, const Served& served);
    void remember(const QString& shape, const sqlite::PagePlan& plan, const QueryResult& result);
    // The statement of a page away from the one served, at its place (`turned`: its rows come
    // in the opposite order); empty with `failure` set when the count failed.
    QString byPlace(sqlite3* db, StatementCache& statements, const sqlite::PagePlan& plan,
                    const QString& shape, bool& turned, EngineFailure& failure);

    // The rows of one set counted, and what the database was when they were: its data version
    // and this connection's changes so far.
    struct Counted {
        quint64 version = 0;
        qint64 changes = -1;
        qint64 rows = 0;
    };

    qint64 schema_ = -1;
    QHash<QString, bool> uniqueKeys_; // "TABLE\nKEY" in capitals
    QHash<QString, Served> served_;   // by the rows' source, condition and ordering
    QHash<QString, Counted> counted_; // the same
};

} // namespace ado
