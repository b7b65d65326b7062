// The search condition's pieces and the ORDER BY text of the grid's ordering tools.
#include "grids/control/grid_search.h"

#include "core/datos/sql_literales.h"

#include <QStringList>

namespace grids
{

namespace
{

QString direccion(bool ascendente)
{
    return ascendente ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");
}

} // namespace

// The text is escaped before the outer "%" signs are added, so those two stay wildcards while the
// operator's own are matched literally. SQLValue comes last and quotes the finished pattern.
QString piezaTexto(const QString& ref, const QString& texto)
{
    // The operator's "%", "_" and "[" are letters to find, not wildcards.
    return QStringLiteral(" CONVERT(NVARCHAR(MAX),") + ref + QStringLiteral(") LIKE ") +
           core::SQLValue(QLatin1Char('%') + core::escaparLike(texto) + QLatin1Char('%'),
                          core::kLiteralTexto) +
           QStringLiteral(" ESCAPE '!'");
}

// An equality has no wildcards, so the text is quoted without the escaping piezaTexto needs.
QString piezaFecha(const QString& ref, const QString& texto)
{
    return QLatin1Char(' ') + ref + QStringLiteral(" = ") +
           core::SQLValue(texto, core::kLiteralTexto);
}

QString agregarCondicion(const QString& filtro, const QString& pieza)
{
    return filtro.trimmed().isEmpty() ? filtro + pieza : filtro + QStringLiteral(" and ") + pieza;
}

QString ordenNatural(const QString& sql, const QString& previo)
{
    if (!sql.contains(QStringLiteral("Order by"), Qt::CaseInsensitive))
        return {};
    // The blank in front is part of the search and of the result, so the ordering can be appended
    // to a statement as it stands.
    const qsizetype at = sql.indexOf(QStringLiteral(" Order by"), 0, Qt::CaseInsensitive);
    return at < 0 ? previo : sql.mid(at);
}

QString ordenUnaColumna(const QString& ref, bool ascendente)
{
    return QStringLiteral(" Order by ") + ref + direccion(ascendente);
}

QString ordenVariasColumnas(const QString& orderBy, const QString& ref, bool ascendente)
{
    QString orden = orderBy;
    // The first form takes the comma after the item and the next two the comma before it, so no
    // separator is left dangling. The last two are for an item that stands alone. From " Order by
    // a Asc , b Desc " with ref a, "a Asc ," goes and b remains.
    for (const char* dir : {"Asc", "Desc"}) {
        const QString d = QString::fromLatin1(dir);
        for (const QString& mention :
             {ref + QLatin1Char(' ') + d + QStringLiteral(" ,"),
              QStringLiteral(", ") + ref + QLatin1Char(' ') + d + QLatin1Char(' '),
              QStringLiteral(", ") + ref + QLatin1Char(' ') + d,
              QLatin1Char(' ') + ref + QLatin1Char(' ') + d + QLatin1Char(' '),
              QLatin1Char(' ') + ref + QLatin1Char(' ') + d})
            orden.replace(mention, QString(), Qt::CaseInsensitive);
    }
    // When the removed column was the sole one, just the words remain and no comma may follow
    // them: " Order by a Asc " with a descending becomes " Order by a Desc ".
    const bool soloPalabras =
        orden.trimmed().compare(QStringLiteral("Order by"), Qt::CaseInsensitive) == 0;
    return orden + (soloPalabras ? QStringLiteral(" ") : QStringLiteral(", ")) + ref +
           direccion(ascendente);
}

} // namespace grids
