// The replication's value literals.
#include "replication/literales_replica.h"

#include "core/datos/comunes.h"
#include "core/datos/sql_literales.h"
#include "platform/ado/field.h"
#include "platform/lang/lang.h"

#include <QDateTime>
#include <QLocale>
#include <charconv>
#include <cmath>

namespace replication
{

namespace
{

bool esBinario(long tipo)
{
    return tipo == ado::adBinary || tipo == ado::adVarBinary || tipo == ado::adLongVarBinary;
}

// The shortest text that reads back as the same double, in plain notation.
QString numeroCompleto(double d)
{
    // Infinity and NaN have no numeric literal in SQL.
    if (!std::isfinite(d))
        return QStringLiteral("0");
    // Fixed notation writes out every zero: the largest doubles take 309 digits and the smallest
    // about 327 characters, so the buffer must not be cut to the size an exponent form would need.
    char texto[400];
    const auto r = std::to_chars(texto, texto + sizeof texto, d, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QStringLiteral("0");
    QString s = QString::fromLatin1(texto, r.ptr - texto);
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

QString literalNumero(const QVariant& valor)
{
    switch (valor.typeId()) {
    // Integers skip the conversion to double, which would lose digits of 64-bit values above 2^53.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return valor.toString();
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return numeroCompleto(valor.toDouble());
    default: {
        // A number kept as text: read with "." as the decimal separator, else its leading number.
        bool ok = false;
        const double d = QLocale::c().toDouble(lang::Trim(valor.toString()), &ok);
        return numeroCompleto(ok ? d : lang::Val(valor.toString()));
    }
    }
}

QString literalTexto(const QString& texto)
{
    return core::SQLValue(QVariant(texto), core::kLiteralTexto);
}

QString literalFecha(const QVariant& valor)
{
    QDateTime momento = valor.toDateTime();
    // toDateTime() reads only the standard text forms, so other date texts get a second reading by
    // lang::parseDate. A text that neither understands goes out quoted as it is.
    if (!momento.isValid() && valor.typeId() == QMetaType::QString)
        if (const auto leida = lang::parseDate(valor.toString()))
            momento = *leida;
    if (!momento.isValid())
        return literalTexto(valor.toString());
    // The date part without separators is read by SQL Server in the same way under any language
    // setting. 5 March 2024 at 14:07:09 becomes '20240305 14:07:09'; fractions of a second are
    // dropped.
    return u'\'' + momento.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + u'\'';
}

QString literalBooleano(const QVariant& valor)
{
    QString texto = lang::isNull(valor) ? QString() : lang::textOf(valor);
    if (lang::Trim(texto).isEmpty())
        return QStringLiteral("0");
    return core::TextoABooleano(texto, true) ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString literalReplica(const QVariant& valor, long tipo, Sentencia sentencia)
{
    // Null is settled before the type tests, so the formatters below receive a real value. In an
    // UPDATE, a Null number or date is still written as NULL.
    if (lang::isNull(valor)) {
        if (sentencia == Sentencia::Actualizacion) {
            if (core::ADOBoolean(qlonglong(tipo)))
                return QStringLiteral("0");
            if (core::ADOText(qlonglong(tipo)))
                return QStringLiteral("''");
        }
        return QStringLiteral("NULL");
    }
    // Tested before the general number case, so that currency keeps its own format even if
    // ADONumeric accepts that type too.
    if (core::ADOCurrency(qlonglong(tipo)))
        return core::SQLValue(valor, core::kLiteralNumero);
    if (core::ADONumeric(qlonglong(tipo)))
        return literalNumero(valor);
    if (core::ADOBoolean(qlonglong(tipo)))
        return literalBooleano(valor);
    if (core::adodate(qlonglong(tipo)))
        return literalFecha(valor);
    // Bytes 0A FF become 0x0AFF, without quotes; an empty value becomes 0x, which SQL Server reads
    // as zero bytes.
    if (esBinario(tipo))
        return QStringLiteral("0x") + QString::fromLatin1(valor.toByteArray().toHex().toUpper());
    return literalTexto(lang::textOf(valor));
}

// Null and an empty text come out equal here. This fits literalReplica, which writes a Null text
// as '' in an UPDATE: the next comparison finds no difference and the column is not sent again.
QString textoComparable(const QVariant& valor)
{
    if (lang::isNull(valor))
        return QString();
    if (valor.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(valor.toByteArray().toHex());
    return lang::textOf(valor);
}

} // namespace replication
