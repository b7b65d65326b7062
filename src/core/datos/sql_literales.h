// SQL literals of the database access object: values written as number literals, quoted texts
// or NULL; the ADO data-type tests that tell how a field's value is written; and the routines
// that take object names and file paths apart. DB_Dll's members of the same names delegate here.
#pragma once

#include "platform/lang/lang.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace core
{

// Typed text inside a LIKE pattern as a literal: its wildcards "%", "_", "[" and the escape
// character "!" escaped, for a pattern written with ESCAPE '!'.
inline QString escaparLike(const QString& texto)
{
    QString patron;
    for (const QChar c : texto) {
        if (c == u'!' || c == u'%' || c == u'_' || c == u'[')
            patron += u'!';
        patron += c;
    }
    return patron;
}

// The literal kinds callers pass to SQLValue.
inline const QString kLiteralNumero = QStringLiteral("@");
inline const QString kLiteralTexto = QStringLiteral("'");

// `Valor` as an SQL literal. Kind "@": a number with "." as decimal point, at most four decimals
// (half to even), no grouping, no exponent, never quoted; Null gives 0. Kind "'": the value's
// text (a date in the regional short format) between single quotes with inner quotes doubled;
// Null gives NULL. Any other kind: the value's text as it is; Null gives NULL. Kinds are
// compared without regard to case. lang::OverflowError for a number beyond the four-decimal
// fixed-point range.
QString SQLValue(const QVariant& Valor, const QString& Tipo);
QString SQLValue2(const QVariant& Valor, const QString& Tipo);
// The fixed-point number SQLValue's kind "@" writes for a value: a value that already is a
// number taken as it is (its text could carry an exponent that a text reading would cut short),
// anything else read from its text, whatever the decimal separator; Null gives 0.
lang::Currency numeroFijo(const QVariant& valor);
// The number SQLValue's kind "@" writes, as a value to bind apart from the statement: a whole
// number as an integer, any other as a real (at most four decimals); Null gives 0.
QVariant valorNumero(const QVariant& Valor);
// The same for a fixed-point number already read.
QVariant valorNumero(lang::Currency numero);

// ADO DataTypeEnum codes. `Qtype` is a number, or a text holding a plain number; anything else
// is in no group.
bool adodate(const QVariant& Qtype);
bool ADOText(const QVariant& Qtype);
bool ADONumeric(const QVariant& Qtype); // currency (6) is not numeric here
bool ADOCurrency(const QVariant& Qtype);
bool ADOBoolean(const QVariant& Qtype);
// "'" for the date and text codes, "" for any other.
QString ADOComilla(const QVariant& Qtype);

// A date and time as a connection of Oracle's (`oracle`) or another reads it without doubt about
// the order of its parts: TO_DATE with its mask, or 'yyyymmdd hh:mm:ss'.
QString literalFechaHora(const QDateTime& momento, bool oracle);

// Object names. These expect a well-formed name; ErrorArgumento for a name that starts with
// "->" (StripConnect) or is the single character "[" (StripBrackets).
//
// One part of owner.object: part 0 the owner, any other the object. A three-part name
// base.owner.object gives owner.object for either part and leaves it in `rsName`.
QString stSTF(QString& rsName, qint16 rnPart);
// "[name]" when the name holds a blank and does not start with "[".
QString AddBrackets(const QString& rObjName);
// "table ->note" gives "table": the text before "->" less the blank before it.
QString StripConnect(const QString& rsTblName);
// The name without its first and last character when it starts with "[".
QString StripBrackets(const QString& rsObjName);
// The text after the first "." (also left in `rsTblName`); the name unchanged without one.
QString StripOwner(QString& rsTblName);
// The folder of a Windows path: the text before its last "\"; "" when it holds none.
QString StripFileName(const QString& rsFileName);

} // namespace core
