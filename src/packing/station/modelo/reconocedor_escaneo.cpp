// The scanner's code told apart from what a person types.
#include "packing/station/modelo/reconocedor_escaneo.h"

#include "packing/station/modelo/kilos.h"
#include "packing/station/modelo/pieza.h"
#include "platform/lang/lang.h"

#include <QScopeGuard>

namespace estacion
{

bool ReconocedorEscaneo::seguidas(quint64 antes, quint64 despues)
{
    return antes != 0 && despues != 0 && despues >= antes && despues - antes <= kIntervaloEscanerMs;
}

bool ReconocedorEscaneo::sigue(quint64 ms) const
{
    return !corrida_.isEmpty() && seguidas(corrida_.constLast().ms, ms);
}

void ReconocedorEscaneo::caracter(quint64 ms, QChar c)
{
    if (corrida_.size() >= kMaximoCaracteres)
        corrida_.removeFirst();
    corrida_.append({ms, c});
}

QString ReconocedorEscaneo::texto() const
{
    QString t;
    t.reserve(corrida_.size());
    for (const Tecla& k : corrida_)
        t += k.c;
    return t;
}

std::optional<QString> ReconocedorEscaneo::terminar(Fin fin)
{
    const auto alTerminar = qScopeGuard([this] { olvidar(); });
    return escaneo(texto(), caracteres(), fin);
}

std::optional<QString> ReconocedorEscaneo::escaneo(const QString& texto, int caracteres, Fin fin)
{
    const QString codigo = lang::Trim(texto);
    if (caracteres < kMinimoCaracteres || codigo.isEmpty())
        return std::nullopt;
    const bool esCodigo = leerCodigoPieza(codigo).has_value();
    // "12" and Enter typed quickly into KILOS is a weight: a number that is no piece code is
    // never a scan, so its keys go where they were typed.
    if (!esCodigo && leerKilos(codigo).esNumero())
        return std::nullopt;
    // A pause ends a scanner's code that has no end key; a person's quick burst of two or three
    // keys is no scan unless it reads as a piece code.
    if (fin == Fin::Pausa && !esCodigo && caracteres < kMinimoSinCodigo)
        return std::nullopt;
    return codigo;
}

std::optional<QString> codigoTecleado(const QString& tecleado, const QString& textoCampo)
{
    if (leerCodigoPieza(tecleado))
        return lang::Trim(tecleado);
    if (leerCodigoPieza(textoCampo))
        return lang::Trim(textoCampo);
    return std::nullopt;
}

} // namespace estacion
