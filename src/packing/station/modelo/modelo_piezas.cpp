// The station model's pieces: a code identified in the quartering table or in the weight list and
// the carcass stock, refused when it is not found, not yet in stock, taken by another order or of
// another species than the order's, and accepted by the mark that takes it for the order; the
// order's piece list, the mark renewed with an actual weight, and a piece freed.
#include "packing/station/modelo/modelo.h"

#include "core/utilidades/globales.h"

namespace estacion
{
namespace
{

const QString kFaenaNoFinalizada =
    QStringLiteral("LA FAENA AUN NO ESTA FINALIZADA O NO EXISTE, DEBE FINALIZAR EL ROMANEO "
                   "ANTES DE PROCESAR ESTA PIEZA");
const QString kPiezaProcesada = QStringLiteral("ESTA PIEZA FUE PROCESADA ");

// Whether a mark column's text leaves the piece to this order: empty, or this order's.
bool libreOPropia(const QString& marca, qint32 pedido)
{
    const QString m = lang::Trim(marca);
    return m.isEmpty() || lang::igual(m, QString::number(pedido));
}

} // namespace

Resultado Modelo::leerPieza(const CodigoPieza& codigo, Pieza& p)
{
    const Repositorio& repo = repo_;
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
        p.lote = fila->lote;
        p.planilla = fila->planilla;
        p.secuencia = fila->secuencia;
        p.kilos = fila->kilos;
        p.kilosActual = fila->kilos;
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
        p.lote = lang::Trim(fila->lote);
        p.planilla = lang::Trim(fila->planilla);
        p.secuencia = fila->secuencia;
        p.kilos = lang::igual(codigo.letra, QStringLiteral("D")) ? fila->kgd : fila->kgi;
        p.kilosActual = p.kilos;
        p.articulo = fila->categoria;
        // The carcass stock row of this half: without it the weight list is not closed yet.
        const Leido<std::optional<FilaStock>> leido =
            repo.stockDeMedia(p.lote, p.planilla, p.secuencia, p.articulo, p.lado);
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
        if (core::gFunciones().ValorMoneda(stock->kgCuarteo) > lang::Currency())
            p.kilosActual = stock->kgCuarteo;
    }
    const Leido<Articulo> articulo = repo.articulo(p.articulo);
    if (!articulo.leido())
        return Resultado::fallido(*articulo.falla);
    p.rubro = articulo.valor.rubro;
    p.descripcion = articulo.valor.descripcion;
    p.especie = especieDeRubro(p.rubro).value_or(especie_);
    return Resultado::aceptado();
}

