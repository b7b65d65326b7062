// The statements of one grid page, as pure text functions: the WHERE part (the host's condition
// and the search filter), the ordering with the key as its last tie-breaker, and the page
// statement for SQL Server (TOP n … NOT IN (SELECT TOP skip …) AS Paginacion) or Oracle
// (ROW_NUMBER() over the ordering).
#pragma once

#include <QString>
#include <QStringList>

namespace grids
{

// `ClausulaWhere`: the host's WHERE text (its top-level WHERE up to its ORDER BY), joined with
// the filter as "WHERE (host) AND (filter)"; " where " and the filter when the host has none;
// empty when neither.
QString ArmarWhere(const QString& sql, const QString& filtro);

// The condition of a WHERE part without its keyword, trimmed ("" for an empty part).
QString condicionDe(const QString& clausulaWhere);

// The table the statement reads: the word after its top-level FROM, up to the next blank.
QString tablaDe(const QString& sql);

// `TablaOrigen`: full face, when the statement has a WHERE, the text between FROM and WHERE;
// otherwise the table.
QString tablaOrigenDe(const QString& sql, bool fullFace);

// Statements the page query cannot page and that run as the host wrote them: procedure calls,
// and in the full face joins and groupings.
bool correComoEscrita(const QString& sql, bool fullFace);

// The ordering `orderBy` (empty, or " Order by …") with the key appended as the last item
// unless it is there already. Items naming one of `fechas` and the key get `qualifier` + "."
// before them when a qualifier is given, so that the outer statement orders by the date and not
// by its text.
QString ordenConClave(const QString& orderBy, const QString& key, const QString& qualifier = {},
                      const QStringList& fechas = {});

struct PageQuery {
    QString sql;           // the host's statement
    QString primaryKey;    // K; "ID" when empty
    int pageSize = 0;      // N
    int page = 0;          // the page list's number
    QString selectList;    // after ExpandirAlias, items apart by "|" in the full face
    QString clausulaWhere; // ArmarWhere
    QString orderBy;       // `OrderBy`
    bool oracle = false;
    bool offsetFetch = false; // SQL Server 2012 and later, when the installation asks for it
    bool fullFace = true;
    QStringList fechas; // the date columns of the select list
};

// The FROM clause of the page statement (`ArmarPaginacion`); "" for a statement run as written.
// With `offsetFetch` the derived table takes its page with OFFSET … FETCH instead of the list of
// the earlier pages' keys.
QString ArmarPaginacion(const PageQuery& q);

// The page statement as composed, before the bars of the select list become commas.
QString pageStatement(const PageQuery& q);

// The host's statement with its own WHERE part replaced by `clausulaWhere` (its condition and
// the search filter, ArmarWhere), keeping its select list, aliases and joins; with `conOrden`
// its ORDER BY stays at the end, otherwise it is left out.
QString sentenciaFiltrada(const QString& sql, const QString& clausulaWhere, bool conOrden);

// The count of the rows the pages are drawn from: the host's statement under the WHERE part,
// without its ordering, counted by the server ("SELECT COUNT(*) FROM (…) AS t"), so aliases,
// joins by commas and derived tables count as the statement reads them; "" for a statement run
// as written, whose rows are counted.
QString sentenciaConteo(const PageQuery& q);

} // namespace grids
