// What the translator remembers between batches: declared columns and whole translations.
// Asking the database for a table's columns (PRAGMA table_info) costs about as much as
// translating the statement itself; a connection that keeps one ColumnCache, hands its lookup()
// to translate() and clears it after a batch that changes the schema asks once per table.
#pragma once

#include "platform/sqlite/batch.h"

#include <QHash>

namespace sqlite
{

class ColumnCache
{
  public:
    explicit ColumnCache(ColumnLookup source) : source_(std::move(source)) {}

    // The cached lookup; valid while this cache lives.
    ColumnLookup lookup();
    void clear() { columns_.clear(); }
    // Whether translated steps create, alter or drop a table, view or index (then clear()).
    static bool changesSchema(const QList<Step>& steps);

  private:
    ColumnLookup source_;
    QHash<QString, QList<QPair<QString, QString>>> columns_; // upper-case table → columns
};

// Translations remembered by their batch text (the station sends the same texts again and
// again), over the declared columns they were made with: a repeat costs a hash look-up. A
// translation depends on the schema, so clear() forgets the columns and the translations
// together; the oldest text is forgotten once `capacity` are kept.
class TranslationCache
{
  public:
    explicit TranslationCache(ColumnLookup source, int capacity = 512)
        : columns_(std::move(source)), capacity_(capacity)
    {
    }

    Translation translate(const QString& tsql);
    void clear();
    ColumnLookup lookup() { return columns_.lookup(); }
    int size() const { return int(translations_.size()); }

  private:
    ColumnCache columns_;
    int capacity_;
    QHash<QString, Translation> translations_;
    QList<QString> order_; // oldest first
};

} // namespace sqlite
