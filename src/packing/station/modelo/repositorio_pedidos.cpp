// The station's statements on production orders: the configuration it reads, the server's date,
// the order opened at start, the header (insert, state, finishing, closing by the label run) and
// the session context.
#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/sentencias/registros.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "core/utilidades/sistema.h"
#include "packing/station/modelo/box_confirmation.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_sql.h"

namespace estacion
{
namespace
{

const QString kTablaCabecera = QStringLiteral("V_MV_TROPA_EMPAQUE_CAB");

// The first value of a one-column statement; Null when it gives no row.
Leido<QVariant> primerValor(core::PuertoDatos& puerto, const QString& sentencia,
                            const QString& rutina)
{
    ado::Recordset rs;
    if (const core::Salida s = puerto.leer(sentencia, rs); !s.hecha())
        return fallido<QVariant>(enRutina(s, rutina));
    return {hayFila(rs) ? rs.Fields(0).Value() : QVariant(), std::nullopt};
}

// A key of the configuration as the data layer's Cfg reads it: the text of its value ("" for
// Null), one blank " " when the key has no row.
Leido<QString> configurado(core::PuertoDatos& puerto, const QString& clave, const QString& rutina)
{
    ado::Recordset rs;
    if (const core::Salida s = puerto.leer(core::sentenciaCfg(core::tablaCfg(), clave), rs);
        !s.hecha())
        return fallido<QString>(enRutina(s, rutina));
    return {rs.BOF() ? QStringLiteral(" ") : textoCampo(rs, QStringLiteral("Valor")), std::nullopt};
}

} // namespace

core::PuertoDatos& Repositorio::puerto() const
{
    return puerto_ ? *puerto_ : core::puertoDatos();
}

Leido<QString> Repositorio::tipoDesposte() const
{
    // Inside a transaction the data version is the database's as it began: while it stands
    // where the setting was read, nothing was written since, by this station or another, and
    // the value read holds.
    const bool enTransaccion = puerto().enTransaccion();
    if (const std::optional<quint64> version = enTransaccion ? versionDatos() : std::nullopt;
        version && tipoDesposte_ && tipoDesposte_->first == *version)
        return {tipoDesposte_->second, std::nullopt};
    const Leido<QString> leido =
        configurado(puerto(), QStringLiteral("TipoDesposte"), QStringLiteral("tipoDesposte"));
    if (leido.leido())
        recordarTipoDesposte(leido.valor);
    else
        tipoDesposte_.reset();
    return leido;
}

void Repositorio::recordarTipoDesposte(const QString& tipo) const
{
    ultimoTipo_ = tipo;
    // The version after the read is the one the read saw (it only moves when a transaction
    // of this connection begins).
    if (const std::optional<quint64> version = versionDatos())
        tipoDesposte_.emplace(*version, tipo);
    else
        tipoDesposte_.reset();
}

void Repositorio::escritoPorLaEstacion(std::optional<quint64> antes) const
{
    // The transaction held the write lock and wrote no setting: what was read as it began
    // still holds after its commit.
    if (tipoDesposte_ && antes && tipoDesposte_->first == *antes) {
        if (const std::optional<quint64> despues = versionDatos())
            tipoDesposte_->first = *despues;
        else
            tipoDesposte_.reset();
    }
}

Leido<QString> Repositorio::configuracion(const QString& clave) const
{
    return configurado(puerto(), clave, QStringLiteral("configuracion"));
}

core::Salida Repositorio::guardarConfiguracion(const QString& clave, const QString& valor) const
{
    if (!puerto().abierta())
        return {};
    const QString tabla = core::tablaCfg();
    const QString rutina = QStringLiteral("GrabaDfg");
    const QString codigo = lang::Trim(clave);
    qint32 cambiadas = 0;
    if (const core::Salida s = enRutina(
            ejecutar(puerto(),
                     QStringLiteral("UPDATE ") + tabla +
                         QStringLiteral(" SET VALOR = ?, PoliticaNegocio = ? WHERE CLAVE = ? AND "
                                        "GRUPO = ?"),
                     QVariantList{lang::Trim(valor), false, codigo, core::kGrupoDatos}, &cambiadas),
            rutina);
        !s.hecha() || cambiadas > 0)
        return s;
    return enRutina(
        ejecutar(puerto(),
                 QStringLiteral("INSERT INTO ") + tabla +
                     QStringLiteral(" (GRUPO, CLAVE, VALOR, PoliticaNegocio) "
                                    "VALUES (?, ?, ?, ?)"),
                 QVariantList{core::kGrupoDatos, codigo.toUpper(), lang::Trim(valor), false}),
        rutina);
}

Leido<std::pair<double, double>> Repositorio::limitesPeso() const
{
    const QString rutina = QStringLiteral("limitesPeso");
    const Leido<QString> minimo =
        configurado(puerto(), QStringLiteral("Romaneo_PesoMinimoValido"), rutina);
    if (!minimo.leido())
        return fallido<std::pair<double, double>>(minimo);
    const Leido<QString> maximo =
        configurado(puerto(), QStringLiteral("Romaneo_PesoMaximoValido"), rutina);
    if (!maximo.leido())
        return fallido<std::pair<double, double>>(maximo);
    const double menor = lang::Val(minimo.valor);
    const double mayor = lang::Val(maximo.valor);
    return {{menor == 0 ? 5 : menor, mayor == 0 ? 600 : mayor}, std::nullopt};
}

QDateTime Repositorio::fechaServidor() const
{
    const Leido<QVariant> fecha =
        primerValor(puerto(), core::sentenciaFechaServidor(), QStringLiteral("fechaServidor"));
    if (fecha.leido())
        if (const std::optional<QDateTime> servidor = core::FechaServidorLeida(fecha.valor))
            return *servidor;
    // A server date that cannot be read: the day's date or the clock stands in, as the data
    // layer's own.
    return core::fechaSinServidor([this] {
        return configurado(puerto(), QStringLiteral("FECHAOPERHASTA"),
                           QStringLiteral("fechaServidor"))
            .valor;
    });
}

Leido<qint32> Repositorio::pedidoAlIniciar(bool secundario) const
{
    // Secondary packing works on the order finished last (never-finished orders sort after the
    // finished ones); the other modes on the highest open order.
    const Leido<QVariant> pedido = primerValor(
        puerto(),
        secundario ? QStringLiteral("SELECT TOP 1 idpreparacion FROM V_MV_TROPA_EMPAQUE_CAB "
                                    "ORDER BY FECHA_FINALIZACION DESC")
                   : QStringLiteral("SELECT MAX(idpreparacion) FROM V_MV_TROPA_EMPAQUE_CAB "
                                    "WHERE FECHA_FINALIZACION IS NULL"),
        QStringLiteral("pedidoAlIniciar"));
    if (!pedido.leido())
        return fallido<qint32>(pedido);
    if (!lang::isNull(pedido.valor))
        return {pedido.valor.toInt(), std::nullopt};
    const Leido<qint32> mayor = mayorPedido();
    return {mayor.valor + 1, mayor.falla};
}

Leido<qint32> Repositorio::mayorPedido() const
{
    // The data layer's largest value of a column: a row always, Null without orders.
    ado::Recordset rs;
    if (const core::Salida s = abrir(
            puerto(),
            core::sentenciaBuscaMaximo(kTablaCabecera, QStringLiteral("idpreparacion"), nullptr),
            rs);
        !s.hecha())
        return fallido<qint32>(s);
    if (rs.BOF())
        return {0, std::nullopt};
    const QVariant mayor = rs.Fields(0).Value();
    const double numero = lang::isNull(mayor)          ? 0
                          : lang::isNumberValue(mayor) ? mayor.toDouble()
                                                       : lang::Val(lang::textOf(mayor));
    return {qint32(numero), std::nullopt};
}

Leido<std::optional<Cabecera>> Repositorio::cabecera(qint32 pedido) const
{
    ado::Recordset rs;
    if (const core::Salida s = abrir(
            puerto(),
            QStringLiteral("SELECT FECHA_FINALIZACION, CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB "
                           "WHERE IDPREPARACION = ") +
                numeroSql(pedido),
            rs);
        !s.hecha())
        return fallido<std::optional<Cabecera>>(s);
    std::optional<Cabecera> cabecera;
    if (hayFila(rs))
        cabecera = Cabecera{rs.Fields(QStringLiteral("FECHA_FINALIZACION")).Value(),
                            textoCampo(rs, QStringLiteral("CONTROLADOPOR"))};
    return {cabecera, std::nullopt};
}

Leido<bool> Repositorio::pedidoConPiezasMarcadas(qint32 pedido) const
{
    const QString literal = textoSql(QString::number(pedido));
    for (const auto& [tabla, columna] :
         {std::pair{QStringLiteral("V_MV_TROPA_STOCK"), QStringLiteral("NROREMITO")},
          std::pair{QStringLiteral("V_MV_TROPA_CUARTEODESP"), QStringLiteral("IDCOMPROBANTE")}}) {
        ado::Recordset rs;
        if (const core::Salida s = abrir(
                puerto(),
                QStringLiteral("SELECT ID FROM ") + tabla + QStringLiteral(" WHERE ") + columna +
                    QStringLiteral(" = ") + literal + QStringLiteral(" AND TC = 'EMP'"),
                rs);
            !s.hecha())
            return fallido<bool>(s);
        if (hayFila(rs))
            return {true, std::nullopt};
    }
    return {false, std::nullopt};
}

core::Salida Repositorio::insertarCabecera(qint32 pedido, bool* claveRepetida) const
{
    const core::Salida s = ejecutar(
        puerto(), QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, "
                                 "USUARIO, CONTROLADOPOR, OBSERVACIONES, DEPOSITO) VALUES (") +
                      numeroSql(pedido) + QStringLiteral(", ") +
                      puerto().literalFechaHora(fechaServidor()) + QStringLiteral(", ") +
                      textoSql(core::sesion().gUsuarioSesion) + QStringLiteral(", 'EMPAQUE', ") +
                      textoSql(core::gSistema().NombreEquipo()) + QStringLiteral(", '')"));
    if (claveRepetida)
        *claveRepetida = s.falla && (s.falla->nativo == ado::kDuplicateKey ||
                                     s.falla->nativo == ado::kDuplicateUniqueIndex);
    return s;
}

