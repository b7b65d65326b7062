// The alias scan of the host's statement and the two translations built on it. The scan is
// textual: a bare or bracketed name before " as ", a word or bracketed name after it.

#include "grids/control/grid_aliases.h"

namespace grids
{

namespace
{

QString bracketed(QString name)
{
    name = name.trimmed();
    return name.contains(u'[') ? name : QLatin1Char('[') + name + QLatin1Char(']');
}

// The name written after an " as ": bracketed, or up to a comma that comes before any blank, or
// up to the next blank.
QString rawAliasOf(const QString& after)
{
    const QString t = after.trimmed();
    if (t.startsWith(u'[')) {
        const int close = t.indexOf(u']');
        return close < 0 ? t : t.left(close + 1);
    }
    const int comma = t.indexOf(u',');
    const int blank = t.indexOf(u' ');
    if (comma >= 0 && blank >= 0 && comma < blank)
        return t.left(comma);
    if (comma >= 0 && blank < 0)
        return t.left(comma);
    return blank < 0 ? t : t.left(blank);
}

// The token written before an " as ": a bracketed name ending the text, or the text after the
// last comma when it follows the last blank, or after the last blank.
QString rawExpressionOf(const QString& before)
{
    const QString u = before.trimmed();
    if (u.endsWith(u']')) {
        const int open = u.lastIndexOf(u'[');
        return open < 0 ? u : u.mid(open);
    }
    const int comma = u.lastIndexOf(u',');
    const int blank = u.lastIndexOf(u' ');
    if (comma >= 0 && comma > blank)
        return u.mid(comma + 1);
    return u.mid(blank + 1);
}

QString withoutBlanks(QString text)
{
    return text.remove(u' ');
}

} // namespace

Equivalencias Equias(const QString& sql)
{
    Equivalencias tabla{Equivalencia{}};
    QString s = sql;
    const QString as = QStringLiteral(" as ");
    int from = 0;
    for (int at = s.indexOf(as, from, Qt::CaseInsensitive); at >= 0;
         at = s.indexOf(as, from, Qt::CaseInsensitive)) {
        const QString rawAlias = rawAliasOf(s.mid(at + as.size()));
        const QString rawExpression = rawExpressionOf(s.left(at + 1));
        QString alias = rawAlias;
        alias.remove(u',');
        QString expression = rawExpression;
        expression.remove(u',').remove(u'(').remove(u')');
        tabla.last() = Equivalencia{bracketed(expression), bracketed(alias)};
        tabla.append(Equivalencia{});
        const QString before = s;
        s.replace(rawExpression + as + rawAlias, QStringLiteral(" "), Qt::CaseInsensitive);
        // A pair the removal cannot find (an alias after several blanks, and the like) would be
        // read forever: the scan goes on after it, and never reads it again.
        if (s == before)
            from = at + int(as.size());
    }
    return tabla;
}

QString EquiCampo(const Equivalencias& tabla, const QString& campo, bool equivalencia,
                  bool fullFace)
{
    for (const Equivalencia& e : tabla) {
        if (equivalencia) {
            if (e.Expresion.compare(campo, Qt::CaseInsensitive) == 0)
                return e.Alias;
        } else if (fullFace ? withoutBlanks(e.Alias).compare(withoutBlanks(campo),
                                                             Qt::CaseInsensitive) == 0
                            : e.Alias.compare(campo, Qt::CaseInsensitive) == 0) {
            return e.Expresion;
        }
    }
    return campo;
}

QString ExpandirAlias(const Equivalencias& tabla, QString& list, bool fullFace)
{
    QString r = QString(list).replace(QStringLiteral(", "), QStringLiteral("|")) + u'|';
    while (!r.trimmed().isEmpty()) {
        const int bar = r.indexOf(u'|');
        const QString item = r.left(bar);
        r = r.mid(bar + 1);
        // A blank item would match the table's blank entry and rewrite every blank of the list.
        if (item.trimmed().isEmpty())
            continue;
        const QString e = EquiCampo(tabla, item, false, fullFace);
        if (e.compare(item, Qt::CaseInsensitive) != 0)
            list.replace(item, e + QStringLiteral(" as ") + item, Qt::CaseInsensitive);
    }
    return list;
}

} // namespace grids
