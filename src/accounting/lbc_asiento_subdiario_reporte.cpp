// The sub-journal report of the journal-entry object: the signed-in user's rows of
// AUX_SUBDIARIOS refilled with the entries of one register type in a date range, debit and
// credit lines side by side, in one transaction and under a progress window that can cancel.
// A run that fails leaves the user's previous rows as they were and none of the new ones.
#include "accounting/asiento_datos.h"
#include "accounting/asiento_valores.h"
#include "accounting/lbc_asiento.h"
#include "core/datos/db_dll.h"
#include "core/datos/sql_literales.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "platform/invariant.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"
#include "session/display/dll_display.h"

namespace accounting
{

using namespace detail;

namespace
{

const QString kRutina = QStringLiteral("GeneraAuxiliarSubdiarios");

QVariant textoONulo(const QVariant& v)
{
    return lang::isNull(v) ? QVariant(QString()) : v;
}

double doble(const QVariant& v)
{
    return lang::isNull(v) || v.toString().trimmed().isEmpty() ? 0.0 : lang::Val(v.toString());
}

QString nombreCuenta(const QVariant& cuenta)
{
    return core::gDB()
        .DatosTabla(QStringLiteral("MA_CUENTAS"), lang::Trim(textoONulo(cuenta).toString()),
                    QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"))
        .toString();
}

// Whether two lines belong to one entry: the same period, operative month and number.
bool mismoAsiento(ado::Recordset& una, ado::Recordset& otra)
{
    for (const char* c : {"Periodo", "Mes_Operativo", "numero asiento"})
        if (lang::textOf(una.Fields(QLatin1String(c)).Value()) !=
            lang::textOf(otra.Fields(QLatin1String(c)).Value()))
            return false;
    return true;
}

// Runs one step under the class's error convention; false when the operator chose to leave.
bool paso1(const std::function<void()>& cuerpo)
{
    return atrapar(kRutina, {core::pasoDe(cuerpo)});
}

} // namespace

void Lbc_Asiento::GeneraAuxiliarSubdiarios(QString& FechaDesde, const QString& FechaHasta,
                                           const QString& TipoReg,
                                           const std::optional<QVariant>& ArchivoLegal)
{
    core::DB_Dll& db = core::gDB();
    const QString titulo =
        ArchivoLegal && ArchivoLegal->typeId() == QMetaType::Bool && ArchivoLegal->toBool()
            ? QStringLiteral("Archivo Legal de Información")
            : QStringLiteral("Generando Reporte de Subdiarios");
    const QString tipo = core::SQLValue(lang::Trim(TipoReg), QStringLiteral("'"));
    ado::Recordset lista;
    ado::Recordset aux;
    ado::Recordset debe;
    ado::Recordset haber;

    // The guard rolls back on every way out but the commit.
    core::GuardaTransaccion guarda(db);
    const auto abandonar = [&] {
        core::gFunciones().ModoEspera(false);
        gDisplay().CartelCerrar();
    };
    // The operator is told when the link took the transaction away: nothing of the run stays.
    const auto perdida = [&] {
        if (!guarda.vigente())
            ui::MsgBox(QStringLiteral("Se perdió la conexión con la base de datos: el reporte "
                                      "no se generó."),
                       ui::vbOKOnly + ui::vbCritical, kRutina);
        return false;
    };
    // A step of the run: false when the operator left or the transaction is gone (a retry then
    // writes nothing more outside it).
    const auto enTransaccion = [&](const std::function<void()>& cuerpo) {
        return paso1([&] {
                   if (guarda.vigente())
                       cuerpo();
               }) &&
               (guarda.vigente() || perdida());
    };
    const auto confirmar = [&] {
        bool hecho = false;
        const bool seguir = paso1([&] {
            if (!guarda.vigente())
                return;
            db.gCnn.CommitTrans();
            hecho = true;
        });
        if (!hecho && seguir)
            perdida();
        return hecho;
    };
    const auto terminar = [&] {
        core::gFunciones().ModoEspera(false);
        gDisplay().CartelCerrar();
        return confirmar();
    };

    if (!paso1([&] { db.gCnn.BeginTrans(); }) || !guarda.vigente())
        return abandonar();
    if (!enTransaccion([&] {
            db.gCnn.Execute(
                QStringLiteral("DELETE FROM AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = ") +
                core::SQLValue(lang::Trim(core::sesion().gUsuarioSesion), QStringLiteral("'")));
        }))
        return abandonar();
    if (lang::Trim(FechaDesde).isEmpty())
        FechaDesde = QStringLiteral("01/01/1990");
    if (!enTransaccion([&] {
            abrir(QStringLiteral("SELECT DISTINCT Periodo, [MES_OPERATIVO], [NUMERO ASIENTO] FROM "
                                 "MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = ") +
                      tipo + QStringLiteral(" AND FECHA >= ") +
                      core::gFunciones().FechaSQL(FechaDesde) + QStringLiteral(" AND FECHA <= ") +
                      core::gFunciones().FechaSQL(FechaHasta) +
                      QStringLiteral(" ORDER BY [MES_OPERATIVO], [NUMERO ASIENTO]"),
                  lista, ado::adOpenDynamic, ado::adLockReadOnly);
        }))
        return abandonar();
    if (!enTransaccion([&] {
            abrir(QStringLiteral("SELECT * FROM AUX_SUBDIARIOS"), aux, ado::adOpenDynamic,
                  ado::adLockOptimistic);
        }))
        return abandonar();
    bool vacia = false;
    if (!paso1([&] { vacia = lista.BOF(); }))
        return abandonar();
    if (vacia) {
        confirmar();
        return;
    }
    gDisplay().CartelInicio(titulo, true);
    core::gFunciones().ModoEspera(true);

    // The lines of one side of the entry, ordered by account.
    const auto lineas = [&](ado::Recordset& rs, const QString& periodo, const QString& mes,
                            const QString& nro, const char* lado) {
        abrir(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = ") + tipo +
                  QStringLiteral(" AND [NUMERO ASIENTO] = ") + nro +
                  QStringLiteral(" AND MES_OPERATIVO = ") + mes +
                  QStringLiteral(" AND RTRIM(LTRIM(PERIODO)) = ") + periodo +
                  QStringLiteral(" AND [DEBE-HABER] = '") + QLatin1String(lado) +
                  QStringLiteral("' ORDER BY CUENTA"),
              rs, ado::adOpenDynamic, ado::adLockReadOnly);
    };
    const auto contar = [](ado::Recordset& rs) {
        long n = 0;
        if (rs.BOF())
            return n;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            ++n;
        rs.MoveFirst();
        return n;
    };
    const auto lado = [](ado::Recordset& rs, ado::Recordset& fila, const char* sufijo) {
        const QString s = QLatin1String(sufijo);
        const QVariant cuenta = rs.Fields(QStringLiteral("Cuenta")).Value();
        fila.Fields(QStringLiteral("cuenta") + s).setValue(textoONulo(cuenta));
        fila.Fields(QStringLiteral("descripcion") + s).setValue(nombreCuenta(cuenta));
        fila.Fields(QStringLiteral("importe") + s)
            .setValue(rs.Fields(QStringLiteral("Importe")).Value());
    };
    // One row of the report: the guide side's current line and the other side's, when it has
    // one left. A retry starts the row again; the row is saved only inside the transaction.
    const auto fila = [&](ado::Recordset& guia, ado::Recordset& otro, const char* sufijoGuia,
                          const char* sufijoOtro) {
        if (aux.EditMode() == ado::adEditAdd)
            aux.CancelUpdate();
        aux.AddNew();
        const auto campo = [&](const char* nombre) {
            return guia.Fields(QLatin1String(nombre)).Value();
        };
        aux.Fields(QStringLiteral("Usuario")).setValue(core::sesion().gUsuarioSesion);
        aux.Fields(QStringLiteral("Periodo")).setValue(doble(campo("Periodo")));
        aux.Fields(QStringLiteral("Mes_Operativo")).setValue(doble(campo("Mes_Operativo")));
        aux.Fields(QStringLiteral("numero asiento")).setValue(campo("numero asiento"));
        // Both sides store the date itself; a Null date stays Null.
        aux.Fields(QStringLiteral("fecha")).setValue(campo("fecha"));
        for (const char* c : {"TC", "Sucursal", "Numero", "Letra"})
            aux.Fields(QLatin1String(c)).setValue(textoONulo(campo(c)));
        aux.Fields(QStringLiteral("CabImporte")).setValue(campo("CabImporte"));
        lado(guia, aux, sufijoGuia);
        aux.Fields(QStringLiteral("Concepto")).setValue(textoONulo(campo("Detalle")));
        // Both sides were read for the same entry: a row pairs a debit and a credit of one.
        if (!otro.BOF() && !otro.EOF_() && ALWAYS(mismoAsiento(guia, otro)))
            lado(otro, aux, sufijoOtro);
        if (guarda.vigente())
            aux.Update();
        else
            aux.CancelUpdate();
    };
    // Retry and Ignore act on the failing row: Ignore leaves it out and goes on with the next.
    const auto escribir = [&](ado::Recordset& guia, ado::Recordset& otro, const char* sufijoGuia,
                              const char* sufijoOtro) {
        for (;;) {
            bool fin = false;
            if (!enTransaccion([&] { fin = guia.EOF_(); }))
                return false;
            if (fin)
                return true;
            if (!enTransaccion([&] { fila(guia, otro, sufijoGuia, sufijoOtro); }))
                return false;
            if (!enTransaccion([&] {
                    if (aux.EditMode() == ado::adEditAdd)
                        aux.CancelUpdate();
                    guia.MoveNext();
                    if (!otro.BOF() && !otro.EOF_())
                        otro.MoveNext();
                }))
                return false;
        }
    };

    for (;;) {
        bool fin = false;
        QString periodo, mes, nro;
        if (!enTransaccion([&] {
                fin = lista.EOF_();
                if (fin)
                    return;
                periodo = aTexto(lista.Fields(0).Value());
                mes = aTexto(lista.Fields(1).Value());
                nro = aTexto(lista.Fields(2).Value());
            }))
            return abandonar();
        if (fin)
            break;
        const QString linea2 = lang::Format(lang::Val(mes), QStringLiteral("0000")) +
                               QStringLiteral("-") +
                               lang::Format(lang::Val(nro), QStringLiteral("0000000"));
        bool cancelado = false;
        gDisplay().CartelMostrar(cancelado, QVariant(QStringLiteral("Generando el Reporte")),
                                 QVariant(linea2));
        if (cancelado) {
            gDisplay().Siempre_Visible(false);
            if (ui::MsgBox(QStringLiteral("¿Realmente desea abortar el proceso?"),
                           ui::vbYesNo + ui::vbQuestion) == ui::vbYes) {
                // What was written until now is kept.
                if (!terminar())
                    abandonar();
                return;
            }
            gDisplay().CartelCerrar();
            gDisplay().CartelInicio(titulo, true);
            gDisplay().CartelMostrar(cancelado, QVariant(QStringLiteral("Generando el Reporte ")),
                                     QVariant(linea2));
            gDisplay().Siempre_Visible(true);
        }
        long nDebe = 0;
        long nHaber = 0;
        const bool seguir = enTransaccion([&] { lineas(debe, periodo, mes, nro, "D"); }) &&
                            enTransaccion([&] { lineas(haber, periodo, mes, nro, "H"); }) &&
                            enTransaccion([&] {
                                nDebe = contar(debe);
                                nHaber = contar(haber);
                            }) &&
                            (nDebe >= nHaber ? escribir(debe, haber, "_D", "_H")
                                             : escribir(haber, debe, "_H", "_D")) &&
                            enTransaccion([&] { lista.MoveNext(); });
        if (!seguir)
            return abandonar();
    }
    if (!terminar())
        abandonar();
}

} // namespace accounting
