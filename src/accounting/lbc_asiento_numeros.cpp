// The journal-entry object's creation and its entry-number members: the next number of a
// month, period and register type, and the display form "mm-0000000" of entry numbers.
#include "accounting/asiento_datos.h"
#include "accounting/asiento_valores.h"
#include "accounting/lbc_asiento.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "platform/invariant.h"
#include "platform/lang/lang.h"

#include <limits>

namespace accounting
{

using namespace detail;

Lbc_Asiento::Creacion Lbc_Asiento::Crear()
{
    Creacion c;
    try {
        const qint16 periodo =
            sinTrampa([] { return aEntero16(core::Cfg(QStringLiteral("PERIODO"))); });
        c.asiento.reset(new Lbc_Asiento(periodo));
    } catch (const ErrorAsiento& e) {
        c.error = e.error();
    }
    return c;
}

qint32 Lbc_Asiento::UltimoNumeroAsiento(QVariant& Mes, const std::optional<QVariant>& Tipo_Reg,
                                        const std::optional<QVariant>& Periodo)
{
    qint32 resultado = 0;
    qint32 mes = 0;
    QString periodo;
    QString tipoReg;
    ado::Recordset rs;
    atrapar(QStringLiteral("UltimoNumeroAsiento"),
            {core::pasoDe([&] { mes = aEntero32(Mes); }), core::pasoDe([&] {
                 periodo = Periodo ? numeroLeido(aTexto(*Periodo)) : QString::number(mPeriodo);
             }),
             core::pasoDe([&] { tipoReg = Tipo_Reg ? lang::Trim(aTexto(*Tipo_Reg)) : QString(); }),
             core::pasoDe([&] {
                 // Read under a lock held to the end of the writer's transaction, so that two
                 // writers never take the same number.
                 const QString tabla = QStringLiteral("@ADMIN_MV_ASIENTOS") +
                                       core::conBloqueoHastaConfirmar(core::gDB());
                 QString donde = QStringLiteral("WHERE MES_OPERATIVO = ") + QString::number(mes) +
                                 QStringLiteral(" AND PERIODO = '") + periodo;
                 if (!tipoReg.isEmpty())
                     donde += QStringLiteral("' AND TIPO_REG = '") +
                              QString(tipoReg).replace(QLatin1Char('\''), QStringLiteral("''")) +
                              QStringLiteral("' ");
                 else
                     // The general journal counts its own lines and the "ÿRS" ones.
                     donde += QStringLiteral("' AND (TIPO_REG = '") + QChar(0xFF) +
                              QStringLiteral("RS' OR TIPO_REG = '') ");
                 abrir(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM ") +
                           tabla + donde,
                       rs);
                 const QVariant ultimo = rs.BOF() ? QVariant() : rs.Fields(0).Value();
                 const qint32 anterior = lang::isNull(ultimo) ? 0 : aEntero32(ultimo);
                 // The month's last number is the largest the column holds: there is no next.
                 if (anterior == std::numeric_limits<qint32>::max())
                     throw lang::OverflowError("entry number");
                 const qint32 siguiente = anterior + 1;
                 // An entry's number is its own in its month, period and register type, and a
                 // number taken is never taken again: no line there holds it or a later one, as
                 // the database holds them now (another station's entry, written since the
                 // number was read without a lock, is one).
                 abrir(QStringLiteral("SELECT COUNT(*) AS [TOMADOS] FROM ") + tabla + donde +
                           QStringLiteral("AND [NUMERO ASIENTO] >= ") + QString::number(siguiente),
                       rs);
                 INVARIANT(!rs.BOF() && aEntero32(rs.Fields(0).Value()) == 0, return );
                 resultado = siguiente;
             })});
    cerrar(rs);
    return resultado;
}

QString Lbc_Asiento::FormatDisplayNroAsiento(const QVariant& NroAsiento, const QDateTime& fecha)
{
    return sinTrampa([&] {
        return lang::Trim(lang::Format(fecha, QStringLiteral("mm"))) + QLatin1Char('-') +
               lang::Format(double(aEntero32(NroAsiento)), QStringLiteral("0000000"));
    });
}

QString Lbc_Asiento::FormatNroAsiento(const QString& Nro_Con_Formato)
{
    const qsizetype guion = Nro_Con_Formato.indexOf(QLatin1Char('-'));
    return numeroLeido(guion < 0 ? Nro_Con_Formato : Nro_Con_Formato.mid(guion + 1));
}

QString Lbc_Asiento::FMTNroAsiento(const QString& NroAsiento)
{
    const QString sinGuiones = lang::Trim(QString(NroAsiento).remove(QLatin1Char('-')));
    if (sinGuiones.size() < 3)
        return NroAsiento;
    return lang::Trim(sinGuiones.left(2)) + QLatin1Char('-') +
           lang::Format(lang::Val(lang::Trim(sinGuiones.mid(2))), QStringLiteral("0000000"));
}

QVariant Lbc_Asiento::EliminaCarNroAsiento(QString& QueAsiento, const std::optional<QVariant>& Tipo,
                                           const std::optional<QVariant>& Char)
{
    return sinTrampa([&]() -> QVariant {
        const QString separador = Char ? aTexto(*Char) : QStringLiteral("-");
        QString texto;
        const qsizetype en = separador.isEmpty() ? -1 : QueAsiento.indexOf(separador);
        if (QueAsiento.isEmpty())
            texto = QString();
        else if (en >= 0)
            texto = numeroLeido(QueAsiento.left(en)) +
                    numeroLeido(QueAsiento.mid(en + separador.size()));
        else
            texto = QueAsiento;
        if (Tipo && !lang::isNull(*Tipo)) {
            const std::optional<lang::Currency> tipo = lang::Currency::parse(lang::textOf(*Tipo));
            if (tipo && (tipo->toDouble() == 2 || tipo->toDouble() == 3))
                return aEntero32(texto);
        }
        return texto;
    });
}

} // namespace accounting
