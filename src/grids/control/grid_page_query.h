// The statements of one grid page, as pure text functions: the WHERE part (the host's condition
// and the search filter), the ordering with the key as its last tie-breaker, and the page
// statement for SQL Server (TOP n … NOT IN (SELECT TOP skip …) AS Paginacion) or Oracle
// (ROW_NUMBER() over the ordering), drawn from the host's table or from the host's statement.
#pragma once

#include "grids/control/grid_aliases.h"

#include <QString>
#include <QStringList>
#include <optional>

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
// unless it is there already. With a qualifier, every item that names a column gets it before
// (qualifier + "."), so that the outer statement orders by the derived table's columns and not
// by the select list's converted values (a date as its text, an amount rounded).
QString ordenConClave(const QString& orderBy, const QString& key, const QString& qualifier = {});

// How the page statement draws its pages from the host's rows.
enum class PageForm {
    // From the host's one table by its name, as the host's WHERE narrows it.
    Table,
    // From the host's statement itself as a derived table: aliases of tables, joins by commas,
    // derived tables, orderings by position or by an expression of the select list.
    Derived,
};

struct PageQuery {
    QString sql;           // the host's statement
    QString primaryKey;    // K; "ID" when empty
    int pageSize = 0;      // N
    int page = 0;          // the page list's number
    QString selectList;    // after ExpandirAlias (Table) or as listed (Derived), "|" between
                           // the items in the full face
    QString clausulaWhere; // ArmarWhere
    QString orderBy;       // `OrderBy`
    bool oracle = false;
    bool offsetFetch = false; // SQL Server 2012 and later, when the installation asks for it
    bool fullFace = true;
    PageForm form = PageForm::Table;
    QStringList salida;          // the names of the host's columns in order (its positions)
    Equivalencias equivalencias; // the host's aliases (Derived: an ordering by an expression)
};

// The host's ORDER BY items as the Table form orders the host's table: a position becomes the
// expression of that item of the select list, an alias the expression it names. Nothing when
// an item cannot be said over the table (a position of a list with "*" among other items).
std::optional<QString> ordenSobreTabla(const QString& orderBy, const QString& sql,
                                       const QStringList& salida);

// Whether the Table form can draw the host's pages: the statement reads one table by its plain
// name and its ordering can be said over that table.
bool paginaSobreTabla(const PageQuery& q);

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
