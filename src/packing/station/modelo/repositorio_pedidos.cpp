// The station's statements on production orders: the configuration it reads, the order opened at
// start, the header (insert, state, finishing, closing by the label run) and the session context.
#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/registros.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "packing/station/modelo/box_confirmation.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_sql.h"

namespace estacion
{
namespace
{

const QString kTablaCabecera = QStringLiteral("V_MV_TROPA_EMPAQUE_CAB");

// The first value of a one-column statement; nothing when it gives no row.
QVariant primerValor(const QString& sentencia)
{
    ado::Recordset rs;
    abrir(sentencia, rs);
    QVariant valor;
    if (hayFila(rs))
        valor = rs.Fields(0).Value();
    core::gDB().CierraRecordset(rs);
    return valor;
}

double numeroConfigurado(const char* clave)
{
    return lang::Val(core::Cfg(QString::fromLatin1(clave)));
}

} // namespace

QString Repositorio::tipoDesposte() const
{
    // Inside a transaction the data version is the database's as it began: while it stands
    // where the setting was read, nothing was written since, by this station or another, and
    // the value read holds.
    const bool enTransaccion = core::gDB().gCnn.isInTransaction();
    if (const std::optional<quint64> version = enTransaccion ? versionDatos() : std::nullopt;
        version && tipoDesposte_ && tipoDesposte_->first == *version)
        return tipoDesposte_->second;
    const std::optional<QString> leido = core::CfgLeida(QStringLiteral("TipoDesposte"));
    // The version after the read is the one the read saw (it only moves when a transaction
    // of this connection begins).
    const std::optional<quint64> version = versionDatos();
    if (leido && version)
        tipoDesposte_.emplace(*version, *leido);
    else
        tipoDesposte_.reset();
    return leido.value_or(QString());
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

std::pair<double, double> Repositorio::limitesPeso() const
{
    double minimo = numeroConfigurado("Romaneo_PesoMinimoValido");
    double maximo = numeroConfigurado("Romaneo_PesoMaximoValido");
    return {minimo == 0 ? 5 : minimo, maximo == 0 ? 600 : maximo};
}

qint32 Repositorio::pedidoAlIniciar(bool secundario) const
{
    // Secondary packing works on the order finished last (never-finished orders sort after the
    // finished ones); the other modes on the highest open order.
    const QVariant pedido = primerValor(
        secundario ? QStringLiteral("SELECT TOP 1 idpreparacion FROM V_MV_TROPA_EMPAQUE_CAB "
                                    "ORDER BY FECHA_FINALIZACION DESC")
                   : QStringLiteral("SELECT MAX(idpreparacion) FROM V_MV_TROPA_EMPAQUE_CAB "
                                    "WHERE FECHA_FINALIZACION IS NULL"));
    if (!lang::isNull(pedido))
        return pedido.toInt();
    return mayorPedido() + 1;
}

qint32 Repositorio::mayorPedido() const
{
    return qint32(
        core::gDB().BuscaMaximo(kTablaCabecera, QStringLiteral("idpreparacion"), 3).toLongLong());
}

std::optional<Cabecera> Repositorio::cabecera(qint32 pedido) const
{
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT FECHA_FINALIZACION, CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB "
                         "WHERE IDPREPARACION = ") +
              numeroSql(pedido),
          rs);
    std::optional<Cabecera> cabecera;
    if (!rs.EOF_())
        cabecera = Cabecera{rs.Fields(QStringLiteral("FECHA_FINALIZACION")).Value(),
                            textoCampo(rs, QStringLiteral("CONTROLADOPOR"))};
    core::gDB().CierraRecordset(rs);
    return cabecera;
}

bool Repositorio::pedidoConPiezasMarcadas(qint32 pedido) const
{
    const QString literal = textoSql(QString::number(pedido));
    for (const auto& [tabla, columna] :
         {std::pair{QStringLiteral("V_MV_TROPA_STOCK"), QStringLiteral("NROREMITO")},
          std::pair{QStringLiteral("V_MV_TROPA_CUARTEODESP"), QStringLiteral("IDCOMPROBANTE")}}) {
        ado::Recordset rs;
        abrir(QStringLiteral("SELECT ID FROM ") + tabla + QStringLiteral(" WHERE ") + columna +
                  QStringLiteral(" = ") + literal + QStringLiteral(" AND TC = 'EMP'"),
              rs);
        const bool hay = hayFila(rs);
        core::gDB().CierraRecordset(rs);
        if (hay)
            return true;
    }
    return false;
}

std::optional<QString> Repositorio::insertarCabecera(qint32 pedido, bool* claveRepetida) const
{
    ejecutar(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, "
                            "USUARIO, CONTROLADOPOR, OBSERVACIONES, DEPOSITO) VALUES (") +
             numeroSql(pedido) + QStringLiteral(", ") +
             core::literalFechaHora(core::FechaServidor()) + QStringLiteral(", ") +
             textoSql(core::sesion().gUsuarioSesion) + QStringLiteral(", 'EMPAQUE', ") +
             textoSql(core::gSistema().NombreEquipo()) + QStringLiteral(", '')"));
    const ado::Errors& errores = core::gDB().gCnn.Errors();
    if (errores.Count() == 0)
        return std::nullopt;
    const ado::Error e = errores.Item(0);
    if (claveRepetida)
        *claveRepetida =
            e.NativeError == ado::kDuplicateKey || e.NativeError == ado::kDuplicateUniqueIndex;
    return e.Description;
}

std::optional<QString> Repositorio::finalizar(qint32 pedido, qint32& cambiadas) const
{
    ejecutar(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = ") +
                 core::literalFechaHora(core::FechaServidor()) +
                 QStringLiteral(" WHERE idpreparacion = ") + numeroSql(pedido),
             &cambiadas);
    return primerError();
}

std::optional<QString> Repositorio::cerrar(qint32 pedido, const QString& codigoCorte,
                                           qint32& cambiadas) const
{
    ejecutar(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE_CAB SET CONTROLADOPOR = ") +
                 textoSql(codigoCorte) + QStringLiteral(", FECHA_FINALIZACION = ") +
                 core::literalFechaHora(core::FechaServidor()) +
                 QStringLiteral(" WHERE IDPREPARACION = ") + numeroSql(pedido),
             &cambiadas);
    return primerError();
}

QString Repositorio::descripcionArticulo(const QString& codigo) const
{
    return lang::Trim(lang::textOf(core::gDB().DatosTabla(QStringLiteral("v_ma_articulos"), codigo,
                                                          QStringLiteral("descripcion"),
                                                          QStringLiteral("idarticulo"))));
}

void Repositorio::contextoSesion() const
{
    ejecutar(confirmacion::sentenciaContextoSesion(core::sesion().gUsuarioSesion));
}

} // namespace estacion
