// Grid pages on the embedded engine in constant time. A page statement (sqlite::PagePlan) whose
// key is unique and never NULL is run as a keyset page: the rows after the ordering values of
// the last row of the previous page. Those values come from one scan of the ordering columns,
// kept per statement shape and page size and extended only as far as a page asks, and dropped
// as soon as the database changes (this connection's changes, another connection's commits, the
// schema). Without a usable key the statement runs as written.
#pragma once

#include "platform/ado/error_map.h"
#include "platform/ado/statement_cache.h"

#include <QHash>
#include <QVariantList>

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
    Outcome run(sqlite3* db, StatementCache& statements, const sqlite::PagePlan& plan,
                QueryResult& result, EngineFailure& failure);
    void clear();

  private:
    struct Shape {
        QList<QVariantList> anchors; // ordering values of rows size, 2·size, 3·size …
        bool ended = false;          // the scan reached the last row
    };
    struct Version {
        qint64 changes = -1;
        qint64 data = -1;
        qint64 schema = -1;
        bool operator==(const Version&) const = default;
    };
    Version versionOf(sqlite3* db, StatementCache& statements) const;
    bool keyIsUnique(sqlite3* db, StatementCache& statements, const sqlite::PagePlan& plan);
    bool extend(sqlite3* db, StatementCache& statements, const sqlite::PagePlan& plan,
                Shape& shape, qsizetype wanted, EngineFailure& failure);

    Version version_;
    QHash<QString, bool> uniqueKeys_; // "TABLE\nKEY" in capitals
    QHash<QString, Shape> shapes_;
};

} // namespace ado
