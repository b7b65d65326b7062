// The journal-entry object's members about time: fiscal years and their dates and states, the
// overlap test of a new fiscal year, entries outside a period, the adjustment entry, operative
// dates and the last day of a month.
#include "accounting/asiento_datos.h"
#include "accounting/asiento_valores.h"
#include "accounting/lbc_asiento.h"
#include "core/datos/configuracion.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

namespace accounting
{

using namespace detail;

namespace
{

// EjercicioRango shows this text in a box, while ValidaEstadoPeriodoActual hands it back in
// Mensaje.
const QString kSinEjercicios = QStringLiteral("No se han creado Ejercicios!!!") +
                               QLatin1Char('\r') +
                               QStringLiteral("Para crear un Ejercicio debe hacerlo desde la "
                                              "configuración del sistema");

// The order matters to its readers: FechaHastaUltimoPeriodo takes the last row as the latest year,
// and ValidaEstadoPeriodoActual takes the row before a year as the previous one.
const QString kEjercicios = QStringLiteral("SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO");

// The statements about time are scrollable: some members move to the last row and back.
void abrirDesplazable(const QString& sql, ado::Recordset& rs)
{
    abrir(sql, rs, ado::adOpenDynamic, ado::adLockOptimistic);
}

QString fechaTexto(const QVariant& v)
{
    return lang::isNull(v) ? QString() : lang::Format(aFecha(v), QStringLiteral("dd/mm/yyyy"));
}

// Null counts as false here. EjercicioAnteriorCerrado calls verdad directly because it has to tell
// the two apart.
bool esVerdad(const QVariant& v)
{
    return verdad(v).value_or(false);
}

// A date inside the year, both ends included; a year without one of its dates holds none.
bool dentroDe(const QDateTime& fecha, const QVariant& desde, const QVariant& hasta)
{
    if (lang::isNull(desde) || lang::isNull(hasta))
        return false;
    return fecha >= aFecha(desde) && fecha <= aFecha(hasta);
}

} // namespace

// Both dates are emptied first, so a period without a row leaves them empty after the message box.
// Without a Periodo the object's own one is used.
void Lbc_Asiento::EjercicioRango(QString& FhDesde, QString& FhHasta,
                                 const std::optional<QVariant>& Periodo)
{
    sinTrampa([&] {
        FhDesde.clear();
        FhHasta.clear();
        const double periodo = Periodo ? aNumero(*Periodo) : double(mPeriodo);
        ado::Recordset rs;
        abrirDesplazable(QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO = ") +
                             textoNumero(periodo),
                         rs);
        if (rs.BOF()) {
            cerrar(rs);
            ui::MsgBox(kSinEjercicios, ui::vbOKOnly, QString());
            return;
        }
        FhDesde = fechaTexto(rs.Fields(QStringLiteral("Fecha DESDE")).Value());
        FhHasta = fechaTexto(rs.Fields(QStringLiteral("Fecha Hasta")).Value());
        cerrar(rs);
    });
}

// With no fiscal years the result is a default QDateTime, which is not valid; callers should test
// for that before using it.
QDateTime Lbc_Asiento::FechaHastaUltimoPeriodo()
{
    QDateTime resultado;
    ado::Recordset rs;
    atrapar(QStringLiteral("FechaHastaUltimoPeriodo"), {core::pasoDe([&] {
                abrirDesplazable(kEjercicios, rs);
                if (!rs.BOF()) {
                    rs.MoveLast();
                    resultado = aFecha(rs.Fields(QStringLiteral("Fecha Hasta")).Value());
                }
            })});
    cerrar(rs);
    return resultado;
}

// True means that nothing in the fiscal years stands against working in the period. On false from
// these tests, Mensaje names the first reason found.
bool Lbc_Asiento::ValidaEstadoPeriodoActual(QString& Mensaje, QVariant* lCierre,
                                            QVariant* lCancelacion, QVariant* lNoCreado,
                                            const QString& Periodo)
{
    bool resultado = false;
    ado::Recordset rs;
    atrapar(QStringLiteral("ValidaEstadoPeriodoActual"),
            {core::pasoDe([&] {
                 // A given Periodo is stored in the object, so it stays in force for later calls
                 // on members that fall back on mPeriodo, such as EjercicioRango and UltimoAjuste.
                 if (!Periodo.isEmpty())
                     mPeriodo = aEntero16(Periodo);
             }),
             core::pasoDe([&] {
                 abrirDesplazable(kEjercicios, rs);
                 if (rs.BOF()) {
                     // lNoCreado is written in this case only, so the caller must set its starting
                     // value.
                     Mensaje = kSinEjercicios;
                     if (lNoCreado)
                         *lNoCreado = true;
                     resultado = false;
                     return;
                 }
                 QVariant cerradoAnterior;
                 QVariant periodoAnterior;
                 bool hayAnterior = false;
                 // The rows come in order of PERIODO, so when the wanted year is reached the saved
                 // values belong to the year just before it. With years 1, 2 and 3 and a current
                 // period of 3, they are those of year 2.
                 for (; !rs.EOF_(); rs.MoveNext()) {
                     const QVariant periodo = rs.Fields(QStringLiteral("Periodo")).Value();
                     const QVariant cerrado = rs.Fields(QStringLiteral("Cerrado")).Value();
                     if (!lang::isNull(periodo) && aNumero(periodo) == mPeriodo) {
                         const QVariant cancelacion =
                             rs.Fields(QStringLiteral("Cancelacion")).Value();
                         // Both flags are handed out before they are judged, so the caller
                         // receives them whatever the answer is.
                         if (lCierre)
                             *lCierre = cerrado;
                         if (lCancelacion)
                             *lCancelacion = cancelacion;
                         // The case of both flags has to come before the single ones, or its
                         // message could never be reached.
                         if (esVerdad(cerrado) && esVerdad(cancelacion)) {
                             Mensaje = QStringLiteral("El Periodo tiene realizado el Cierre y la "
                                                      "Cancelacion de saldos de cuentas de "
                                                      "resultados");
                             resultado = false;
                         } else if (esVerdad(cerrado)) {
                             Mensaje = QStringLiteral(
                                 "El Periodo tiene realizado el Cierre de libros contables ");
                             resultado = false;
                         } else if (esVerdad(cancelacion)) {
                             Mensaje = QStringLiteral("El Periodo tiene realizada la Cancelacion "
                                                      "de saldos de cuentas de resultados");
                             resultado = false;
                         } else if (hayAnterior && verdad(cerradoAnterior) == false) {
                             // Only a previous year whose flag is plainly false gets here; a Null
                             // flag does not count as open, and the first year has none before it.
                             Mensaje = QStringLiteral("El Periodo anterior (") +
                                       lang::textOf(periodoAnterior) +
                                       QStringLiteral(") no tiene realizado el cierre");
                             resultado = false;
                         } else {
                             resultado = true;
                         }
                         return;
                     }
                     hayAnterior = true;
                     cerradoAnterior = cerrado;
                     periodoAnterior = periodo;
                 }
                 // The current period has no row of its own: no state forbids it, and lCierre and
                 // lCancelacion keep the caller's values.
                 resultado = true;
             })});
    cerrar(rs);
    return resultado;
}

// Answers for the nearest year below the given one; when there is no earlier year there is nothing
// left to close, and the answer is true.
bool Lbc_Asiento::EjercicioAnteriorCerrado(QString* QueEjercicio)
{
    return sinTrampa([&] {
        QString ejercicio = QueEjercicio ? *QueEjercicio : QStringLiteral("-1");
        // Both a missing pointer and the value -1 stand for the object's own period, which is
        // written back so that the caller learns which year was used.
        if (aNumero(ejercicio) == -1) {
            ejercicio = QString::number(mPeriodo);
            if (QueEjercicio)
                *QueEjercicio = ejercicio;
        }
        ado::Recordset rs;
        abrirDesplazable(QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO < ") +
                             textoNumero(aNumero(ejercicio)) + QStringLiteral(" ORDER BY PERIODO"),
                         rs);
        if (rs.BOF()) {
            cerrar(rs);
            return true;
        }
        // The rows are those below the year in rising order, so the last one is the year directly
        // before it, even if the numbers have gaps.
        rs.MoveLast();
        const std::optional<bool> cerrado = verdad(rs.Fields(QStringLiteral("Cerrado")).Value());
        const std::optional<bool> cierre = verdad(rs.Fields(QStringLiteral("Cierre")).Value());
        cerrar(rs);
        // One true flag settles the answer even if the other is Null. Only when neither is true
        // does a Null matter: false with Null raises the error, and false with false returns
        // false.
        if (cerrado == true || cierre == true)
            return true;
        if (!cerrado || !cierre)
            throw errorNull();
        return false;
    });
}

// True means that the range meets no other fiscal year. The loop ends at the first collision, and
// with no years on file the answer is true before any date is converted.
bool Lbc_Asiento::ValidaRangoFechaEjercicio(QString Fecha_Desde, QString Fecha_Hasta,
                                            const std::optional<QVariant>& lPeriodo)
{
    return sinTrampa([&] {
        ado::Recordset rs;
        abrirDesplazable(kEjercicios, rs);
        bool resultado = true;
        for (; resultado && !rs.EOF_(); rs.MoveNext()) {
            const QDateTime desde = aFecha(Fecha_Desde);
            const QDateTime hasta = aFecha(Fecha_Hasta);
            const QVariant inicio = rs.Fields(QStringLiteral("Fecha DESDE")).Value();
            const QVariant fin = rs.Fields(QStringLiteral("Fecha Hasta")).Value();
            // The year being edited is recognised by its number and passed over; otherwise its own
            // stored dates would always collide with the new ones.
            const bool propio =
                lPeriodo && lang::Val(lang::textOf(rs.Fields(QStringLiteral("Periodo")).Value())) ==
                                lang::Val(lang::textOf(*lPeriodo));
            if (propio)
                continue;
            // A range that holds another year whole collides with it too, though neither of
            // its dates falls inside that year.
            const bool encierra = !lang::isNull(inicio) && !lang::isNull(fin) &&
                                  desde < aFecha(inicio) && hasta > aFecha(fin);
            // Against a year from 01/01/2020 to 31/12/2020, a range starting on 31/12/2020
            // collides by its first date, and one from 01/07/2019 to 30/06/2021 collides only
            // through encierra.
            if (dentroDe(desde, inicio, fin) || dentroDe(hasta, inicio, fin) || encierra)
                resultado = false;
        }
        cerrar(rs);
        return resultado;
    });
}

bool Lbc_Asiento::ExistenMovFueraPeriodo(QString& Periodo, QString NFecha_Desde,
                                         QString NFecha_Hasta)
{
    bool resultado = false;
    ado::Recordset rs;
    atrapar(QStringLiteral("ExistenMovFueraPeriodo"), {core::pasoDe([&] {
                // The period is compared as a number, with the server's own conversion; both
                // dates count as outside.
                const core::Funciones& f = core::gFunciones();
                // The brackets around the two date tests are needed: AND binds tighter than OR, so
                // without them late entries of other periods would be found too. With a
                // NFecha_Hasta of 31/12/2020, an entry of that very day is found.
                abrirDesplazable(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE "
                                                "CAST(PERIODO AS int) = ") +
                                     numeroLeido(Periodo) + QStringLiteral(" AND (FECHA <= ") +
                                     f.FechaSQL(NFecha_Desde) + QStringLiteral(" OR FECHA >= ") +
                                     f.FechaSQL(NFecha_Hasta) + QStringLiteral(" )"),
                                 rs);
                resultado = !rs.BOF();
            })});
    cerrar(rs);
    return resultado;
}

