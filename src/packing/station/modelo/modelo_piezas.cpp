// The station model's pieces: a code identified in the quartering table or in the weight list and
// the carcass stock, refused when it is not found, not yet in stock, taken by another order or of
// another species than the order's, and accepted by the mark that takes it for the order; the
// order's piece list, the mark renewed with an actual weight, and a piece freed.
#include "packing/station/modelo/modelo.h"

#include "packing/station/modelo/repositorio.h"

#include "core/utilidades/globales.h"

namespace estacion
{
namespace
{

const QString kFaenaNoFinalizada =
    QStringLiteral("LA FAENA AUN NO ESTA FINALIZADA O NO EXISTE, DEBE FINALIZAR EL ROMANEO "
                   "ANTES DE PROCESAR ESTA PIEZA");
const QString kPiezaProcesada = QStringLiteral("ESTA PIEZA FUE PROCESADA ");

// A lot, sheet or weight column as read: its number (an empty column reads 0).
qint64 entero(const QString& texto)
{
    return qint64(lang::Val(texto));
}

lang::Currency kilosLeidos(const QString& texto)
{
    return core::gFunciones().ValorMoneda(texto);
}

// Whether a mark column's text leaves the piece to this order: empty, or this order's.
bool libreOPropia(const QString& marca, qint32 pedido)
{
    const QString m = lang::Trim(marca);
    return m.isEmpty() || lang::igual(m, QString::number(pedido));
}

} // namespace

Resultado Modelo::leerPieza(const CodigoPieza& codigo, Pieza& p)
{
    const Repositorio& repo = *repo_;
    p.codigo = codigo;
    p.pedido = pedido_->numero;
    p.lado = codigo.letra;
    if (codigo.clase == ClasePieza::Cuarteo) {
        const Leido<std::optional<FilaCuarteo>> leida = repo.cuarteo(codigo.numero);
        if (!leida.leido())
            return Resultado::fallido(*leida.falla);
        const std::optional<FilaCuarteo>& fila = leida.valor;
        if (!fila)
            return Resultado::rechazado(kFaenaNoFinalizada);
        p.lote = entero(fila->lote);
        p.planilla = entero(fila->planilla);
        p.secuencia = fila->secuencia;
        p.kilos = kilosLeidos(fila->kilos);
        p.kilosActual = p.kilos;
        p.articulo = fila->articulo;
        p.fechaFaena = lang::Trim(fila->fechaElaboracion);
        // A cut taken by another order is refused as a half is.
        if (!libreOPropia(fila->marca, p.pedido))
            return Resultado::rechazado(kPiezaProcesada + fila->marca);
        p.delPedido = !lang::Trim(fila->marca).isEmpty();
        p.idStock = qint64(lang::Val(fila->id));
    } else {
        const Leido<std::optional<FilaRomaneo>> leida = repo.romaneo(codigo.numero);
        if (!leida.leido())
            return Resultado::fallido(*leida.falla);
        const std::optional<FilaRomaneo>& fila = leida.valor;
        if (!fila)
            return Resultado::rechazado(kPiezaInexistente);
        p.lote = entero(fila->lote);
        p.planilla = entero(fila->planilla);
        p.secuencia = fila->secuencia;
        p.kilos =
            kilosLeidos(lang::igual(codigo.letra, QStringLiteral("D")) ? fila->kgd : fila->kgi);
        p.kilosActual = p.kilos;
        p.articulo = fila->categoria;
        // The carcass stock row of this half: without it the weight list is not closed yet.
        const Leido<std::optional<FilaStock>> leido = repo.stockDeMedia(
            lang::Trim(fila->lote), lang::Trim(fila->planilla), p.secuencia, p.articulo, p.lado);
        if (!leido.leido())
            return Resultado::fallido(*leido.falla);
        const std::optional<FilaStock>& stock = leido.valor;
        if (!stock)
            return Resultado::rechazado(kFaenaNoFinalizada);
        if (!libreOPropia(stock->marca, p.pedido))
            return Resultado::rechazado(kPiezaProcesada + stock->marca);
        p.delPedido = !lang::Trim(stock->marca).isEmpty();
        p.fechaFaena = lang::Trim(stock->fecha);
        p.idStock = qint64(lang::Val(stock->id));
        if (kilosLeidos(stock->kgCuarteo) > lang::Currency())
            p.kilosActual = kilosLeidos(stock->kgCuarteo);
    }
    const Leido<Articulo> articulo = repo.articulo(p.articulo);
    if (!articulo.leido())
        return Resultado::fallido(*articulo.falla);
    p.rubro = articulo.valor.rubro;
    p.descripcion = articulo.valor.descripcion;
    p.especie = especieDeRubro(p.rubro).value_or(especie_);
    return Resultado::aceptado();
}

Resultado Modelo::identificarPieza(const std::optional<CodigoPieza>& codigo,
                                   const std::optional<LecturaPedido>& enPantalla)
{
    // Whatever the code, nothing of an earlier piece stays accepted while this one is read.
    terminarPieza();
    piezaRechazada_ = true;
    if (auto refusal = verificarPedido(Escritura::Marca, enPantalla))
        return *refusal;
    if (!codigo)
        return Resultado::rechazado(kPiezaInexistente);
    Pieza p;
    p.tecleado = codigo->tecleado;
    if (Resultado r = leerPieza(*codigo, p); !r.acepto())
        return r;
    // Only a piece of the order's species is packed into it; a piece whose article tells no
    // species cannot be told apart.
    if (!especieDeRubro(p.rubro))
        return Resultado::rechazado(QStringLiteral("No se conoce la especie de la pieza ") +
                                    codigo->texto() + QStringLiteral(" (articulo ") +
                                    lang::Trim(p.articulo) + QStringLiteral("): no se acepta."));
    if (p.especie != especie_)
        return Resultado::rechazado(QStringLiteral("La pieza ") + codigo->texto() +
                                    QStringLiteral(" es de especie ") + nombreEspecie(p.especie) +
                                    QStringLiteral(": esta estacion empaca especie ") +
                                    nombreEspecie(especie_) + QStringLiteral(". No se acepta."));
    const Marca marca = repo_->marcar(p.codigo.clase, p.idStock, p.pedido, p.kilosActual);
    if (marca.falla)
        return Resultado::fallido(*marca.falla, QString(), ui::vbOKOnly);
    if (!marca.tomada)
        return Resultado::rechazado(kPiezaProcesada + marca.duenio);
    // Another station may have marked pieces or packed boxes of the other species into the order
    // since it was read here. Read after this mark is written, so that of two stations marking
    // at once at least one sees the other's piece; a piece taken by this mark is freed again
    // (when that fails too, the order's list shows it from its mark at the next load).
    if (modo_ == Modo::Primario) {
        const Leido<bool> mezcla = repo_->pedidoConOtroRubro(p.pedido, p.rubro);
        if (!mezcla.leido() || mezcla.valor) {
            Resultado r;
            if (!mezcla.leido())
                r = Resultado::fallido(*mezcla.falla, QString(), ui::vbOKOnly);
            if (!p.delPedido)
                if (const core::Salida libre = repo_->liberar(p.codigo.clase, p.idStock, p.pedido);
                    !libre.hecha())
                    r.pasadas.append(*libre.falla);
            if (!mezcla.leido())
                return r;
            const Especie otra = p.especie == Especie::Bovina ? Especie::Ovina : Especie::Bovina;
            Resultado mezclada = verificarEspecie(otra, QStringLiteral("mas piezas"))
                                     .value_or(Resultado::rechazado(QString()));
            mezclada.pasadas = r.pasadas;
            return mezclada;
        }
    }

    // The piece the next boxes take: any rewrite of an earlier box ends.
    pieza_ = p;
    piezaRechazada_ = false;
    terminarReescritura();
    agregarALista(p);
    if (pedido_->lote == 0)
        pedido_->lote = p.lote;
    if (productos_.isEmpty())
        cargarArticulos();
    return Resultado::aceptado();
}

Resultado Modelo::remarcarPieza(lang::Currency kilosActual)
{
    if (!pieza_)
        return Resultado::rechazado(QString());
    if (auto refusal = verificarPedido(Escritura::Marca))
        return *refusal;
    const Marca marca =
        repo_->marcar(pieza_->codigo.clase, pieza_->idStock, pieza_->pedido, kilosActual);
    if (marca.falla)
        return Resultado::fallido(*marca.falla, QString(), ui::vbOKOnly);
    if (!marca.tomada) {
        // Another order holds it now: it is no piece of this one any more.
        const Pieza perdida = *pieza_;
        piezas_.removeIf([&](const Pieza& p) {
            return p.codigo.clase == perdida.codigo.clase && p.idStock == perdida.idStock;
        });
        terminarPieza();
        piezaRechazada_ = true;
        return Resultado::rechazado(kPiezaProcesada + marca.duenio);
    }
    pieza_->kilosActual = kilosActual;
    agregarALista(*pieza_);
    return Resultado::aceptado();
}

Resultado Modelo::quitarPieza(ClasePieza clase, qint64 idStock)
{
    if (auto refusal = verificarPedido(Escritura::Marca))
        return *refusal;
    if (const core::Salida s = repo_->liberar(clase, idStock, pedido_->numero); !s.hecha())
        return Resultado::fallido(*s.falla, QString(), ui::vbOKOnly);
    // A piece no longer of the order goes from the list and packs no more boxes; one whose mark
    // was gone already goes too.
    piezas_.removeIf(
        [&](const Pieza& p) { return p.codigo.clase == clase && p.idStock == idStock; });
    if (pieza_ && pieza_->codigo.clase == clase && pieza_->idStock == idStock)
        terminarPieza();
    return Resultado::aceptado();
}

Resultado Modelo::releerPiezas()
{
    piezas_.clear();
    if (!pedido_)
        return Resultado::rechazado(QString());
    const Leido<QStringList> avisos = listarPiezas();
    if (!avisos.leido())
        return Resultado::fallido(*avisos.falla);
    Resultado r = Resultado::aceptado(avisos.valor.value(0), kAvisoOperador);
    r.siguientes = avisos.valor.mid(1);
    return r;
}

void Modelo::agregarALista(const Pieza& pieza)
{
    // One entry per piece: its identity within its own table. A listed piece keeps its entry
    // as it was listed; only its actual weight follows the mark.
    for (Pieza& p : piezas_)
        if (p.codigo.clase == pieza.codigo.clase && p.idStock == pieza.idStock) {
            p.kilosActual = pieza.kilosActual;
            return;
        }
    piezas_.append(pieza);
}

Leido<QStringList> Modelo::listarPiezas()
{
    QStringList avisos;
    if (edita())
        return {};
    const Leido<QStringList> codigos = repo_->codigosMarcados(pedido_->numero);
    if (!codigos.leido())
        return codigos;
    for (const QString& texto : codigos.valor) {
        const std::optional<CodigoPieza> codigo = leerCodigoPieza(texto);
        if (!codigo) {
            avisos << (lang::Trim(texto).isEmpty() ? kPiezaSinInformar : kPiezaInexistente);
            continue;
        }
        Pieza p;
        p.tecleado = texto;
        if (Resultado r = leerPieza(*codigo, p); !r.acepto()) {
            if (r.falla)
                return {{}, r.falla};
            avisos << r.mensaje;
            continue;
        }
        // The mark is renewed only where a piece may still be marked: an open order, a piece
        // of its species. One not renewed stays listed by the mark it holds; its failure is
        // told all the same.
        if (!pedido_->finalizado() && especieDeRubro(p.rubro) == especie_)
            if (const Marca marca =
                    repo_->marcar(p.codigo.clase, p.idStock, p.pedido, p.kilosActual);
                marca.falla)
                fallas_.append(*marca.falla);
        agregarALista(p);
        if (pedido_->lote == 0)
            pedido_->lote = p.lote;
    }
    return {avisos, std::nullopt};
}

Modelo::EntradaKilos Modelo::enterEnKilos(const LecturaKilos& kilos)
{
    if (kilos.falla == FallaLectura::Vacio) {
        // The scale asked and not answered yet: the box waits for its weight.
        if (usaBalanza_ && esperandoTrama_)
            return {EntradaKilos::Rechazo,
                    Resultado::rechazado(kEsperandoPesada, kAvisoOperador, ui::vbExclamation)};
        return {};
    }
    // The scale's own reading below zero is told as the scale's when the box is confirmed.
    if (kilos.esPeso() || (usaBalanza_ && kilos.falla == FallaLectura::Negativo))
        return {EntradaKilos::Pesada, {}};
    if (std::any_of(kilos.texto.cbegin(), kilos.texto.cend(), [](QChar c) { return c.isLetter(); }))
        terminarPieza();
    return {EntradaKilos::Rechazo,
            Resultado::rechazado(kilos.motivo(), kAvisoOperador, ui::vbExclamation)};
}

void Modelo::recibirEscaneo()
{
    // The weighing shown belonged to the box before the scan, and KILOS to the operator no more.
    lecturaEnEspera_.reset();
    terminarPesada();
    terminarReescritura();
    mostrarEnKilos(QString());
}

std::optional<Resultado> Modelo::piezaYaAceptada(const std::optional<CodigoPieza>& c) const
{
    if (!c || !pieza_ || reescrituraArmada() || c->texto() != pieza_->codigo.texto())
        return std::nullopt;
    return Resultado::aceptado(QStringLiteral("La pieza ") + c->texto() +
                                   QStringLiteral(" ya esta cargada: pese su caja."),
                               kAvisoOperador);
}

Resultado Modelo::rechazarEscaneo(const QString& codigo)
{
    terminarPieza();
    piezaRechazada_ = true;
    if (auto refusal = verificarPedido(Escritura::Marca))
        return *refusal;
    return Resultado::rechazado(QStringLiteral("No se identifican piezas en esta pantalla: la "
                                               "lectura ") +
                                lang::Trim(codigo) + QStringLiteral(" no se tomo."));
}

void Modelo::terminarPieza()
{
    pieza_.reset();
    piezaRechazada_ = false;
}

} // namespace estacion
