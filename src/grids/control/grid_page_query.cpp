// Building the page statement from the host's statement. WHERE, ORDER BY and FROM are found at
// the statement's top level; the host's condition and the filter are kept apart in parentheses
// so that an OR of either cannot reach the other or the paging condition.

#include "grids/control/grid_page_query.h"

#include "platform/sqlite/keyword_finder.h"

namespace grids
{

namespace
{

constexpr auto ci = Qt::CaseInsensitive;
const QString kOracleRow = QStringLiteral("NUMERO_FILA");

QString withoutBrackets(QString name)
{
    name = name.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    return name;
}

// The items of an ORDER BY text, read at its top level.
struct OrderItem {
    int start = 0; // offset of the item's first token in the items text
    QString name;  // the column it names when it is a plain (or qualified) name
    bool qualified = false;
};

QList<OrderItem> orderItems(const QString& items)
{
    QList<OrderItem> out;
    const sqlite::Tokens tokens = sqlite::tokenizeOrEmpty(items);
    int depth = 0;
    QList<sqlite::Tokens> parts{sqlite::Tokens{}};
    for (const sqlite::Token& t : tokens) {
        if (t.isOp("("))
            ++depth;
        else if (t.isOp(")"))
            --depth;
        if (depth == 0 && t.isOp(",")) {
            parts.append(sqlite::Tokens{});
            continue;
        }
        parts.last().append(t);
    }
    for (const sqlite::Tokens& part : parts) {
        if (part.isEmpty())
            continue;
        OrderItem item;
        item.start = part.first().position;
        auto isName = [&](int i) {
            return i < part.size() &&
                   (part[i].kind == sqlite::Token::Name || part[i].kind == sqlite::Token::Word);
        };
        auto isDirection = [&](int i) {
            return i == part.size() ||
                   (i + 1 == part.size() && part[i].kind == sqlite::Token::Word &&
                    (part[i].text.compare(QLatin1String("ASC"), ci) == 0 ||
                     part[i].text.compare(QLatin1String("DESC"), ci) == 0));
        };
        if (isName(0) && isDirection(1)) {
            item.name = part[0].text;
        } else if (isName(0) && part.size() > 2 && part[1].isOp(".") && isName(2) &&
                   isDirection(3)) {
            item.name = part[2].text;
            item.qualified = true;
        }
        out.append(item);
    }
    return out;
}

} // namespace

QString ArmarWhere(const QString& sql, const QString& filtro)
{
    const sqlite::KeywordMatch where = sqlite::findTopLevelKeyword(sql, QStringLiteral("WHERE"));
    const bool filter = !filtro.trimmed().isEmpty();
    if (!where.found())
        return filter ? QStringLiteral(" where ") + filtro : QString();
    const sqlite::KeywordMatch order =
        sqlite::findTopLevelKeyword(sql, QStringLiteral("ORDER BY"), where.end);
    const QString text = order.found() ? sql.mid(where.position, order.position - where.position)
                                       : sql.mid(where.position);
    if (!filter)
        return text;
    return sql.mid(where.position, where.end - where.position) + QStringLiteral(" (") +
           text.mid(where.end - where.position).trimmed() + QStringLiteral(") AND (") + filtro +
           QStringLiteral(") ");
}

QString condicionDe(const QString& clausulaWhere)
{
    const sqlite::KeywordMatch where =
        sqlite::findTopLevelKeyword(clausulaWhere, QStringLiteral("WHERE"));
    return (where.found() ? clausulaWhere.mid(where.end) : clausulaWhere).trimmed();
}

QString tablaDe(const QString& sql)
{
    const sqlite::KeywordMatch from = sqlite::findTopLevelKeyword(sql, QStringLiteral("FROM"));
    if (!from.found())
        return {};
    int start = from.end;
    while (start < sql.size() && sql[start].isSpace())
        ++start;
    int end = start;
    while (end < sql.size() && !sql[end].isSpace())
        ++end;
    return sql.mid(start, end - start);
}

QString tablaOrigenDe(const QString& sql, bool fullFace)
{
    const sqlite::KeywordMatch from = sqlite::findTopLevelKeyword(sql, QStringLiteral("FROM"));
    if (fullFace && from.found()) {
        const sqlite::KeywordMatch where =
            sqlite::findTopLevelKeyword(sql, QStringLiteral("WHERE"), from.end);
        if (where.found())
            return sql.mid(from.end, where.position - from.end).trimmed();
    }
    return tablaDe(sql);
}

bool correComoEscrita(const QString& sql, bool fullFace)
{
    if (sql.contains(QStringLiteral("exec "), ci))
        return true;
    return fullFace && (sql.contains(QStringLiteral(" join "), ci) ||
                        sql.contains(QStringLiteral(" group by "), ci));
}

QString ordenConClave(const QString& orderBy, const QString& key, const QString& qualifier,
                      const QStringList& fechas)
{
    const QString prefix = qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.');
    const sqlite::KeywordMatch order =
        sqlite::findTopLevelKeyword(orderBy, QStringLiteral("ORDER BY"));
    if (!order.found()) {
        if (!orderBy.trimmed().isEmpty())
            return orderBy; // not an ordering the grid can extend
        return QStringLiteral(" Order by ") + prefix + key + QLatin1Char(' ');
    }
    const QString head = orderBy.left(order.end);
    QString items = orderBy.mid(order.end);
    const QList<OrderItem> list = orderItems(items);
    bool hasKey = false;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const OrderItem& item = list[i];
        if (item.name.isEmpty())
            continue;
        const bool isKey = item.name.compare(withoutBrackets(key), ci) == 0;
        hasKey = hasKey || isKey;
        if (!prefix.isEmpty() && !item.qualified && (isKey || fechas.contains(item.name, ci)))
            items.insert(item.start, prefix);
    }
    if (hasKey)
        return head + items;
    while (items.endsWith(u' '))
        items.chop(1);
    return head + items + QStringLiteral(", ") + prefix + key + QLatin1Char(' ');
}

