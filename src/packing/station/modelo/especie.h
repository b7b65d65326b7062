// The two species the plant packs, and how the station tells them: an article's group (rubro "B"
// cattle, "O" sheep) and an order's stored cut code ("3C" and "6C" are the sheep label types).
#pragma once

#include <QString>
#include <optional>

namespace estacion
{

enum class Especie { Bovina, Ovina };

// "BOVINA" or "OVINA", as the operator's messages name them.
QString nombreEspecie(Especie especie);

// The species of an article's group: "B" cattle, "O" sheep (blanks and letter case aside);
// nothing for any other group.
std::optional<Especie> especieDeRubro(const QString& rubro);

// The species an order's stored cut code (`CONTROLADOPOR`) says: sheep for "3C" and "6C", cattle
// for any other cut code; nothing for an open order ("EMPAQUE"), a typed label without article
// ("*") or no code, which say nothing about it.
std::optional<Especie> especieDeCorte(const QString& controladoPor);

// The products a sheep box may hold: "COC", "COT", "COD" and "6C".
bool productoOvino(const QString& codigo);

} // namespace estacion
