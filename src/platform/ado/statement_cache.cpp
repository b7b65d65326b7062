// Prepared statements kept per SQLite handle.
#include "platform/ado/statement_cache.h"

#include "platform/sqlite/sqlite_api.h"

#include <QRegularExpression>
#include <utility>

namespace ado
{

bool changesRows(const QString& sql)
{
    static const QRegularExpression firstWord(R"(^(?:\s+|--[^\n]*\n?|/\*.*?\*/)*(\w+))",
                                              QRegularExpression::DotMatchesEverythingOption);
    const QString word = firstWord.match(sql).captured(1).toLower();
    return word == "insert" || word == "update" || word == "delete" || word == "replace" ||
           word == "with";
}

StatementCache::Lease& StatementCache::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        release();
        cache_ = std::exchange(other.cache_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
        tail_ = std::exchange(other.tail_, nullptr);
        changesRows_ = other.changesRows_;
    }
    return *this;
}

void StatementCache::Lease::release()
{
    if (!statement_)
        return;
    if (cache_)
        cache_->giveBack(statement_);
    else
        sqlite3_finalize(statement_);
    statement_ = nullptr;
    cache_ = nullptr;
}

StatementCache::Lease StatementCache::prepare(sqlite3* db, const char* sql, int size, int& rc)
{
    Lease lease;
    rc = SQLITE_OK;
    const QByteArray key = QByteArray::fromRawData(sql, size);
    if (auto it = kept_.find(key); it != kept_.end() && !it->leased) {
        it->leased = true;
        it->used = ++clock_;
        lease.cache_ = this;
        lease.statement_ = it->statement;
        lease.tail_ = sql + size;
        lease.changesRows_ = it->changesRows;
        return lease;
    }
    const char* tail = nullptr;
    rc = sqlite3_prepare_v3(db, sql, size, SQLITE_PREPARE_PERSISTENT, &lease.statement_, &tail);
    if (rc != SQLITE_OK || !lease.statement_) {
        sqlite3_finalize(lease.statement_);
        lease.statement_ = nullptr;
        lease.tail_ = rc == SQLITE_OK ? tail : nullptr;
        return lease;
    }
    lease.tail_ = tail;
    lease.changesRows_ = !sqlite3_stmt_readonly(lease.statement_) &&
                         ado::changesRows(QString::fromUtf8(sqlite3_sql(lease.statement_)));
    // Kept only when it is the whole text and that text is not kept already.
    const char* end = sql + size;
    while (tail < end && (QChar::isSpace(uchar(*tail)) || *tail == ';'))
        ++tail;
    if (tail != end || kept_.contains(key))
        return lease;
    if (kept_.size() >= capacity_) {
        auto oldest = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (!it->leased && (oldest == kept_.end() || it->used < oldest->used))
                oldest = it;
        if (oldest == kept_.end())
            return lease;
        textOf_.remove(oldest->statement);
        sqlite3_finalize(oldest->statement);
        kept_.erase(oldest);
    }
    const QByteArray owned(sql, size);
    kept_.insert(owned, Entry{lease.statement_, lease.changesRows_, true, ++clock_});
    textOf_.insert(lease.statement_, owned);
    lease.cache_ = this;
    return lease;
}

void StatementCache::giveBack(sqlite3_stmt* statement)
{
    const auto text = textOf_.constFind(statement);
    if (text == textOf_.cend()) { // dropped by clear() while leased
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (auto it = kept_.find(*text); it != kept_.end())
        it->leased = false;
}

void StatementCache::clear()
{
    // A statement still leased is finalized when its lease ends.
    for (const Entry& e : std::as_const(kept_))
        if (!e.leased)
            sqlite3_finalize(e.statement);
    kept_.clear();
    textOf_.clear();
}

} // namespace ado