// Looks for an adjustment entry in the object's period. Without one, the texts come back empty and
// the number 0. Periodo receives the Ajuste_Hasta of the entry, not its fiscal period.
void Lbc_Asiento::UltimoAjuste(QString& fecha, QString& Periodo, QVariant& NroAsiento)
{
    sinTrampa([&] {
        fecha.clear();
        Periodo.clear();
        NroAsiento = 0;
        ado::Recordset rs;
        abrirDesplazable(QStringLiteral("SELECT top 1  * FROM MV_ASIENTOS WHERE PERIODO = ") +
                             QString::number(mPeriodo) + QStringLiteral(" AND EsAjuste = 1"),
                         rs);
        if (!rs.BOF()) {
            fecha = fechaTexto(rs.Fields(QStringLiteral("fecha")).Value());
            Periodo = lang::textOf(rs.Fields(QStringLiteral("Ajuste_Hasta")).Value());
            NroAsiento = rs.Fields(QStringLiteral("numero asiento")).Value();
        }
        cerrar(rs);
    });
}

// The outcome travels in Mensaje and lHayError, and the value returned is always empty. lHayError
// is only ever set here, never cleared, so the caller must pass it as false.
QVariant Lbc_Asiento::FechaValidada(QString& Campo, QString& Mensaje, bool& lHayError)
{
    return sinTrampa([&] {
        if (lang::Trim(Campo).isEmpty()) {
            lHayError = true;
            Mensaje = QStringLiteral("Debe ingresar una fecha");
        } else if (!lang::IsDate(Campo)) {
            lHayError = true;
            Mensaje = QStringLiteral("La fecha ingresada no es correcta!!");
        }
        // The range is tested only for a text that passed as a date, which keeps aFecha from being
        // given one that did not. Both limits come from the configuration and are themselves
        // allowed dates.
        if (!lHayError) {
            const QDateTime desde = aFecha(core::Cfg(QStringLiteral("FECHAOPERDESDE")));
            const QDateTime hasta = aFecha(core::Cfg(QStringLiteral("FECHAOPERHASTA")));
            const QDateTime fecha = aFecha(Campo);
            if (fecha < desde || fecha > hasta) {
                Mensaje = QStringLiteral("La fecha ingresada No es una Fecha Operativa posible!");
                lHayError = true;
            }
        }
        return QVariant();
    });
}

// Tries the days downwards and returns the first that forms a real date, which takes care of leap
// years: for month 2 of 2023 the days 31, 30 and 29 fail and 28 is returned.
qint16 Lbc_Asiento::UltimoDiaMes(QString& Mes, QString& Anio)
{
    for (int dia = 31; dia >= 1; --dia)
        if (lang::IsDate(QString::number(dia) + QLatin1Char('/') + Mes + QLatin1Char('/') + Anio))
            return qint16(dia);
    // No day made a date, so the month or the year was not usable; 0 is never a real day and marks
    // this case.
    return 0;
}

} // namespace accounting
