// What the translator remembers between batches: declared columns and whole translations.
// Asking the database for a table's columns (PRAGMA table_info) costs about as much as
// translating the statement itself; a connection that keeps one ColumnCache, hands its lookup()
// to translate() and clears it after a batch that changes the schema asks once per table.
#pragma once

#include "platform/sqlite/batch.h"
#include "platform/sqlite/parameters.h"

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
// again), over the declared columns they were made with: a repeat costs a hash look-up. A batch
// whose INSERT … VALUES rows carry literal values may be remembered by its shape instead, the
// values taken out and bound (parameters.h), so that the next box or line with other values
// is not translated again either. A translation depends on the schema, so clear() forgets the
// columns and the translations together; the oldest text is forgotten once `capacity` are kept.
class TranslationCache
{
  public:
    explicit TranslationCache(ColumnLookup source, int capacity = 512)
        : columns_(std::move(source)), translations_(capacity), shapes_(capacity), bound_(capacity)
    {
    }

    // `bindValues`: the caller binds Translation::parameters to the steps' ?N.
    Translation translate(const QString& tsql, bool bindValues = false);
    // The translation kept for `tsql` as written, or null; valid until the next call.
    const Translation* kept(const QString& tsql) const { return translations_.find(tsql); }

    // A statement written with "?" placeholders and its values given apart: translated once per
    // text and kinds of values (boundKey), the values fitted to their columns and bound as
    // Translation::parameters. An error when the count of "?" differs from that of the values
    // or a value cannot be stored in its column.
    Translation translateBound(const QString& tsql, const QList<Parameter>& values,
                               const QString& key);
    static QString boundKey(const QString& tsql, const QList<Parameter>& values);
    // The translation kept under `key` (boundKey), or null; valid until the next call.
    const Translation* keptBound(const QString& key) const
    {
        const Shape* shape = bound_.find(key);
        return shape ? &shape->translation : nullptr;
    }
    void clear();
    ColumnLookup lookup() { return columns_.lookup(); }
    int size() const { return translations_.size() + shapes_.size() + bound_.size(); }

  private:
    template <typename T> class Kept
    {
      public:
        explicit Kept(int capacity) : capacity_(capacity) {}
        const T* find(const QString& key) const
        {
            auto it = kept_.constFind(key);
            return it == kept_.constEnd() ? nullptr : &*it;
        }
        const T* keep(const QString& key, T value);
        void clear()
        {
            kept_.clear();
            order_.clear();
        }
        int size() const { return int(kept_.size()); }

      private:
        int capacity_;
        QHash<QString, T> kept_;
        QList<QString> order_; // oldest first
    };
    struct Shape {
        Translation translation; // with ?N where the values were; empty when it cannot serve
        QList<ValueSlot> valueSlots;
    };
    std::optional<Translation> translateShape(const QString& tsql);

    ColumnCache columns_;
    Kept<Translation> translations_;
    Kept<Shape> shapes_;
    Kept<Shape> bound_; // statements with placeholders, by boundKey
};

} // namespace sqlite