QString ArmarPaginacion(const PageQuery& q)
{
    if (q.fullFace && correComoEscrita(q.sql, true))
        return {};
    const QString t = tablaDe(q.sql);
    const QString k = q.primaryKey.isEmpty() ? QStringLiteral("ID") : q.primaryKey;
    const qint32 skip = qint32(q.pageSize) * q.page - q.pageSize;
    const QString n = QString::number(q.pageSize);
    const QString w = q.clausulaWhere;
    const QString condition = condicionDe(w);
    const QString inner = ordenConClave(q.orderBy, k);
    if (q.oracle) {
        QString items = inner;
        const sqlite::KeywordMatch order =
            sqlite::findTopLevelKeyword(items, QStringLiteral("ORDER BY"));
        if (order.found())
            items = items.mid(order.end);
        return QStringLiteral(" FROM (SELECT ") + t +
               QStringLiteral(".*, ROW_NUMBER() OVER (ORDER BY ") + items.trimmed() +
               QStringLiteral(") AS ") + kOracleRow + QStringLiteral(" FROM ") + t +
               QLatin1Char(' ') + w + QStringLiteral(")  Paginacion WHERE ") + kOracleRow +
               QStringLiteral(" > ") + QString::number(skip) + QStringLiteral(" AND ") +
               kOracleRow + QStringLiteral(" <= ") + QString::number(qint64(skip) + q.pageSize) +
               QLatin1Char(' ');
    }
    if (q.offsetFetch)
        return QStringLiteral(" FROM (SELECT * FROM ") + t + QLatin1Char(' ') + w +
               QLatin1Char(' ') + inner + QStringLiteral(" OFFSET ") + QString::number(skip) +
               QStringLiteral(" ROWS FETCH NEXT ") + n +
               QStringLiteral(" ROWS ONLY) AS Paginacion ");
    QString from = QStringLiteral(" FROM (SELECT TOP ") + n + QStringLiteral(" *  FROM ") + t +
                   QStringLiteral(" WHERE ") + k + QStringLiteral(" NOT IN (SELECT TOP ") +
                   QString::number(skip) + QLatin1Char(' ') + k + QStringLiteral(" FROM ") + t +
                   QLatin1Char(' ') + w + QLatin1Char(' ') + inner + QStringLiteral(") ");
    if (!condition.isEmpty())
        from += QStringLiteral(" and (") + condition + QLatin1Char(')');
    return from + QLatin1Char(' ') + inner + QStringLiteral(") AS Paginacion ");
}

QString pageStatement(const PageQuery& q)
{
    QString statement = QStringLiteral("SELECT ") + QLatin1Char(' ') + q.selectList;
    statement += QLatin1Char(' ') + ArmarPaginacion(q);
    if (q.oracle)
        return statement + QStringLiteral("ORDER BY ") + kOracleRow;
    const QString k = q.primaryKey.isEmpty() ? QStringLiteral("ID") : q.primaryKey;
    const QString outer = ordenConClave(q.orderBy, k, QStringLiteral("Paginacion"), q.fechas);
    return statement + (q.fullFace ? QStringLiteral(" ") : QString()) + q.clausulaWhere +
           QLatin1Char(' ') + outer;
}

QString sentenciaFiltrada(const QString& sql, const QString& clausulaWhere, bool conOrden)
{
    const sqlite::KeywordMatch where = sqlite::findTopLevelKeyword(sql, QStringLiteral("WHERE"));
    const sqlite::KeywordMatch order = sqlite::findTopLevelKeyword(
        sql, QStringLiteral("ORDER BY"), where.found() ? where.end : 0);
    const int corte = where.found() ? where.position : order.found() ? order.position : -1;
    QString sentencia = corte < 0 ? sql : sql.left(corte);
    if (!clausulaWhere.trimmed().isEmpty()) {
        if (!sentencia.endsWith(u' '))
            sentencia += u' ';
        sentencia += clausulaWhere.trimmed();
    }
    if (conOrden && order.found())
        sentencia += u' ' + sql.mid(order.position).trimmed();
    return sentencia;
}

QString sentenciaConteo(const PageQuery& q)
{
    if (correComoEscrita(q.sql, q.fullFace))
        return {};
    return QStringLiteral("SELECT COUNT(*) FROM (") +
           sentenciaFiltrada(q.sql, q.clausulaWhere, false).trimmed() + QStringLiteral(") AS t");
}

} // namespace grids
