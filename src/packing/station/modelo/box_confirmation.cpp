// The statements and checks of a box confirmation: limits, box number, new box, rewrite and
// the session context, each written with the data layer's literals.
#include "packing/station/modelo/box_confirmation.h"

#include "core/datos/sql_literales.h"
#include "core/utilidades/globales.h"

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

QString sentenciaAlta(const CajaNueva& caja)
{
    // The lot enters as a number: a label never carries SQL into the statement.
    const QString lote = lang::Trim(caja.lote).isEmpty() ? QStringLiteral("0") : numero(caja.lote);
    // Both dates of the box from one formatting: the day is the time stamp's date part.
    const QString alta = lang::Format(caja.fecha, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    const QString dia = alta.left(alta.indexOf(u' '));
    const QString valores = QStringList{numero(caja.planilla),
                                        lote,
                                        QStringLiteral("0"),
                                        caja.peso.toString(),
                                        texto(core::gFunciones().FormatoCodigo(caja.producto, 25)),
                                        numero(caja.secuencia),
                                        texto(dia),
                                        texto(alta),
                                        numero(caja.pieza),
                                        numero(caja.pedido),
                                        numero(caja.piezas),
                                        QString::number(caja.congelado),
                                        QString::number(caja.alvacio)}
                                .join(u',');
    return QStringLiteral(" INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA,IDTROPA,ORDEN,KG,idArticulo,"
                          "SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, idpreparacion, "
                          "Bultos, congelado, alvacio) ") +
           QStringLiteral(" VALUES (") + valores + QStringLiteral(")") +
           QStringLiteral(" SELECT * FROM V_MV_TROPA_EMPAQUE WHERE ID = SCOPE_IDENTITY()");
}

QString sentenciaReescritura(lang::Currency peso, std::int32_t piezas, std::int32_t idCaja,
                             std::int32_t pedido)
{
    return QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE SET KG = ") + peso.toString() +
           QStringLiteral(",  BULTOS = ") + numero(piezas) + QStringLiteral(" WHERE ID = ") +
           numero(idCaja) + QStringLiteral(" AND IDPREPARACION = ") + numero(pedido);
}

QString sentenciaContextoSesion(const QString& usuario)
{
    return QStringLiteral("EXEC sp_set_session_context 'usuario_logueado', ") + texto(usuario);
}

} // namespace confirmacion
