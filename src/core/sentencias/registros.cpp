// The audit row of a voucher and the error row of a failed statement list.
#include "core/sentencias/registros.h"

#include "core/datos/comunes.h"
#include "core/datos/db_dll.h"
#include "core/secretos.h"
#include "core/sentencias/pares_campos.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"

#include <functional>
#include <initializer_list>

namespace core
{

namespace
{
QString textoSql(const QString& valor)
{
    return SQLValue(valor, kLiteralTexto);
}

QString tipoAccion(bool EsAlta, bool EsModificacion, bool EsError)
{
    if (EsError)
        return QStringLiteral("'ER'");
    if (EsAlta)
        return QStringLiteral("'A'");
    return EsModificacion ? QStringLiteral("'M'") : QStringLiteral("'B'");
}

// Runs each step; one that fails is passed over (and written to DMERR.LOG) and the next runs.
// The audit rows written this way record what another routine did or met: their own failure
// must never stop or undo that routine, so it is only written down.
void cadaPaso(const QString& rutina, std::initializer_list<std::function<void()>> pasos)
{
    for (const auto& p : pasos)
        pasoSilencioso(rutina, p);
}
} // namespace

QString literalFechaHora(const QDateTime& momento)
{
    return literalFechaHora(momento, esConexionOracle(gDB().gCnn.ConnectionString()));
}

void GrabaAccionComprobante(const QString& TC, const QString& IdComprobante,
                            const QString& IdComplemento, bool EsAlta, bool EsModificacion,
                            bool /*SinUso*/, const QString& Descripcion, const QString& Cuenta,
                            bool EsError)
{
    Funciones& f = gFunciones();
    const Sesion& s = sesion();
    ParesCampos pares;
    QString sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    cadaPaso(
        QStringLiteral("GrabaAccionComprobante"),
        {
            [&] {
                // The complement is written as a number literal, never as the caller's raw text.
                const QString complemento = lang::Trim(IdComplemento);
                pares = {
                    {QStringLiteral("TC"), textoSql(f.FormatoCodigo(lang::Trim(TC), 4))},
                    {QStringLiteral("IdComprobante"), textoSql(IdComprobante)},
                    {QStringLiteral("IdComplemento"), complemento.isEmpty()
                                                          ? QStringLiteral("0")
                                                          : SQLValue(complemento, kLiteralNumero)},
                    {QStringLiteral("Tipo_accion"), tipoAccion(EsAlta, EsModificacion, EsError)},
                    {QStringLiteral("FECHAHORA"), literalFechaHora(FechaServidor())},
                    {QStringLiteral("Usuario"), textoSql(s.gUsuarioSesion)},
                    {QStringLiteral("PC"), textoSql(gSistema().NombreEquipo())},
                    {QStringLiteral("SYSTEMUSER"), textoSql(lang::Trim(Descripcion.left(255)))},
                    {QStringLiteral("Proceso"),
                     textoSql(f.AnchoFijo(lang::Trim(nombreProceso()) + QLatin1Char(' ') +
                                              s.gParametroAdicional,
                                          255))},
                    {QStringLiteral("ProcesoLote"), textoSql(lang::Trim(s.gProcesoLote.left(25)))},
                    {QStringLiteral("Cuenta"), textoSql(lang::Trim(Cuenta).left(15))},
                };
            },
            [&] { ArmarInsert(sentencia, pares, true); },
            [&] { gDB().EjecutaConsultaSQL(sentencia); },
        });
}

void GrabaErrorAuxErr(const QString& Sql, const QString& Proceso, qint32 Error,
                      const QString& Descripcion)
{
    DB_Dll& db = gDB();
    ado::Recordset rs;
    const QString proceso = lang::Trim(Proceso).isEmpty() ? nombreProceso() : Proceso;
    QDateTime ahora = QDateTime::currentDateTime();
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
    // The row is read by anyone who reads the table: no secret of the statement, nor of the
    // engine's message about it, is stored.
    const QString sentencia = ocultarSecretos(Sql);
    const QString descripcion = ocultarSecretosMensaje(Descripcion, Sql);
    cadaPaso(
        QStringLiteral("GrabaErrorAuxErr"),
        {
            [&] {
                db.AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs,
                                  nullptr, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
            },
            [&] { rs.AddNew(); },
            [&] { rs.Fields(QStringLiteral("Proceso")) = proceso; },
            [&] { rs.Fields(QStringLiteral("fecha")) = ahora; },
            [&] { rs.Fields(QStringLiteral("Error")) = Error; },
            [&] {
                rs.Fields(QStringLiteral("Descripcion")) = gFunciones().AnchoFijo(descripcion, 250);
            },
            [&] { rs.Fields(QStringLiteral("Sql")) = sentencia; },
            [&] { rs.Fields(QStringLiteral("PC")) = gSistema().NombreEquipo(); },
            [&] { rs.Fields(QStringLiteral("Usuario")) = sesion().gUsuarioSesion; },
            [&] { rs.Update(); },
        });
    db.CierraRecordset(rs);
}

} // namespace core
