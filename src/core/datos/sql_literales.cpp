// SQL literals, the ADO data-type tests and the object-name routines of the database access
// object.
#include "core/datos/sql_literales.h"

#include "core/datos/texto_sql.h"
#include "core/utilidades/funciones.h"
#include "platform/lang/lang.h"

#include <algorithm>
#include <initializer_list>

namespace core
{

namespace
{

QString literalNumero(const QVariant& valor)
{
    return numeroFijo(valor).toString();
}

// The type code a variant holds: a number, or a text holding a plain number.
std::optional<double> codigoTipo(const QVariant& Qtype)
{
    // Null is ruled out first. Text that does not parse and values of other types end in an empty
    // result, which puts them in no type group.
    if (lang::isNull(Qtype))
        return std::nullopt;
    if (lang::isNumberValue(Qtype))
        return Qtype.toDouble();
    if (Qtype.typeId() == QMetaType::QString) {
        if (const auto n = lang::Currency::parse(Qtype.toString()))
            return n->toDouble();
    }
    return std::nullopt;
}

bool esUnoDe(const QVariant& Qtype, std::initializer_list<int> codigos)
{
    const auto codigo = codigoTipo(Qtype);
    // The empty code is tested before it is read. The comparison is made on doubles, so a
    // fractional code such as 7.5 equals no listed integer.
    return codigo && std::find(codigos.begin(), codigos.end(), *codigo) != codigos.end();
}

} // namespace

QString SQLValue(const QVariant& Valor, const QString& Tipo)
{
    // Tested ahead of the Null check below: a Null of this kind must become 0, not NULL.
    if (Tipo.compare(kLiteralNumero, Qt::CaseInsensitive) == 0)
        return literalNumero(Valor);
    if (lang::isNull(Valor))
        return QStringLiteral("NULL");
    const QString texto = lang::textOf(Valor);
    // The doubled quote keeps the literal from ending early: O'Higgins becomes 'O''Higgins'.
    if (Tipo.compare(kLiteralTexto, Qt::CaseInsensitive) == 0)
        return QLatin1Char('\'') +
               QString(texto).replace(QStringLiteral("'"), QStringLiteral("''")) +
               QLatin1Char('\'');
    return texto;
}

lang::Currency numeroFijo(const QVariant& valor)
{
    if (lang::isNull(valor))
        return {};
    return lang::isNumberValue(valor) ? lang::Currency::fromDouble(valor.toDouble())
                                      : Funciones().ValorMoneda(lang::textOf(valor));
}

QVariant valorNumero(const QVariant& Valor)
{
    return valorNumero(numeroFijo(Valor));
}

QVariant valorNumero(lang::Currency numero)
{
    // raw() counts ten-thousandths: 12 is 120000, remainder 0, and binds as integer 12; 12.5 is
    // 125000, remainder 5000, and binds as a real. The test follows the rounding, so 2.00001 also
    // binds as integer 2.
    if (numero.raw() % 10000 == 0)
        return QVariant(qint64(numero.raw() / 10000));
    return QVariant(numero.toDouble());
}

QString SQLValue2(const QVariant& Valor, const QString& Tipo)
{
    return SQLValue(Valor, Tipo);
}

bool adodate(const QVariant& Qtype)
{
    return esUnoDe(Qtype, {7, 133, 134, 135, 137, 64});
}

bool ADOText(const QVariant& Qtype)
{
    return esUnoDe(Qtype, {8, 129, 130, 200, 201, 202, 203});
}

bool ADONumeric(const QVariant& Qtype)
{
    return esUnoDe(Qtype, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131});
}

bool ADOCurrency(const QVariant& Qtype)
{
    return esUnoDe(Qtype, {6});
}

bool ADOBoolean(const QVariant& Qtype)
{
    return esUnoDe(Qtype, {11});
}

QString ADOComilla(const QVariant& Qtype)
{
    // Null, unreadable or unlisted codes fall in neither group and so get no quote.
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString("");
}

QString stSTF(QString& rsName, qint16 rnPart)
{
    const qsizetype punto = rsName.indexOf(QLatin1Char('.'));
    if (punto < 0)
        return rsName;
    // With two dots the caller's string changes, so a second call sees another name: "base.dbo.T"
    // gives "dbo.T" first, and then part 0 gives "dbo" and part 1 "T".
    if (rsName.indexOf(QLatin1Char('.'), punto + 1) >= 0)
        return StripOwner(rsName);
    return rnPart == 0 ? rsName.left(punto) : rsName.mid(punto + 1);
}

QString AddBrackets(const QString& rObjName)
{
    // The test on "[" keeps a repeated call from adding a second pair.
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + rObjName + QLatin1Char(']');
    return rObjName;
}

QString StripConnect(const QString& rsTblName)
{
    const qsizetype flecha = rsTblName.indexOf(QStringLiteral("->"));
    if (flecha < 0)
        return rsTblName;
    // Without this, left(-1) would hand back the whole text, arrow included.
    if (flecha == 0)
        throw ErrorArgumento(QStringLiteral("DB_Dll"));
    // In "Clientes ->nota" the arrow is at 9, so 8 characters stay. The one before the arrow is
    // dropped unread, so it must be a blank.
    return rsTblName.left(flecha - 1);
}

QString StripBrackets(const QString& rsObjName)
{
    if (!rsObjName.startsWith(QLatin1Char('[')))
        return rsObjName;
    if (rsObjName.size() < 2)
        throw ErrorArgumento(QStringLiteral("DB_Dll"));
    // "[Mi Tabla]" has 10 characters and yields the 8 from position 1; "[]" yields an empty name.
    return rsObjName.mid(1, rsObjName.size() - 2);
}

QString StripOwner(QString& rsTblName)
{
    const qsizetype punto = rsTblName.indexOf(QLatin1Char('.'));
    // Each call takes one more part off the caller's string: "base.dbo.T", "dbo.T", "T".
    if (punto >= 0)
        rsTblName = rsTblName.mid(punto + 1);
    return rsTblName;
}

QString StripFileName(const QString& rsFileName)
{
    const qsizetype barra = rsFileName.lastIndexOf(QLatin1Char('\\'));
    return barra < 0 ? QString("") : rsFileName.left(barra);
}

QString literalFechaHora(const QDateTime& momento, bool oracle)
{
    // The two masks spell minutes differently: "mm" for Qt, "MI" for Oracle, where "MM" is the
    // month.
    if (oracle)
        return QStringLiteral("TO_DATE('") +
               momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral("','YYYY-MM-DD HH24:MI:SS')");
    return QLatin1Char('\'') + momento.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) +
           QLatin1Char('\'');
}

} // namespace core
