// The station model's routines beside the operator's steps: the order header made on its own,
// the stock half marked by its slaughter key, the collector's codes marked processed, the label
// run's checks and staging rows, and edit mode's stamp of the day's lots. Each checks the loaded
// order (and, where it marks, that it is open and of the piece's species) before it writes.
#include "packing/station/modelo/modelo.h"

#include "packing/station/modelo/station_pedido.h"

namespace estacion
{
namespace
{

const QString kTituloRutina = QStringLiteral("Aviso");

} // namespace

std::int16_t Modelo::siguienteSecuencia(const QString& textoPedido) const
{
    const std::optional<qint32> numero = numeroPedido(textoPedido);
    return numero ? repo_.siguienteSecuencia(*numero) : std::int16_t(1);
}

bool Modelo::pedidoConPiezasMarcadas(const QString& textoPedido) const
{
    const std::optional<qint32> numero = numeroPedido(textoPedido);
    return numero && repo_.pedidoConPiezasMarcadas(*numero);
}

Resultado Modelo::crearCabecera(const QString& textoPedido)
{
    const std::optional<qint32> numero = numeroPedido(textoPedido);
    if (!numero)
        return Resultado::rechazado(QStringLiteral("El numero de orden de produccion \"") +
                                        lang::Trim(textoPedido) +
                                        QStringLiteral("\" no es valido."),
                                    kTituloRutina);
    if (repo_.cabecera(*numero))
        return Resultado::rechazado(QStringLiteral("La orden de produccion ") +
                                        QString::number(*numero) +
                                        QStringLiteral(" ya tiene cabecera."),
                                    kTituloRutina);
    if (const auto error = repo_.insertarCabecera(*numero))
        return Resultado::rechazado(*error, QString(), ui::vbOKOnly);
    if (pedido_ && pedido_->numero == *numero)
        pedidoFinalizado();
    return Resultado::aceptado();
}

std::optional<Especie> Modelo::especieDeCodigo(const CodigoPieza& codigo) const
{
    QString articulo;
    if (codigo.clase == ClasePieza::Cuarteo) {
        if (const std::optional<FilaCuarteo> fila = repo_.cuarteo(codigo.numero))
            articulo = fila->articulo;
    } else if (const std::optional<FilaRomaneo> fila = repo_.romaneo(codigo.numero)) {
        articulo = fila->categoria;
    }
    if (lang::Trim(articulo).isEmpty())
        return std::nullopt;
    return especieDeRubro(repo_.articulo(articulo).rubro);
}

Resultado Modelo::marcarMediaPorClave(const ClaveMedia& clave)
{
    if (auto refusal = verificarPedido(Escritura::Marca, QString()))
        return *refusal;
    // The half's species is its category's; a half of the other species, or of none known, is
    // not this order's to take.
    const std::optional<Especie> especie =
        especieDeRubro(repo_.articulo(lang::Trim(clave.categoria)).rubro);
    if (!especie)
        return Resultado::rechazado(QStringLiteral("No se conoce la especie de la media de "
                                                   "categoria ") +
                                        lang::Trim(clave.categoria) +
                                        QStringLiteral(": no se marca."),
                                    kTituloRutina);
    if (*especie != especie_)
        return Resultado::rechazado(
            QStringLiteral("La media de categoria ") + lang::Trim(clave.categoria) +
                QStringLiteral(" es de especie ") + nombreEspecie(*especie) +
                QStringLiteral(": la orden de produccion ") + QString::number(pedido_->numero) +
                QStringLiteral(" es de especie ") + nombreEspecie(especie_) +
                QStringLiteral(". No se marca."),
            kTituloRutina);
    if (!repo_.marcarPorClave(clave.pieza, clave.lote, clave.planilla, clave.categoria, clave.lado,
                              clave.secuencia))
        return Resultado::rechazado(QStringLiteral("No se pudo marcar la media de la tropa ") +
                                        lang::Trim(clave.lote) + QStringLiteral("."),
                                    kTituloRutina);
    return Resultado::aceptado();
}

Resultado Modelo::marcarCodigoColector(const QVariant& id, const QString& codigo)
{
    const auto pendiente = [&](const QString& causa) {
        return Resultado::rechazado(QStringLiteral("El codigo ") + lang::Trim(codigo) +
                                        QStringLiteral(" del colector queda pendiente: ") + causa,
                                    kTituloRutina);
    };
    if (auto refusal = verificarPedido(Escritura::Marca, QString()))
        return pendiente(refusal->mensaje);
    // A piece of the other species is left to a station of its species.
    if (const std::optional<CodigoPieza> pieza = leerCodigoPieza(codigo)) {
        const std::optional<Especie> especie = especieDeCodigo(*pieza);
        if (especie && *especie != especie_)
            return pendiente(QStringLiteral("la pieza es de especie ") + nombreEspecie(*especie) +
                             QStringLiteral(" y esta estacion empaca especie ") +
                             nombreEspecie(especie_) + QStringLiteral("."));
    }
    // A code refused for any other reason is marked all the same: it is not offered again.
    repo_.codigoProcesado(id);
    return Resultado::aceptado();
}

std::optional<Resultado> Modelo::verificarCorrida(const CorridaEtiquetas& corrida) const
{
    if (!pedido_)
        return Resultado::rechazado(
            QStringLiteral("No hay una orden de produccion cargada: presione Cargar."),
            kTituloRutina);
    if (pedido_->numero != corrida.pedido)
        return Resultado::rechazado(
            QStringLiteral("La orden de produccion ") + QString::number(corrida.pedido) +
                QStringLiteral(" no esta cargada: presione Cargar para imprimir sus etiquetas."),
            kTituloRutina);
    const std::optional<Especie> especie = especieDeCorte(corrida.codigoCorte);
    if (especie && *especie != especie_)
        return Resultado::rechazado(
            QStringLiteral("La etiqueta ") + lang::Trim(corrida.codigoCorte) +
                QStringLiteral(" es de especie ") + nombreEspecie(*especie) +
                QStringLiteral(": la orden de produccion ") + QString::number(pedido_->numero) +
                QStringLiteral(" es de especie ") + nombreEspecie(especie_) + QStringLiteral("."),
            kTituloRutina);
    return std::nullopt;
}

Resultado Modelo::grabarEtiquetasOrden(const EtiquetasOrden& etiquetas, bool& borradas)
{
    borradas = false;
    CorridaEtiquetas corrida;
    corrida.pedido = etiquetas.pedido;
    if (auto refusal = verificarCorrida(corrida))
        return *refusal;
    const std::optional<QString> error = repo_.grabarEtiquetasOrden(
        etiquetas.pedido, etiquetas.tropa, etiquetas.nombre, etiquetas.fecha, etiquetas.alvacio,
        etiquetas.congelado, etiquetas.total, borradas);
    if (error)
        return Resultado::rechazado(*error, QString(), ui::vbOKOnly);
    return Resultado::aceptado();
}

Resultado Modelo::finalizarLotesDelDia(const std::optional<QDate>& dia)
{
    if (!edita())
        return Resultado::rechazado(
            QStringLiteral("Solo la edicion de empaque finaliza los lotes del dia."),
            kTituloRutina);
    // Edit mode corrects finished orders too: only an order loaded is asked for, and the
    // order's state is not read again.
    if (!pedido_)
        return Resultado::rechazado(
            QStringLiteral("No hay una orden de produccion cargada: presione Cargar."),
            kTituloRutina);
    if (!dia || !dia->isValid())
        return Resultado::rechazado(
            QStringLiteral("La fecha de produccion no es valida: no se finalizan los lotes."),
            kTituloRutina);
    if (const auto error = repo_.finalizarLotesDelDia(*dia))
        return Resultado::rechazado(*error, kTituloRutina, ui::vbCritical);
    return Resultado::aceptado();
}

} // namespace estacion
