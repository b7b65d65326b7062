// The scanner's code told apart from what a person types.
#include "packing/station/modelo/reconocedor_escaneo.h"

#include "packing/station/modelo/pieza.h"
#include "platform/lang/lang.h"

#include <QScopeGuard>

namespace estacion
{

bool ReconocedorEscaneo::seguidas(quint64 antes, quint64 despues)
{
    return antes != 0 && despues != 0 && despues >= antes && despues - antes <= kIntervaloEscanerMs;
}

int ReconocedorEscaneo::caracter(quint64 ms, QChar c)
{
    if (corrida_.size() >= kMaximoCaracteres)
        corrida_.removeFirst();
    corrida_.append({ms, c});
    return int(corrida_.size()) - 1;
}

bool ReconocedorEscaneo::rafaga() const
{
    const qsizetype n = corrida_.size();
    return n >= 2 && seguidas(corrida_[n - 2].ms, corrida_[n - 1].ms);
}

QString ReconocedorEscaneo::texto(int desde) const
{
    QString t;
    for (int i = desde; i < corrida_.size(); ++i)
        t += corrida_[i].c;
    return t;
}

std::optional<ReconocedorEscaneo::Escaneo> ReconocedorEscaneo::enter(quint64 ms,
                                                                     const QString& textoCampo)
{
    const auto fin = qScopeGuard([this] { olvidar(); });
    const int n = int(corrida_.size());
    if (n == 0)
        return std::nullopt;
    // The run's last keys at a scanner's speed, the Enter close behind them.
    int desde = n;
    if (seguidas(corrida_[n - 1].ms, ms)) {
        desde = n - 1;
        while (desde > 0 && seguidas(corrida_[desde - 1].ms, corrida_[desde].ms))
            --desde;
    }
    if (n - desde >= kMinimoCaracteres)
        return Escaneo{lang::Trim(texto(desde)), desde, true};
    // At a person's speed (a slow scanner, or the operator typing it): a piece code.
    if (const QString tecleado = texto(0); leerCodigoPieza(tecleado))
        return Escaneo{lang::Trim(tecleado), 0, false};
    if (leerCodigoPieza(textoCampo))
        return Escaneo{lang::Trim(textoCampo), 0, false};
    return std::nullopt;
}

} // namespace estacion
