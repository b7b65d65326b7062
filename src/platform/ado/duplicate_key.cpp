// The constraint a duplicate key broke, by its name in the table's CREATE TABLE text.
#include "platform/ado/duplicate_key.h"

#include "platform/sqlite/tokenizer.h"

#include <QCryptographicHash>

namespace ado
{

namespace
{

using sqlite::Token;
using sqlite::Tokens;

// The definitions of a CREATE TABLE's body: its columns and table constraints, as token runs.
QList<Tokens> definitions(const QString& tableSql)
{
    Tokens tokens;
    try {
        tokens = sqlite::tokenize(tableSql);
    } catch (const sqlite::TranslateError&) {
        return {};
    }
    QList<Tokens> parts;
    int depth = 0;
    for (const Token& t : std::as_const(tokens)) {
        if (t.isOp("(") && ++depth == 1) {
            parts.append(Tokens{});
            continue;
        }
        if (t.isOp(")") && --depth == 0)
            break;
        if (depth == 1 && t.isOp(","))
            parts.append(Tokens{});
        else if (depth >= 1)
            parts.last().append(t);
    }
    return parts;
}

// The column names in the parentheses after `at` (order words left out).
QStringList columnsAfter(const Tokens& part, int at)
{
    QStringList columns;
    bool inside = false;
    for (int i = at; i < part.size(); ++i) {
        if (part[i].isOp("("))
            inside = true;
        else if (part[i].isOp(")"))
            break;
        else if (inside && (part[i].kind == Token::Name || part[i].kind == Token::Word) &&
                 !part[i].is("ASC") && !part[i].is("DESC"))
            columns.append(part[i].text);
    }
    return columns;
}

bool sameColumns(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// The constraint's name as the table's text declares it; "" when it has none.
QString declaredName(const QString& tableSql, const QStringList& columns, bool primary)
{
    const char* kind = primary ? "PRIMARY" : "UNIQUE";
    for (const Tokens& part : definitions(tableSql)) {
        if (part.isEmpty())
            continue;
        // A table constraint: [CONSTRAINT name] PRIMARY KEY (…) / UNIQUE (…).
        const int named = part[0].is("CONSTRAINT") ? 2 : 0;
        if (named < part.size() && part[named].is(kind)) {
            if (sameColumns(columnsAfter(part, named), columns))
                return named ? part[1].text : QString();
            continue;
        }
        // A column's own constraint: … CONSTRAINT name PRIMARY KEY / UNIQUE.
        if (columns.size() != 1 || part[0].text.compare(columns[0], Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 1; i < part.size(); ++i)
            if (part[i].is(kind))
                return i >= 2 && part[i - 2].is("CONSTRAINT") ? part[i - 1].text : QString();
    }
    return {};
}

} // namespace

QString constraintName(const QString& table, const QString& tableSql, const QStringList& columns,
                       bool primary)
{
    const QString declared = declaredName(tableSql, columns, primary);
    if (!declared.isEmpty())
        return declared;
    const QByteArray digest = QCryptographicHash::hash(
        (table + u'|' + columns.join(u',')).toLower().toUtf8(), QCryptographicHash::Md5);
    return QStringLiteral("%1__%2__%3")
        .arg(primary ? QLatin1String("PK") : QLatin1String("UQ"), table.left(8),
             QString::fromLatin1(digest.left(8).toHex().toUpper()));
}

} // namespace ado
