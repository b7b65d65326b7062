// The station model's edit mode: the loaded order's boxes as they were read at its load, the
// corrections its operator makes to their cells and the boxes removed from the grid, held as
// values; and "Confirmar Modificacion", which writes only those, each checked against the box as
// it was read.
#include "packing/station/modelo/modelo.h"

#include "packing/station/modelo/repositorio.h"

namespace estacion
{
namespace
{

const QString kAvisoEdicion = QStringLiteral("Aviso");

std::optional<lang::Currency> kilosLeidos(const Caja& c)
{
    if (lang::isNull(c.kg))
        return std::nullopt;
    return lang::Currency::fromDouble(c.kg.toDouble());
}

std::optional<qint32> piezasLeidas(const Caja& c)
{
    if (lang::isNull(c.bultos))
        return std::nullopt;
    return lang::CLng(lang::Val(lang::textOf(c.bultos)));
}

QString observacionesLeidas(const Caja& c)
{
    return textoEnGrilla(c.observaciones);
}

// A count of pieces typed into the grid, as its reader read it; a box holds no pieces below zero,
// so a correction may not make one.
std::optional<Resultado> rechazoDePiezas(const LecturaPiezas& leidas)
{
    if (!leidas.esCantidad())
        return Resultado::rechazado(leidas.motivo(), kAvisoEdicion, ui::vbExclamation);
    if (leidas.piezas < 0)
        return Resultado::rechazado(kPiezasNegativas + leidas.texto, kAvisoEdicion,
                                    ui::vbExclamation);
    return std::nullopt;
}

} // namespace

bool Modelo::corregida(const CajaEditada& e)
{
    return e.quitada || e.kilos != kilosLeidos(e.leida) || e.piezas != piezasLeidas(e.leida) ||
           e.observaciones != observacionesLeidas(e.leida);
}

Caja Modelo::mostrada(const CajaEditada& e)
{
    Caja c = e.leida;
    if (e.kilos != kilosLeidos(c))
        c.kg = e.kilos ? QVariant(e.kilos->toDouble()) : QVariant();
    if (e.piezas != piezasLeidas(c))
        c.bultos = e.piezas ? QVariant(*e.piezas) : QVariant();
    if (e.observaciones != observacionesLeidas(c))
        c.observaciones = e.observaciones.isEmpty() ? QVariant() : QVariant(e.observaciones);
    return c;
}

Modelo::CajaEditada* Modelo::editada(qint32 id)
{
    const auto i = indiceEdicion_.constFind(id);
    return i == indiceEdicion_.cend() ? nullptr : &edicion_[*i];
}

const Modelo::CajaEditada* Modelo::editada(qint32 id) const
{
    const auto i = indiceEdicion_.constFind(id);
    return i == indiceEdicion_.cend() ? nullptr : &edicion_[*i];
}

void Modelo::empezarEdicion()
{
    edicion_.clear();
    indiceEdicion_.clear();
    if (!edita() || !pedido_)
        return;
    // The boxes the grid shows: those with an article.
    for (const Caja& c : std::as_const(cajas_)) {
        if (c.articulo.isEmpty())
            continue;
        indiceEdicion_.insert(c.id, edicion_.size());
        edicion_.append({c, kilosLeidos(c), piezasLeidas(c), observacionesLeidas(c), false});
    }
}

void Modelo::editadaLeidaOtraVez(qint32 id)
{
    CajaEditada* e = editada(id);
    if (!e)
        return;
    const Caja* ahora = caja(id);
    if (!ahora) {
        const qsizetype lugar = indiceEdicion_.take(id);
        edicion_.removeAt(lugar);
        for (qsizetype& i : indiceEdicion_)
            if (i > lugar)
                --i;
        return;
    }
    const Caja antes = e->leida;
    e->leida = *ahora;
    // The weight this station just wrote is the box's; a correction still pending elsewhere stays.
    e->kilos = kilosLeidos(*ahora);
    if (e->piezas == piezasLeidas(antes))
        e->piezas = piezasLeidas(*ahora);
    if (e->observaciones == observacionesLeidas(antes))
        e->observaciones = observacionesLeidas(*ahora);
}

bool Modelo::cajaCorregible(qint32 id) const
{
    const CajaEditada* e = editada(id);
    return e && !e->quitada && lang::Trim(textoEnGrilla(e->leida.idComprobante)).isEmpty();
}

Resultado Modelo::corregirKilos(qint32 id, const LecturaKilos& kilos)
{
    if (!cajaCorregible(id))
        return Resultado::rechazado(QString());
    CajaEditada& e = *editada(id);
    if (kilos.texto == lang::Trim(textoEnGrilla(mostrada(e).kg)))
        return Resultado::aceptado();
    if (!kilos.esPeso())
        return Resultado::rechazado(kilos.motivo(), kAvisoEdicion, ui::vbExclamation);
    e.kilos = kilos.kilos;
    return Resultado::aceptado();
}

Resultado Modelo::corregirPiezas(qint32 id, const LecturaPiezas& piezas)
{
    if (!cajaCorregible(id))
        return Resultado::rechazado(QString());
    CajaEditada& e = *editada(id);
    if (piezas.texto == lang::Trim(textoEnGrilla(mostrada(e).bultos)))
        return Resultado::aceptado();
    if (auto rechazo = rechazoDePiezas(piezas))
        return *rechazo;
    e.piezas = piezas.piezas;
    return Resultado::aceptado();
}

Resultado Modelo::corregirObservaciones(qint32 id, const QString& observaciones)
{
    if (!cajaCorregible(id))
        return Resultado::rechazado(QString());
    // The column holds 255 characters: a longer remark would fail the whole confirmation.
    if (observaciones.size() > 255)
        return Resultado::rechazado(kObservacionesLargas, kAvisoEdicion, ui::vbExclamation);
    editada(id)->observaciones = observaciones;
    return Resultado::aceptado();
}

Resultado Modelo::quitarCaja(qint32 id)
{
    CajaEditada* e = editada(id);
    if (!e || e->quitada)
        return Resultado::rechazado(QString());
    e->quitada = true;
    return Resultado::aceptado();
}

bool Modelo::hayCorrecciones() const
{
    return std::any_of(edicion_.cbegin(), edicion_.cend(), &Modelo::corregida);
}

QList<Caja> Modelo::cajasMostradas() const
{
    if (!edita())
        return cajas_;
    QList<Caja> mostradas;
    mostradas.reserve(edicion_.size());
    for (const CajaEditada& e : edicion_)
        if (!e.quitada)
            mostradas.append(mostrada(e));
    return mostradas;
}

std::optional<Caja> Modelo::cajaMostrada(qint32 id) const
{
    if (!edita()) {
        const Caja* c = caja(id);
        return c ? std::optional<Caja>(*c) : std::nullopt;
    }
    const CajaEditada* e = editada(id);
    return e && !e->quitada ? std::optional<Caja>(mostrada(*e)) : std::nullopt;
}

Resultado Modelo::reescribirPedido(QList<std::pair<qint32, QString>>& reescritas)
{
    reescritas.clear();
    // The day on the screen as the operator confirms: the day whose lots are stamped after the
    // rewrite, which reads the boxes again.
    diaReescrito_ = dia();
    if (!hayCorrecciones())
        return Resultado::rechazado(kSinCorrecciones, kAvisoEdicion);
    if (auto refusal = verificarPedido(Escritura::Reescritura))
        return *refusal;
    // Only what the operator changed, each value against the box as read at the load.
    QList<CorreccionCaja> correcciones;
    for (const CajaEditada& e : std::as_const(edicion_)) {
        if (!corregida(e))
            continue;
        CorreccionCaja c{e.leida, e.quitada, {}, {}, {}};
        if (!e.quitada) {
            if (e.kilos != kilosLeidos(e.leida))
                c.kilos = e.kilos;
            if (e.piezas != piezasLeidas(e.leida))
                c.piezas = e.piezas;
            if (e.observaciones != observacionesLeidas(e.leida))
                c.observaciones = e.observaciones;
            // A box that now weighs or holds something else needs its label again.
            if (c.kilos || c.piezas)
                reescritas.append({e.leida.id, e.leida.articulo});
        }
        correcciones.append(c);
    }
    const Reescritura hecha = repo_->reescribirPedido(pedido_->numero, correcciones);
    if (hecha.falla || hecha.cambiada) {
        reescritas.clear();
        if (hecha.falla)
            return Resultado::fallido(*hecha.falla, kAvisoEdicion, ui::vbCritical);
        const CajaEditada* e = editada(*hecha.cambiada);
        const QString numero = e ? lang::Trim(textoEnGrilla(e->leida.secuencia)) : QString();
        const Leido<bool> existe = repo_->existeCaja(*hecha.cambiada);
        if (!existe.leido())
            return Resultado::fallido(*existe.falla, kAvisoEdicion, ui::vbCritical);
        const QString que =
            existe.valor ? QStringLiteral(" fue modificada") : QStringLiteral(" fue borrada");
        return Resultado::rechazado(
            QStringLiteral("La caja ") +
                (numero.isEmpty() ? QString::number(*hecha.cambiada) : numero) + que +
                QStringLiteral(" por otra estacion despues de cargar la orden: no se grabo "
                               "ninguna correccion. Cargue la orden de nuevo para ver sus cajas "
                               "como estan ahora."),
            kAvisoEdicion, ui::vbExclamation);
    }
    // The boxes as they were written: nothing is read again after the commit.
    for (const CorreccionCaja& c : std::as_const(correcciones)) {
        if (c.borrar) {
            cajas_.removeIf([&](const Caja& caja) { return caja.id == c.leida.id; });
            continue;
        }
        for (Caja& caja : cajas_)
            if (caja.id == c.leida.id)
                caja = mostrada(*editada(caja.id));
    }
    empezarEdicion();
    terminarReescritura();
    cajaMarcada_.reset();
    return Resultado::aceptado(QStringLiteral("Finalizado correctamente!"), kAvisoEdicion);
}

} // namespace estacion
