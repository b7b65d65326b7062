// Piece codes.
#include "packing/station/modelo/pieza.h"

#include "platform/lang/lang.h"

namespace estacion
{

// Reads a typed or scanned piece code into its parts and writes it back in one form, so "d6" and
// "D06" both give "D6".
QString CodigoPieza::texto() const
{
    return letra.toUpper() + QString::number(numero);
}

std::optional<CodigoPieza> leerCodigoPieza(const QString& texto)
{
    const QString codigo = lang::Trim(texto);
    const QString letra = codigo.left(1);
    const QString mayuscula = letra.toUpper();
    if (mayuscula != QStringLiteral("C") && mayuscula != QStringLiteral("D") &&
        mayuscula != QStringLiteral("I"))
        return std::nullopt;
    const QString resto = codigo.mid(1);
    // Up to twelve digits: more names no row and would not fit the box's key.
    if (resto.isEmpty() || resto.size() > 12)
        return std::nullopt;
    // Checked digit by digit because toLongLong alone would also take a sign, as in "D+5".
    for (const QChar c : resto)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 numero = resto.toLongLong();
    if (numero <= 0)
        return std::nullopt;
    // The typed case and leading zeros survive here: "d06" keeps letra "d" and tecleado "d06",
    // with numero 6.
    return CodigoPieza{mayuscula == QStringLiteral("C") ? ClasePieza::Cuarteo : ClasePieza::Media,
                       letra, numero, codigo};
}

} // namespace estacion