Resultado Modelo::identificarPieza(const QString& texto, const QString& pedidoEnPantalla)
{
    if (lang::Trim(texto).isEmpty())
        return Resultado::rechazado(QStringLiteral("debe informar la pieza"), QString());
    // Whatever the code, nothing of an earlier piece stays accepted while this one is read.
    terminarPieza();
    piezaRechazada_ = true;
    if (auto refusal = verificarPedido(Escritura::Marca, pedidoEnPantalla))
        return *refusal;
    const std::optional<CodigoPieza> codigo = leerCodigoPieza(texto);
    if (!codigo)
        return Resultado::rechazado(kPiezaInexistente);
    Pieza p;
    p.tecleado = lang::Trim(texto);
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
    const Marca marca = repo_.marcar(p.codigo.clase, p.idStock, p.pedido,
                                     core::gFunciones().ValorMoneda(p.kilosActual));
    if (marca.falla)
        return Resultado::fallido(*marca.falla, QString(), ui::vbOKOnly);
    if (!marca.tomada)
        return Resultado::rechazado(kPiezaProcesada + marca.duenio);
    // Another station may have marked pieces or packed boxes of the other species into the order
    // since it was read here. Read after this mark is written, so that of two stations marking
    // at once at least one sees the other's piece; a piece taken by this mark is freed again
    // (when that fails too, the order's list shows it from its mark at the next load).
    if (modo_ == Modo::Primario) {
        const Leido<bool> mezcla = repo_.pedidoConOtroRubro(p.pedido, p.rubro);
        if (!mezcla.leido() || mezcla.valor) {
            Resultado r;
            if (!mezcla.leido())
                r = Resultado::fallido(*mezcla.falla, QString(), ui::vbOKOnly);
            if (!p.delPedido)
                if (const core::Salida libre = repo_.liberar(p.codigo.clase, p.idStock, p.pedido);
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
    if (pedido_->lote.isEmpty())
        pedido_->lote = lang::Trim(p.lote);
    if (productos_.isEmpty())
        cargarArticulos();
    return Resultado::aceptado();
}

Resultado Modelo::remarcarPieza(const QString& kilosActual)
{
    if (!pieza_)
        return Resultado::rechazado(QString());
    // The piece's actual weight replaces the one its row holds: a text that is no weight (an
    // empty field included) would write a wrong one.
    const LecturaKilos kilos = leerKilos(kilosActual);
    if (!kilos.esPeso())
        return Resultado::rechazado(kilos.motivo(), kAvisoOperador, ui::vbExclamation);
    if (auto refusal = verificarPedido(Escritura::Marca, QString()))
        return *refusal;
    const Marca marca =
        repo_.marcar(pieza_->codigo.clase, pieza_->idStock, pieza_->pedido, kilos.kilos);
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
    pieza_->kilosActual = lang::textOf(kilos.kilos.toDouble());
    agregarALista(*pieza_);
    return Resultado::aceptado();
}

Resultado Modelo::quitarPieza(ClasePieza clase, qint64 idStock)
{
    if (auto refusal = verificarPedido(Escritura::Marca, QString()))
        return *refusal;
    if (const core::Salida s = repo_.liberar(clase, idStock, pedido_->numero); !s.hecha())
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
    const Leido<QStringList> codigos = repo_.codigosMarcados(pedido_->numero);
    if (!codigos.leido())
        return codigos;
    for (const QString& texto : codigos.valor) {
        const std::optional<CodigoPieza> codigo = leerCodigoPieza(texto);
        if (!codigo) {
            avisos << (lang::Trim(texto).isEmpty() ? QStringLiteral("debe informar la pieza")
                                                   : kPiezaInexistente);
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
            if (const Marca marca = repo_.marcar(p.codigo.clase, p.idStock, p.pedido,
                                                 core::gFunciones().ValorMoneda(p.kilosActual));
                marca.falla)
                fallas_.append(*marca.falla);
        agregarALista(p);
        if (pedido_->lote.isEmpty())
            pedido_->lote = lang::Trim(p.lote);
    }
    return {avisos, std::nullopt};
}

Modelo::EntradaKilos Modelo::enterEnKilos(const QString& texto)
{
    const QString t = lang::Trim(texto);
    if (t.isEmpty()) {
        // The scale asked and not answered yet: the box waits for its weight.
        if (usaBalanza_ && esperandoTrama_)
            return {EntradaKilos::Rechazo, t,
                    Resultado::rechazado(kEsperandoPesada, kAvisoOperador, ui::vbExclamation)};
        return {};
    }
    // The scale's own reading below zero is told as the scale's when the box is confirmed.
    const LecturaKilos kilos = leerKilos(t);
    if (kilos.esPeso() || (usaBalanza_ && kilos.falla == FallaLectura::Negativo))
        return {EntradaKilos::Pesada, t};
    if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); }))
        terminarPieza();
    return {EntradaKilos::Rechazo, t,
            Resultado::rechazado(kilos.motivo(), kAvisoOperador, ui::vbExclamation)};
}

void Modelo::recibirEscaneo()
{
    terminarPesada();
    terminarReescritura();
}

std::optional<Resultado> Modelo::piezaYaAceptada(const QString& codigo) const
{
    const std::optional<CodigoPieza> c = leerCodigoPieza(codigo);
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
    if (auto refusal = verificarPedido(Escritura::Marca, QString()))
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
