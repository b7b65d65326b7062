// The probe and the catalogue lists. Long texts and binaries are left out, dates are shown as
// text in the grid's date style, amounts (full face) as decimals of two places; the key closes
// the lists.

#include "grids/control/grid_catalog.h"

#include "grids/export/export_interfaces.h"
#include "platform/ado/field.h"

#include "platform/sqlite/keyword_finder.h"

namespace grids
{

namespace
{

constexpr int adLongVarBinary = 205;

// Positions just after every SELECT (and a DISTINCT or ALL after it) that lacks its own TOP.
QList<int> topInsertions(const QString& text)
{
    QList<int> at;
    const sqlite::Tokens tokens = sqlite::tokenizeOrEmpty(text);
    auto word = [&](int i, const char* w) {
        return i < tokens.size() && tokens[i].kind == sqlite::Token::Word &&
               tokens[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    for (int i = 0; i < tokens.size(); ++i) {
        if (!word(i, "SELECT"))
            continue;
        int last = i;
        if (word(i + 1, "DISTINCT") || word(i + 1, "ALL"))
            last = i + 1;
        if (!word(last + 1, "TOP"))
            at.append(tokens[last].position + int(tokens[last].text.size()));
    }
    return at;
}

} // namespace

QString probeStatement(const QString& sql)
{
    const sqlite::KeywordMatch order = sqlite::findTopLevelKeyword(sql, QStringLiteral("ORDER BY"));
    QString probe = order.found() ? sql.left(order.position) : sql;
    const QList<int> at = topInsertions(probe);
    for (qsizetype i = at.size() - 1; i >= 0; --i)
        probe.insert(at[i], QStringLiteral(" TOP 1"));
    return probe;
}

Catalog buildCatalog(const QList<CatalogField>& fields, const CatalogInput& in)
{
    using namespace ado;
    Catalog c;
    const QString style = QString::number(in.formatDate);
    const QString key = in.primaryKey.isEmpty() ? QStringLiteral("ID") : in.primaryKey;
    int listed = 0;
    // The list as the statement orders it, key included: what the key's own checks look at.
    QString conClave;
    QString claveListada; // the key column's bracketed name when the statement has it
    const auto esClave = [&](const QString& f) {
        QString k = key.trimmed();
        if (k.startsWith(u'[') && k.endsWith(u']'))
            k = k.mid(1, k.size() - 2);
        return f.compare(k, Qt::CaseInsensitive) == 0;
    };
    for (const CatalogField& field : fields) {
        if (field.type == adLongVarWChar || field.type == adLongVarBinary)
            continue;
        const QString f = field.name;
        const QString name = QLatin1Char('[') + f + QLatin1Char(']');
        const bool firstCampos = c.campos.isEmpty();
        const bool firstTodos = conClave.isEmpty();
        const bool date = field.type == adDBTimeStamp;
        const bool amount =
            in.fullFace && !in.choiceMode && (field.type == adNumeric || field.type == adCurrency);
        if (!in.choiceMode)
            c.busqueda.append(f);
        if (date)
            c.fechas.append(f);
        if (date && !in.choiceMode)
            c.posicionesFecha += QLatin1Char('|') + QString::number(listed) + QLatin1Char('|');
        ++listed;
        // CamposTodos: dates and converted amounts join without a blank. The key column is
        // taken out of its place and closes the list, wherever the statement has it.
        const QString item = firstTodos ? name
                                        : (date || amount ? QStringLiteral(",") + name
                                                          : QStringLiteral(", ") + name);
        conClave += item;
        if (esClave(f))
            claveListada = name;
        else
            c.camposTodos += c.camposTodos.isEmpty() ? name : item;
        if (date && in.choiceMode) {
            c.campos += (firstCampos ? QString() : QStringLiteral(",")) +
                        QStringLiteral("convert(nvarchar,%1,%2) as %1").arg(name, style);
        } else if (date) {
            c.campos += (firstCampos ? QStringLiteral(" ") : QStringLiteral(", ")) +
                        QStringLiteral("CONVERT(NVARCHAR,%1,%2) AS %1").arg(name, style);
        } else if (amount && !in.probe.contains(QStringLiteral(" AS ") + f, Qt::CaseInsensitive) &&
                   !in.probe.contains(QStringLiteral(" AS ") + name, Qt::CaseInsensitive)) {
            const QString lead = firstCampos ? QStringLiteral(" ") : QStringLiteral(", ");
            if (in.oracle)
                c.campos += lead + QStringLiteral("CAST(%1 AS NUMBER(14\u00e22)) AS %1").arg(name);
            else
                c.campos += lead +
                            (firstCampos ? QStringLiteral("CONVERT(decimal(14\u00e22),")
                                         : QStringLiteral("CONVERT(Decimal(14\u00e22),")) +
                            name + QStringLiteral(") AS ") + name;
        } else {
            c.campos += (firstCampos ? QString() : QStringLiteral(", ")) + name;
        }
    }
    auto appendKey = [&](QString& list) {
        list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + key;
    };
    if (!in.fullFace) {
        appendKey(c.campos);
    } else if (!in.choiceMode) {
        if (!conClave.contains(QStringLiteral("[ID],"), Qt::CaseInsensitive) &&
            !conClave.contains(QStringLiteral(", [ID]"), Qt::CaseInsensitive) &&
            !c.campos.contains(QLatin1Char('[') + key + QLatin1Char(']'), Qt::CaseInsensitive))
            appendKey(c.campos);
    } else if (!conClave.contains(QStringLiteral("[ID],"), Qt::CaseInsensitive)) {
        appendKey(c.campos);
    }
    // The chooser sets the last entry of CamposTodos aside as the key: the key closes it once.
    c.camposTodos += (c.camposTodos.isEmpty() ? QString() : QStringLiteral(", ")) +
                     (claveListada.isEmpty() ? key : claveListada);
    if (in.choiceMode) {
        for (QString piece : in.camposElegidos.split(QStringLiteral(", ")))
            c.busqueda.append(piece.remove(u'[').remove(u']'));
        c.busqueda.removeLast();
    }
    return c;
}

} // namespace grids