core::Salida Repositorio::finalizar(qint32 pedido, qint32& cambiadas) const
{
    return ejecutar(puerto(),
                    QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = ") +
                        puerto().literalFechaHora(fechaServidor()) +
                        QStringLiteral(" WHERE idpreparacion = ") + numeroSql(pedido),
                    &cambiadas);
}

core::Salida Repositorio::cerrar(qint32 pedido, const QString& codigoCorte, qint32& cambiadas) const
{
    return ejecutar(puerto(),
                    QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE_CAB SET CONTROLADOPOR = ") +
                        textoSql(codigoCorte) + QStringLiteral(", FECHA_FINALIZACION = ") +
                        puerto().literalFechaHora(fechaServidor()) +
                        QStringLiteral(" WHERE IDPREPARACION = ") + numeroSql(pedido),
                    &cambiadas);
}

Leido<QString> Repositorio::descripcionArticulo(const QString& codigo) const
{
    const Leido<QString> d =
        datoDeTabla(puerto(), QStringLiteral("v_ma_articulos"), codigo,
                    QStringLiteral("descripcion"), QStringLiteral("idarticulo"));
    return {lang::Trim(d.valor), d.falla};
}

core::Salida Repositorio::contextoSesion() const
{
    return ejecutar(puerto(), confirmacion::sentenciaContextoSesion(core::sesion().gUsuarioSesion));
}

core::Salida Repositorio::reconectar() const
{
    return enRutina(puerto().reconectar(), QStringLiteral("reconectar"));
}

} // namespace estacion
