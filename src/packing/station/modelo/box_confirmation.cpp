// The statements and checks of a box confirmation: limits, box number, new box, rewrite and
// the session context, each written with the data layer's literals.
#include "packing/station/modelo/box_confirmation.h"

#include "core/datos/sql_literales.h"
#include "core/utilidades/globales.h"

#include <QTime>

namespace confirmacion
{
namespace
{

QString numero(const QVariant& v)
{
    return core::SQLValue(v, core::kLiteralNumero);
}
QString texto(const QString& t)
{
    return core::SQLValue(t, core::kLiteralTexto);
}

} // namespace

QStringList mensajesLimites(lang::Currency peso, double minimo, double maximo)
{
    QStringList mensajes;
    if (peso < lang::Currency::fromDouble(minimo))
        mensajes << kMenorAlMinimo;
    if (peso > lang::Currency::fromDouble(maximo))
        mensajes << kMayorAlMaximo;
    return mensajes;
}

QString sentenciaSecuencia(const QString& pedido)
{
    return QStringLiteral("Select max(secuencia) as secuencia from V_MV_TROPA_EMPAQUE "
                          "where IDPREPARACION = ") +
           numero(pedido) + QStringLiteral(" ");
}

QString sentenciaSecuenciaBloqueada(const QString& pedido)
{
    return QStringLiteral("Select max(secuencia) as secuencia, getDate() as fecha from "
                          "V_MV_TROPA_EMPAQUE WITH (UPDLOCK, HOLDLOCK) where IDPREPARACION = ") +
           numero(pedido) + QStringLiteral(" ");
}

std::int16_t siguienteSecuencia(const QVariant& maximo)
{
    return lang::isNull(maximo) ? std::int16_t(1) : lang::CInt(maximo.toDouble() + 1);
}

namespace
{
const QString kColumnasAlta =
    QStringLiteral(" INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA,IDTROPA,ORDEN,KG,idArticulo,"
                   "SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, idpreparacion, "
                   "Bultos, congelado, alvacio) ");
} // namespace

Sentencia sentenciaAltaEnLote(const CajaNueva& caja)
{
    // Style 120 both ways (yyyy-mm-dd hh:mi:ss): read back whatever the session's date order.
    static const QString texto =
        kColumnasAlta +
        QStringLiteral(" VALUES (?,?,0,?,?,@SECUENCIA, CONVERT(datetime, CONVERT(varchar(10), "
                       "@FECHA, 120), 120), CONVERT(datetime, CONVERT(varchar(19), @FECHA, 120), "
                       "120),?,?,?,?,?)");
    return Sentencia{
        texto,
        {core::valorNumero(caja.planilla), qint64(caja.lote), core::valorNumero(caja.peso),
         core::gFunciones().FormatoCodigo(caja.producto, 25), qint64(caja.claveRomaneo),
         int(caja.pedido), int(caja.piezas), int(caja.congelado), int(caja.alvacio)}};
}

Sentencia sentenciaAlta(const CajaNueva& caja)
{
    // The values go apart from the text, which is the same for every box: it is translated and
    // prepared once, and the box's numbers reach it as numbers.
    // Both dates of the box from one time stamp, to the second: the day is its date part. They
    // travel as the server's wall-clock fields, which both bindings read as they are: made as
    // UTC so that building them asks the local time zone nothing (a time-zone look-up and a
    // file check at every box).
    const QTime hora = caja.fecha.time();
    const QDateTime alta(caja.fecha.date(), QTime(hora.hour(), hora.minute(), hora.second()),
                         Qt::UTC);
    const QDateTime dia(caja.fecha.date(), QTime(0, 0), Qt::UTC);
    static const QString texto =
        kColumnasAlta + QStringLiteral(" VALUES (?,?,0,?,?,?,?,?,?,?,?,?,?)") +
        QStringLiteral(" SELECT * FROM V_MV_TROPA_EMPAQUE WHERE ID = SCOPE_IDENTITY()");
    return Sentencia{texto,
                     {core::valorNumero(caja.planilla), qint64(caja.lote),
                      core::valorNumero(caja.peso),
                      core::gFunciones().FormatoCodigo(caja.producto, 25), int(caja.secuencia), dia,
                      alta, qint64(caja.claveRomaneo), int(caja.pedido), int(caja.piezas),
                      int(caja.congelado), int(caja.alvacio)}};
}

Sentencia sentenciaReescritura(lang::Currency peso, std::int32_t piezas, std::int32_t idCaja,
                               std::int32_t pedido)
{
    return Sentencia{QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE SET KG = ?,  BULTOS = ? WHERE ID = "
                                    "? AND IDPREPARACION = ?"),
                     {core::valorNumero(peso.toDouble()), core::valorNumero(piezas),
                      core::valorNumero(idCaja), core::valorNumero(pedido)}};
}

QString sentenciaContextoSesion(const QString& usuario)
{
    return QStringLiteral("EXEC sp_set_session_context 'usuario_logueado', ") + texto(usuario);
}

} // namespace confirmacion
