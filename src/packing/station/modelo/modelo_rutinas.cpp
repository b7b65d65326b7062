// The station model's routines beside the operator's steps: the order header made on its own,
// the stock half marked by its slaughter key and a lot's head count, the collector's codes, the
// label run (its question, the closing, the copies by cut code and the staging rows), the order
// sheet's staging, and edit mode's stamp of the day's lots. Each checks the loaded order (and,
// where it marks, that it is open and of the piece's species) before it writes.
#include "packing/station/modelo/modelo.h"

#include "core/utilidades/globales.h"
#include "packing/station/modelo/mod_tropas.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/modelo/station_sql.h"

#include <utility>

namespace estacion
{
namespace
{

const QString kTituloRutina = QStringLiteral("Aviso");
const QChar kSeparadorEtiqueta = u'\u00a6';

// The parts of a label type's text the run takes.
struct TextoEtiqueta {
    QString nombre;         // its first 100 characters, trimmed
    QString codigoCorte;    // its last 9 characters, trimmed: the cut code the order stores
    QString codigoArticulo; // its last 10 characters, trimmed
    QString codigoEtiqueta; // what follows its first separator, trimmed
};

TextoEtiqueta partesEtiqueta(const QString& texto)
{
    TextoEtiqueta p;
    p.nombre = lang::Trim(texto.left(100));
    p.codigoCorte = lang::Trim(texto.right(9));
    p.codigoArticulo = lang::Trim(texto.right(10));
    const qsizetype separador = texto.indexOf(kSeparadorEtiqueta, 0, Qt::CaseInsensitive);
    p.codigoEtiqueta = lang::Trim(texto.mid(separador + 1));
    return p;
}

// A print (the label run, the order sheet) for an order field that names no order.
std::optional<Resultado> rechazoParaImprimir(const LecturaPedido& pedido)
{
    if (pedido.esPedido())
        return std::nullopt;
    return Resultado::rechazado(QStringLiteral("El numero de orden de produccion no es valido: ") +
                                    pedido.texto,
                                QStringLiteral("ATENCION"), ui::vbExclamation);
}

// The text shown of a label type in the run's question: its first 90 characters.
QString nombreMostrado(const QString& tipo)
{
    return tipo.left(90);
}

// Quotes inside a formula's text doubled, so that it stays one text.
QString entreComillas(QString texto)
{
    return QLatin1Char('\'') + texto.replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

std::int16_t Modelo::siguienteSecuencia(qint32 pedido) const
{
    const Leido<std::int16_t> siguiente = repo_->siguienteSecuencia(pedido);
    return siguiente.leido() ? siguiente.valor : anotado(Leido<std::int16_t>{1, siguiente.falla});
}

bool Modelo::pedidoConPiezasMarcadas(qint32 pedido) const
{
    return anotado(repo_->pedidoConPiezasMarcadas(pedido));
}

Resultado Modelo::reconectar()
{
    if (const core::Salida s = repo_->reconectar(); !s.hecha())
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

Resultado Modelo::crearCabecera(qint32 numero)
{
    const Leido<std::optional<Cabecera>> cabecera = repo_->cabecera(numero);
    if (!cabecera.leido())
        return Resultado::fallido(*cabecera.falla);
    if (cabecera.valor)
        return Resultado::rechazado(QStringLiteral("La orden de produccion ") +
                                        QString::number(numero) +
                                        QStringLiteral(" ya tiene cabecera."),
                                    kTituloRutina);
    if (const core::Salida s = repo_->insertarCabecera(numero); !s.hecha())
        return Resultado::fallido(*s.falla, QString(), ui::vbOKOnly);
    if (pedido_ && pedido_->numero == numero)
        pedidoFinalizado();
    return Resultado::aceptado();
}

Leido<std::optional<Especie>> Modelo::especieDeCodigo(const CodigoPieza& codigo) const
{
    QString articulo;
    if (codigo.clase == ClasePieza::Cuarteo) {
        const Leido<std::optional<FilaCuarteo>> fila = repo_->cuarteo(codigo.numero);
        if (!fila.leido())
            return fallido<std::optional<Especie>>(fila);
        if (fila.valor)
            articulo = fila.valor->articulo;
    } else {
        const Leido<std::optional<FilaRomaneo>> fila = repo_->romaneo(codigo.numero);
        if (!fila.leido())
            return fallido<std::optional<Especie>>(fila);
        if (fila.valor)
            articulo = fila.valor->categoria;
    }
    if (lang::Trim(articulo).isEmpty())
        return {};
    const Leido<Articulo> fila = repo_->articulo(articulo);
    if (!fila.leido())
        return fallido<std::optional<Especie>>(fila);
    return {especieDeRubro(fila.valor.rubro), std::nullopt};
}

Resultado Modelo::marcarMediaDeLaPieza()
{
    // The half the detail shows: the accepted piece, whose species identificarPieza checked.
    if (!pieza_)
        return Resultado::rechazado(kSinPieza, kTituloRutina);
    if (auto refusal = verificarPedido(Escritura::Marca))
        return *refusal;
    const Pieza& p = *pieza_;
    if (const core::Salida s =
            repo_->marcarPorClave(p.tecleado, QString::number(p.lote), QString::number(p.planilla),
                                  p.articulo, p.lado, p.secuencia);
        !s.hecha()) {
        // Refused by the database: told as the half not marked, its cause in the log.
        if (s.falla->desenlace != core::Desenlace::Rechazada)
            return Resultado::fallido(*s.falla, kTituloRutina);
        Resultado r =
            Resultado::rechazado(QStringLiteral("No se pudo marcar la media de la tropa ") +
                                     QString::number(p.lote) + QStringLiteral("."),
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
    if (auto refusal = verificarPedido(Escritura::Marca))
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
    if (const core::Salida s = repo_->codigoProcesado(id); !s.hecha())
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
    if (const core::Salida s = repo_->grabarEtiquetasOrden(
            etiquetas.pedido, etiquetas.tropa, etiquetas.nombre, etiquetas.fecha, etiquetas.alvacio,
            etiquetas.congelado, QString::number(etiquetas.piezas), borradas);
        !s.hecha())
        return Resultado::fallido(*s.falla, QString(), ui::vbOKOnly);
    return Resultado::aceptado();
}

Resultado Modelo::finalizarLotesDelDia()
{
    const std::optional<QDate> dia =
        diaReescrito_ ? *std::exchange(diaReescrito_, std::nullopt) : this->dia();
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
    if (const core::Salida s = repo_->finalizarLotesDelDia(*dia); !s.hecha())
        return Resultado::fallido(*s.falla, kTituloRutina, ui::vbCritical);
    return Resultado::aceptado();
}

std::optional<CodigoPieza> Modelo::codigoDeMedia(qint64 lote, double planilla, qint64 secuencia,
                                                 const QString& lado) const
{
    return leerCodigoPieza(
        anotado(repo_->claveRomaneo(double(lote), planilla, double(secuencia), lang::Trim(lado))));
}

Modelo::Cabezas Modelo::cabezasDeLote(qint64 lote, double planilla, const QString& categoria) const
{
    const std::optional<QVariant> detalle =
        anotado(repo_->detalleIngreso(QString::number(lote), planilla));
    if (!detalle)
        return {};
    if (lang::isNull(*detalle))
        return {0, Cabezas::Nulo};
    const QString buscada = lang::Trim(categoria);
    lang::Currency total;
    for (const QString& linea : lang::textOf(*detalle).split(QStringLiteral("\r\n"))) {
        if (lang::Trim(linea).isEmpty())
            continue;
        const QStringList campos = linea.split(u',');
        if (!buscada.isEmpty()) {
            if (campos.size() < 2)
                return {0, Cabezas::CampoFaltante};
            if (lang::Trim(campos[1]).compare(buscada, Qt::CaseInsensitive) != 0)
                continue;
        }
        if (campos.size() < 4)
            return {0, Cabezas::CampoFaltante};
        total = total + core::gFunciones().ValorMoneda(campos[3]);
    }
    return {lang::CInt(total.toDouble()), Cabezas::Leido};
}

void Modelo::tratarColector(const std::function<void(const QString& codigo)>& cargar)
{
    // Read whole before the first is treated; unread, they stay pending for the next run (the
    // failure told by tomarFallas).
    const QList<std::pair<QVariant, QString>> codigos = anotado(repo_->codigosColector());
    for (const auto& [id, codigo] : codigos) {
        cargar(lang::Trim(codigo));
        // Marked whatever the piece field's validation gave, unless no order could take it or it
        // is a piece of the other species: its message told why, and the row stays pending for an
        // open order or a station of that species. A failed update leaves it for the next run,
        // its failure told once the run is over.
        if (const Resultado r = marcarCodigoColector(id, codigo); r.falla)
            fallas_.append(*r.falla);
    }
}

Resultado Modelo::prepararPlanilla(const LecturaPedido& pedido)
{
    if (!dia())
        return Resultado::rechazado(QStringLiteral("debe seleccionar la FECHA"), QString(),
                                    ui::vbOKOnly);
    if (auto refusal = rechazoParaImprimir(pedido))
        return *refusal;
    const std::optional<core::Falla> falla =
        modTropas::GenerarTropaAux(*pedido.numero, secundario());
    if (!falla)
        return Resultado::aceptado();
    return Resultado::fallido(*falla, QStringLiteral("Error"), ui::vbCritical);
}

Resultado Modelo::preguntarEtiquetas(const SolicitudEtiquetas& solicitud)
{
    const QString nombre = nombreMostrado(solicitud.tipo);
    if (lang::Trim(nombre).isEmpty())
        return Resultado::rechazado(QStringLiteral("DEBE ELEGIR EL TIPO DE ETIQUETA"), QString(),
                                    ui::vbOKOnly);
    if (auto refusal = rechazoParaImprimir(solicitud.pedido))
        return *refusal;
    // A run that would be refused is told before the operator is asked to confirm it.
    CorridaEtiquetas prevista;
    prevista.pedido = *solicitud.pedido.numero;
    prevista.codigoCorte = partesEtiqueta(solicitud.tipo).codigoCorte;
    if (auto refusal = verificarCorridaEtiquetas(prevista))
        return *refusal;
    // The database decides whether the order is still open; unread, it is taken as open and the
    // question carries the reminder that the run closes it.
    const bool finalizado = !lang::isNull(finalizacionDe(prevista.pedido));
    QString pregunta = QStringLiteral(" Se imprimiran las etiquetas para ") +
                       QString::number(solicitud.piezas) + QStringLiteral(" piezas/animales \n") +
                       nombre + QStringLiteral("\n");
    if (!finalizado)
        pregunta +=
            QStringLiteral("Recuerde que al imprimir las etiquetas se cierra la produccion\n");
    pregunta += QStringLiteral("-CONFIRMA ? ");
    const QString titulo = QStringLiteral("ATENCION");
    // A run that closes the order has No as its default answer.
    return finalizado ? Resultado::pregunta(pregunta, titulo)
                      : Resultado::preguntaQueBorra(pregunta, titulo);
}

Resultado Modelo::imprimirEtiquetas(const SolicitudEtiquetas& solicitud,
                                    ImpresionEtiquetas& impresion)
{
    impresion = {};
    // The day on the screen as the operator asks for the run: the run closes the order and may
    // end a rewrite that showed a chosen box's day.
    const std::optional<QDate> diaMostrado = dia();
    if (lang::Trim(nombreMostrado(solicitud.tipo)).isEmpty())
        return Resultado::rechazado(QStringLiteral("DEBE ELEGIR EL TIPO DE ETIQUETA"), QString(),
                                    ui::vbOKOnly);
    if (auto refusal = rechazoParaImprimir(solicitud.pedido))
        return *refusal;
    const qint32 pedido = *solicitud.pedido.numero;
    // A label type typed into the list is taken as the entry of its article.
    ImpresionEtiquetas& plan = impresion;
    // A text whose article cannot be looked up is an entry without one ("*"), written down.
    plan.tipo = solicitud.tipo.length() < 100 ? pasado(repo_->entradaTecleada(solicitud.tipo))
                                              : solicitud.tipo;
    const TextoEtiqueta etiqueta = partesEtiqueta(plan.tipo);
    plan.codigoCorte = etiqueta.codigoCorte;

    CorridaEtiquetas corrida;
    corrida.pedido = pedido;
    corrida.codigoCorte = etiqueta.codigoCorte;
    corrida.codigoEtiqueta = etiqueta.codigoEtiqueta;
    corrida.congelado = solicitud.congelado;
    corrida.alvacio = solicitud.alvacio;
    // Refused (another order than the loaded one, an order or a label of the other species),
    // nothing is written and nothing prints.
    Resultado r = corridaEtiquetas(corrida);
    if (r.tipo == Resultado::Rechazado)
        return r;
    plan.tropa = pedido_->lote;

    // The copies by the cut code: six cuts of a sheep carcass, one label of its quarters, and a
    // general label for each piece, whose staging rows the report prints.
    if (etiqueta.codigoCorte.compare(QLatin1String("6C"), Qt::CaseInsensitive) == 0) {
        plan.copias = QStringLiteral("6");
    } else if (etiqueta.codigoCorte.compare(QLatin1String("3C"), Qt::CaseInsensitive) == 0) {
        plan.copias = QStringLiteral("1");
    } else {
        plan.copias = QString::number(solicitud.piezas);
        // Unread, the label goes without it, written down.
        const QString articulo = pasado(repo_->textoArticuloEtiqueta(
            etiqueta.codigoArticulo, solicitud.alvacio, solicitud.congelado));
        plan.formula0 = QStringLiteral("NOMBREREP=") + entreComillas(etiqueta.nombre);
        plan.formula1 = QStringLiteral("TITULARCUIT=") + entreComillas(lang::Trim(articulo));
        // The staging rows of an earlier run must go, or its labels would print again: written
        // by their own step.
        plan.etiquetas = EtiquetasOrden{
            pedido,           plan.tropa,        etiqueta.nombre,    diaMostrado.value_or(QDate()),
            solicitud.piezas, solicitud.alvacio, solicitud.congelado};
    }
    plan.imprime = true;
    return r;
}

} // namespace estacion
