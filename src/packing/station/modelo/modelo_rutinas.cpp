// The station model's routines beside the operator's steps: the order header made on its own,
// the stock half marked by its slaughter key, the collector's codes marked processed, the label
// run's checks and staging rows, and edit mode's stamp of the day's lots. Each checks the loaded
// order (and, where it marks, that it is open and of the piece's species) before it writes.
#include "packing/station/modelo/modelo.h"

#include "packing/station/modelo/station_pedido.h"
#include "packing/station/modelo/station_sql.h"

#include <utility>

namespace estacion
{
namespace
{

const QString kTituloRutina = QStringLiteral("Aviso");

} // namespace

std::int16_t Modelo::siguienteSecuencia(const QString& textoPedido) const
{
    const std::optional<qint32> numero = numeroPedido(textoPedido);
    if (!numero)
        return 1;
    const Leido<std::int16_t> siguiente = repo_.siguienteSecuencia(*numero);
    return siguiente.leido() ? siguiente.valor : anotado(Leido<std::int16_t>{1, siguiente.falla});
}

bool Modelo::pedidoConPiezasMarcadas(const QString& textoPedido) const
{
    const std::optional<qint32> numero = numeroPedido(textoPedido);
    return numero && anotado(repo_.pedidoConPiezasMarcadas(*numero));
}

QString Modelo::codigoDeStock(const QString& idStock) const
{
    return anotado(repo_.codigoDeStock(idStock));
}

std::optional<Caja> Modelo::leerCaja(qint32 id) const
{
    return anotado(repo_.caja(id));
}

void Modelo::enviarContextoSesion() const
{
    if (const core::Salida s = repo_.contextoSesion(); !s.hecha())
        fallas_.append(*s.falla);
}

QString Modelo::claveRomaneo(double idtropa, double idplanilla, double secuencia,
                             const QString& lado) const
{
    return anotado(repo_.claveRomaneo(idtropa, idplanilla, secuencia, lado));
}

std::optional<QVariant> Modelo::detalleIngreso(const QString& lote, double planilla) const
{
    return anotado(repo_.detalleIngreso(lote, planilla));
}

QString Modelo::descripcionArticulo(const QString& codigo) const
{
    return anotado(repo_.descripcionArticulo(codigo));
}

QString Modelo::listaProductosBovinos() const
{
    return anotado(repo_.listaProductosBovinos());
}

QList<std::pair<QVariant, QString>> Modelo::codigosColector() const
{
    return anotado(repo_.codigosColector());
}

QString Modelo::entradaTecleada(const QString& texto) const
{
    // A text whose article cannot be looked up is an entry without one ("*"), written down.
    const Leido<QString> entrada = repo_.entradaTecleada(texto);
    if (entrada.falla)
        pasadas_.append(*entrada.falla);
    return entrada.valor;
}

QString Modelo::textoArticuloEtiqueta(const QString& codigo, bool alvacio, bool congelado) const
{
    // Unread, the label goes without it, written down.
    const Leido<QString> texto = repo_.textoArticuloEtiqueta(codigo, alvacio, congelado);
    if (texto.falla)
        pasadas_.append(*texto.falla);
    return texto.valor;
}

Resultado Modelo::reconectar()
{
    if (const core::Salida s = repo_.reconectar(); !s.hecha())
        return Resultado::fallido(*s.falla);
    return Resultado::aceptado();
}

QList<core::Falla> Modelo::tomarFallas()
{
    return std::exchange(fallas_, {});
}

QList<core::Falla> Modelo::tomarPasadas()
{
    return std::exchange(pasadas_, {});
}

Resultado Modelo::crearCabecera(const QString& textoPedido)
{
    const std::optional<qint32> numero = numeroPedido(textoPedido);
    if (!numero)
        return Resultado::rechazado(QStringLiteral("El numero de orden de produccion \"") +
                                        lang::Trim(textoPedido) +
                                        QStringLiteral("\" no es valido."),
                                    kTituloRutina);
    const Leido<std::optional<Cabecera>> cabecera = repo_.cabecera(*numero);
    if (!cabecera.leido())
        return Resultado::fallido(*cabecera.falla);
    if (cabecera.valor)
        return Resultado::rechazado(QStringLiteral("La orden de produccion ") +
                                        QString::number(*numero) +
                                        QStringLiteral(" ya tiene cabecera."),
                                    kTituloRutina);
    if (const core::Salida s = repo_.insertarCabecera(*numero); !s.hecha())
        return Resultado::fallido(*s.falla, QString(), ui::vbOKOnly);
    if (pedido_ && pedido_->numero == *numero)
        pedidoFinalizado();
    return Resultado::aceptado();
}

Leido<std::optional<Especie>> Modelo::especieDeCodigo(const CodigoPieza& codigo) const
{
    QString articulo;
    if (codigo.clase == ClasePieza::Cuarteo) {
        const Leido<std::optional<FilaCuarteo>> fila = repo_.cuarteo(codigo.numero);
        if (!fila.leido())
            return fallido<std::optional<Especie>>(fila);
        if (fila.valor)
            articulo = fila.valor->articulo;
    } else {
        const Leido<std::optional<FilaRomaneo>> fila = repo_.romaneo(codigo.numero);
        if (!fila.leido())
            return fallido<std::optional<Especie>>(fila);
        if (fila.valor)
            articulo = fila.valor->categoria;
    }
    if (lang::Trim(articulo).isEmpty())
        return {};
    const Leido<Articulo> fila = repo_.articulo(articulo);
    if (!fila.leido())
        return fallido<std::optional<Especie>>(fila);
    return {especieDeRubro(fila.valor.rubro), std::nullopt};
}

Resultado Modelo::marcarMediaPorClave(const ClaveMedia& clave)
{
    if (auto refusal = verificarPedido(Escritura::Marca, QString()))
        return *refusal;
    // The half's species is its category's; a half of the other species, or of none known, is
    // not this order's to take.
    const Leido<Articulo> articulo = repo_.articulo(lang::Trim(clave.categoria));
    if (!articulo.leido())
        return Resultado::fallido(*articulo.falla, kTituloRutina);
    const std::optional<Especie> especie = especieDeRubro(articulo.valor.rubro);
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
    if (const core::Salida s = repo_.marcarPorClave(clave.pieza, clave.lote, clave.planilla,
                                                    clave.categoria, clave.lado, clave.secuencia);
        !s.hecha()) {
        // Refused by the database: told as the half not marked, its cause in the log.
        if (s.falla->desenlace != core::Desenlace::Rechazada)
            return Resultado::fallido(*s.falla, kTituloRutina);
        Resultado r =
            Resultado::rechazado(QStringLiteral("No se pudo marcar la media de la tropa ") +
                                     lang::Trim(clave.lote) + QStringLiteral("."),
                                 kTituloRutina);
        r.pasadas.append(*s.falla);
        return r;
    }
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
        const Leido<std::optional<Especie>> especie = especieDeCodigo(*pieza);
        if (!especie.leido())
            return Resultado::fallido(*especie.falla, kTituloRutina);
        if (especie.valor && *especie.valor != especie_)
            return pendiente(QStringLiteral("la pieza es de especie ") +
                             nombreEspecie(*especie.valor) +
                             QStringLiteral(" y esta estacion empaca especie ") +
                             nombreEspecie(especie_) + QStringLiteral("."));
    }
    // A code refused for any other reason is marked all the same: it is not offered again.
    if (const core::Salida s = repo_.codigoProcesado(id); !s.hecha())
        return Resultado::fallido(*s.falla, kTituloRutina);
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
    if (const core::Salida s = repo_.grabarEtiquetasOrden(
            etiquetas.pedido, etiquetas.tropa, etiquetas.nombre, etiquetas.fecha, etiquetas.alvacio,
            etiquetas.congelado, etiquetas.total, borradas);
        !s.hecha())
        return Resultado::fallido(*s.falla, QString(), ui::vbOKOnly);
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
    if (const core::Salida s = repo_.finalizarLotesDelDia(*dia); !s.hecha())
        return Resultado::fallido(*s.falla, kTituloRutina, ui::vbCritical);
    return Resultado::aceptado();
}

} // namespace estacion
