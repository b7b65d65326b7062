// The species by article group and by an order's stored cut code.
#include "packing/station/modelo/especie.h"

#include "platform/lang/lang.h"

namespace estacion
{

QString nombreEspecie(Especie especie)
{
    // Everything but Ovina falls to "BOVINA", so a species added to the enum would need its own
    // branch here.
    return especie == Especie::Ovina ? QStringLiteral("OVINA") : QStringLiteral("BOVINA");
}

std::optional<Especie> especieDeRubro(const QString& rubro)
{
    const QString r = lang::Trim(rubro).toUpper();
    if (r == QStringLiteral("B"))
        return Especie::Bovina;
    if (r == QStringLiteral("O"))
        return Especie::Ovina;
    return std::nullopt;
}

std::optional<Especie> especieDeCorte(const QString& controladoPor)
{
    const QString codigo = lang::Trim(controladoPor).toUpper();
    // These codes must leave before the last return, whose fallback would otherwise report
    // "EMPAQUE" or an empty code as cattle.
    if (codigo.isEmpty() || codigo == QStringLiteral("EMPAQUE") || codigo == QStringLiteral("*"))
        return std::nullopt;
    return codigo == QStringLiteral("3C") || codigo == QStringLiteral("6C") ? Especie::Ovina
                                                                            : Especie::Bovina;
}

bool productoOvino(const QString& codigo)
{
    // The whole trimmed, upper-cased code must match: " coc " passes, "COC1" does not, nor does
    // "3C", though especieDeCorte takes that one as sheep.
    const QString c = lang::Trim(codigo).toUpper();
    return c == QStringLiteral("COC") || c == QStringLiteral("COT") || c == QStringLiteral("COD") ||
           c == QStringLiteral("6C");
}

} // namespace estacion
