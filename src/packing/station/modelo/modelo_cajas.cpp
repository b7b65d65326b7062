// The station model's boxes: the rules every write of a box or a mark passes before anything is
// written (the order loaded and still open where the mode asks it, the piece, the product, the
// weighing and its limits, the chosen box), the one place a box is written, and the corrections
// of a chosen box.
#include "packing/station/modelo/modelo.h"

#include "packing/station/modelo/repositorio.h"

#include "core/utilidades/globales.h"
#include "packing/station/modelo/box_confirmation.h"
#include "packing/station/modelo/scale_weight.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/modelo/station_sql.h"

#include <QHash>

namespace estacion
{

struct Modelo::RevisionCaja {
    QString codigo; // the product as given, trimmed
    std::optional<Resultado> rechazo;
    std::optional<core::Falla> falla;
    Producto producto;
    std::optional<Cabecera> cabecera;
    // The boxes other stations changed since those held were read, read under the box's lock;
    // or, where the database keeps no changes of boxes, the order's boxes read whole there.
    std::optional<CajasCambiadas> cambios;
    std::optional<QList<Caja>> enteras;
    QHash<QString, QString> descripciones; // the article descriptions known after those reads
    QHash<QString, std::optional<Especie>> especies; // articles' species read meanwhile
};

namespace
{

const QString kAviso = QStringLiteral("Aviso");
const QString kCajaNoConcuerda =
    QStringLiteral("La caja no concuerda con su pieza o con su orden de produccion: no se grabo.");

// The box's write read no row back: the message of the confirmation, with why.
const QString kSinIdentidad =
    QStringLiteral("No se pudo obtener el ID \r\nLa base de datos no devolvio la fila de la caja "
                   "grabada: la caja no se grabo.");

lang::Currency kilosDe(const QVariant& kg)
{
    return lang::Currency::fromDouble(kg.toDouble());
}

// The checks of a chosen box's write as its batch takes them: accepted, refused, or the failure
// of a read they made.
Verificacion verificacionDe(const std::optional<Resultado>& rechazo)
{
    Verificacion v;
    if (rechazo && rechazo->falla)
        v.falla = rechazo->falla;
    else if (!rechazo)
        v.descripcion = QString();
    return v;
}

} // namespace

std::optional<Resultado> Modelo::verificarPedido(Escritura escritura,
                                                 const std::optional<LecturaPedido>& enPantalla)
{
    if (auto refusal = verificarCarga(escritura, enPantalla))
        return refusal;
    return verificarAbierto(escritura);
}

std::optional<Resultado> Modelo::verificarCarga(Escritura escritura,
                                                const std::optional<LecturaPedido>& enPantalla)
{
    if (!pedido_)
        return Resultado::rechazado(
            QStringLiteral("No hay una orden de produccion cargada: presione Cargar."), kAviso);
    // The write goes to the order the screen shows, and that is the loaded one.
    if (enPantalla && enPantalla->numero != pedido_->numero)
        return Resultado::rechazado(
            QStringLiteral("La orden de produccion ") + enPantalla->texto +
                QStringLiteral(" no esta cargada: presione Cargar para trabajar en ella."),
            kAviso);
    if (escritura == Escritura::Alta && edita())
        return Resultado::rechazado(QStringLiteral("En la edicion de empaque no se agregan cajas."),
                                    kAviso);
    return std::nullopt;
}

namespace
{
// What each kind of write is refused as ("no admite …").
const QString& queAdmite(int escritura)
{
    static const QString kQue[] = {
        QStringLiteral("mas cajas"), QStringLiteral("cambios en sus cajas"),
        QStringLiteral("cambios en sus cajas"), QStringLiteral("mas piezas")};
    return kQue[escritura];
}
} // namespace

std::optional<Resultado> Modelo::verificarAbierto(Escritura escritura)
{
    // A finished order, here or at another station, takes no more pieces; in primary packing no
    // box of it changes either. Secondary packing packs the outer boxes of finished orders, and
    // edit mode corrects them.
    if (escritura == Escritura::Marca || modo_ == Modo::Primario)
        if (const std::optional<core::Falla> falla = leerEstadoPedido())
            return Resultado::fallido(*falla);
    if (auto refusal = verificarNoFinalizado(
            escritura, Cabecera{pedido_->finalizacion, pedido_->controladoPor}))
        return refusal;
    return verificarEspecie(queAdmite(int(escritura)));
}

std::optional<Resultado>
Modelo::verificarNoFinalizado(Escritura escritura, const std::optional<Cabecera>& cabecera) const
{
    const bool exigeAbierto = escritura == Escritura::Marca || modo_ == Modo::Primario;
    if (exigeAbierto && cabecera && !lang::isNull(cabecera->finalizacion))
        return Resultado::rechazado(QStringLiteral("La orden de produccion ") +
                                        QString::number(pedido_->numero) +
                                        QStringLiteral(" esta finalizada: no admite ") +
                                        queAdmite(int(escritura)) + QStringLiteral("."),
                                    kAviso);
    return std::nullopt;
}

Resultado Modelo::pesadaCerrada()
{
    if (auto refusal =
            verificarPedido(reescrituraArmada() ? Escritura::Reescritura : Escritura::Alta))
        return *refusal;
    return Resultado::rechazado(kSinPieza, kAviso);
}

Leido<std::optional<Especie>>
Modelo::especieLeidaDelContenido(QHash<QString, std::optional<Especie>>* leidas) const
{
    for (const Pieza& p : piezas_)
        if (const std::optional<Especie> e = especieDeRubro(p.rubro))
            return {e, std::nullopt};
    for (const Caja& c : cajas_)
        if (!c.articulo.isEmpty()) {
            const Leido<std::optional<Especie>> e = especieDeArticulo(c.articulo, leidas);
            if (!e.leido() || e.valor)
                return e;
        }
    return {};
}

std::optional<Especie> Modelo::especieDelContenido() const
{
    return anotado(especieLeidaDelContenido());
}

std::optional<Resultado> Modelo::verificarEspecie(const QString& que) const
{
    // Only primary packing chooses its species; the other modes take the order's.
    if (!pedido_ || modo_ != Modo::Primario)
        return std::nullopt;
    const Leido<std::optional<Especie>> contenido = especieLeidaDelContenido();
    if (!contenido.leido())
        return Resultado::fallido(*contenido.falla);
    return verificarEspecie(contenido.valor, que);
}

std::optional<Resultado> Modelo::verificarEspecie(std::optional<Especie> contenido,
                                                  const QString& que) const
{
    if (!pedido_ || modo_ != Modo::Primario)
        return std::nullopt;
    if (!contenido || *contenido == especie_)
        return std::nullopt;
    return Resultado::rechazado(
        QStringLiteral("La orden de produccion ") + QString::number(pedido_->numero) +
            QStringLiteral(" es de especie ") + nombreEspecie(*contenido) +
            QStringLiteral(" y esta estacion empaca especie ") + nombreEspecie(especie_) +
            QStringLiteral(": no admite ") + que + QStringLiteral("."),
        kAviso, ui::vbExclamation);
}

Leido<std::optional<Especie>>
Modelo::especieDeArticulo(const QString& articulo,
                          QHash<QString, std::optional<Especie>>* leidas) const
{
    const QString codigo = lang::Trim(articulo);
    const auto conocida = especiesDeArticulos_.constFind(codigo);
    if (conocida != especiesDeArticulos_.cend())
        return {*conocida, std::nullopt};
    if (leidas)
        if (const auto leida = leidas->constFind(codigo); leida != leidas->cend())
            return {*leida, std::nullopt};
    const Leido<Articulo> fila = repo_->articulo(codigo);
    if (!fila.leido())
        return fallido<std::optional<Especie>>(fila);
    const std::optional<Especie> e = especieDeRubro(fila.valor.rubro);
    if (leidas)
        leidas->insert(codigo, e);
    else
        especiesDeArticulos_.insert(codigo, e);
    return {e, std::nullopt};
}

Leido<std::optional<Especie>>
Modelo::especieAjena(const QList<Caja>& cajas, QHash<QString, std::optional<Especie>>& leidas) const
{
    for (const Caja& c : cajas)
        if (!c.articulo.isEmpty()) {
            const Leido<std::optional<Especie>> e = especieDeArticulo(c.articulo, &leidas);
            if (!e.leido() || (e.valor && *e.valor != especie_))
                return e;
        }
    return {};
}

// With the scale in use, the weighing is the answer to the last request, read while the scale
// is there; anything else is refused with the reason the operator can act on.
std::optional<Resultado> Modelo::verificarPesada(lang::Currency& kilos) const
{
    const auto rechazo = [](const QString& texto) {
        return Resultado::rechazado(texto, kAviso, ui::vbExclamation);
    };
    // What was typed last is no weight: that is why there is none.
    if (kilosRechazados_)
        return rechazo(*kilosRechazados_);
    if (usaBalanza_) {
        if (balanzaPerdida_)
            return rechazo(packing::textoSinPeso(platform::serial::WeighingFailure::ScaleLost));
        if (esperandoTrama_)
            return rechazo(kEsperandoPesada);
        if (!pesada_ && falloPesada_)
            return rechazo(packing::textoSinPeso(*falloPesada_));
    }
    const bool vigente = pesada_ && (pesada_->origen == Pesada::Tecleada
                                         ? !usaBalanza_
                                         : usaBalanza_ && pesada_->pedido == pedidosDePeso_);
    if (!vigente)
        return rechazo(kSinPesada);
    kilos = pesada_->kilos;
    if (kilos < lang::Currency())
        return rechazo(pesada_->origen == Pesada::Balanza
                           ? kBalanzaNegativa
                           : kKilosNegativos + lang::textOf(kilos.toDouble()));
    const QStringList fuera = confirmacion::mensajesLimites(kilos, pesoMinimo_, pesoMaximo_);
    if (fuera.isEmpty())
        return std::nullopt;
    Resultado r = Resultado::rechazado(fuera.first(), kAviso, ui::vbCritical);
    r.siguientes = fuera.mid(1);
    return r;
}

std::optional<Resultado> Modelo::verificarProductoDeCaja(const QString& producto, Producto* leido,
                                                         const QString* tipoDesposte,
                                                         const Producto* yaLeido) const
{
    Resultado r = verificarProducto(producto, leido, tipoDesposte, yaLeido);
    if (r.acepto())
        return std::nullopt;
    r.titulo = kAviso;
    return r;
}

std::optional<Resultado> Modelo::verificarConocido(Escritura escritura)
{
    if (auto refusal = verificarCarga(escritura, std::nullopt))
        return refusal;
    if (auto refusal = verificarNoFinalizado(
            escritura, Cabecera{pedido_->finalizacion, pedido_->controladoPor}))
        return refusal;
    return verificarEspecie(queAdmite(int(escritura)));
}

std::optional<Resultado> Modelo::verificarEnLote(Escritura escritura, const LeidoEnLote& leido,
                                                 const QString* producto) const
{
    // As verificarAbierto and the product's check, on the header and the product as read.
    if (auto refusal = verificarNoFinalizado(escritura, leido.cabecera))
        return refusal;
    if (auto refusal = verificarEspecie(queAdmite(int(escritura))))
        return refusal;
    if (producto)
        return verificarProductoDeCaja(*producto, nullptr, &leido.tipoDesposte,
                                       leido.productoVigente() ? &leido.producto : nullptr);
    return std::nullopt;
}

void Modelo::tomarEscritoEnLote(const LeidoEnLote* leido, const Escrito& escrito,
                                QList<core::Falla>& pasadas)
{
    // Primary packing's checks read the order's header, as leerEstadoPedido does.
    if (leido && pedido_ && modo_ == Modo::Primario) {
        pedido_->conCabecera = leido->cabecera.has_value();
        pedido_->finalizacion = leido->cabecera ? leido->cabecera->finalizacion : QVariant();
    }
    if (!escrito.escrito())
        return;
    if (!escrito.cambios) {
        ponerCajasAlDia(pasadas);
        return;
    }
    descripciones_ = escrito.descripciones;
    aplicarCambios(*escrito.cambios);
    versionCajas_ = repo_->versionDatos();
    if (cajaElegida_ && !caja(*cajaElegida_))
        terminarReescritura();
}

const Caja* Modelo::caja(qint32 id) const
{
    // From the last: a box just written or chosen is most often among the last ones.
    for (auto c = cajas_.crbegin(); c != cajas_.crend(); ++c)
        if (c->id == id)
            return &*c;
    return nullptr;
}

void Modelo::leerCajas()
{
    terminarReescritura();
    pesoValido_ = false;
    // Boxes that cannot be read leave those held as they were.
    if (const std::optional<core::Falla> falla = leerCajasDelPedido())
        fallas_.append(*falla);
    fechaDeCajas();
    empezarEdicion();
    // The grid shows them anew, none highlighted, and KILOS waits for the next weighing.
    cajaMarcada_.reset();
    mostrarEnKilos(QString());
}

std::optional<core::Falla> Modelo::leerCajasDelPedido()
{
    if (!pedido_) {
        cajas_.clear();
        cajasCambiadas_.clear();
        cajasPorVerificar_.clear();
        cajasReleidas_ = false;
        cambioCajas_.reset();
        versionCajas_.reset();
        return std::nullopt;
    }
    // The change number first: a change made between the two reads is then read again with
    // the next changes, which gives the same box.
    // The boxes read into a list sized once by the count read with the change number.
    qsizetype cuantas = 0;
    const Leido<std::optional<qint64>> cambio = repo_->ultimoCambio(pedido_->numero, &cuantas);
    if (!cambio.leido())
        return cambio.falla;
    Leido<QList<Caja>> leidas = repo_->cajas(pedido_->numero, {}, cuantas);
    if (!leidas.leido())
        return leidas.falla;
    cajasCambiadas_.clear();
    cajasPorVerificar_.clear();
    cajasReleidas_ = false;
    cambioCajas_ = cambio.valor;
    cajas_ = std::move(leidas.valor);
    // The version after the reads is the one they saw.
    versionCajas_ = repo_->versionDatos();
    idMayor_ = 0;
    descripciones_.clear();
    const Caja* anterior = nullptr;
    for (const Caja& c : std::as_const(cajas_)) {
        idMayor_ = std::max(idMayor_, c.id);
        // Boxes mostly follow one another by product: its description is kept once.
        if (!c.descripcion.isEmpty() && (!anterior || c.articulo != anterior->articulo ||
                                         c.descripcion != anterior->descripcion))
            descripciones_.insert(c.articulo, c.descripcion);
        anterior = &c;
    }
    return std::nullopt;
}

void Modelo::ponerCajasAlDia(QList<core::Falla>& pasadas, bool aunSinVersion)
{
    if (!pedido_)
        return;
    const std::optional<quint64> version = repo_->versionDatos();
    if (!aunSinVersion && version && version == versionCajas_)
        return;
    // A read that fails leaves the boxes as they were, to be read at the next step; its failure
    // is written down.
    if (cambioCajas_) {
        const Leido<CajasCambiadas> cambios =
            repo_->cajasCambiadas(pedido_->numero, *cambioCajas_, descripciones_);
        if (cambios.leido()) {
            aplicarCambios(cambios.valor);
            versionCajas_ = repo_->versionDatos();
        } else {
            pasadas.append(enRutina(*cambios.falla, QStringLiteral("ponerCajasAlDia")));
        }
    } else if (const std::optional<core::Falla> falla = leerCajasDelPedido()) {
        pasadas.append(enRutina(*falla, QStringLiteral("ponerCajasAlDia")));
    } else {
        cajasReleidas_ = true;
    }
    if (cajaElegida_ && !caja(*cajaElegida_))
        terminarReescritura();
}

void Modelo::aplicarCambios(const CajasCambiadas& cambios)
{
    for (const auto& [id, leida] : cambios.cajas) {
        cajasCambiadas_.append(id);
        // A box above every one held is new to this station: no look among them.
        const qsizetype lugar = [&, id = id]() -> qsizetype {
            if (id > idMayor_)
                return -1;
            for (qsizetype i = cajas_.size() - 1; i >= 0; --i)
                if (cajas_[i].id == id)
                    return i;
            return -1;
        }();
        if (!leida) {
            if (lugar >= 0)
                cajas_.removeAt(lugar);
            continue;
        }
        cajasPorVerificar_.append(*leida);
        if (lugar >= 0) {
            cajas_[lugar] = *leida;
        } else {
            // In the order's order, by box number: another station's boxes come as they
            // changed last, not as they were numbered.
            const qint64 numero = leida->secuencia.toLongLong();
            qsizetype antes = cajas_.size();
            while (antes > 0 && cajas_[antes - 1].secuencia.toLongLong() > numero)
                --antes;
            cajas_.insert(antes, *leida);
            idMayor_ = std::max(idMayor_, id);
        }
    }
    if (cambioCajas_)
        cambioCajas_ = std::max(*cambioCajas_, cambios.hasta);
}

void Modelo::fechaDeCajas()
{
    if (cajas_.isEmpty())
        return;
    // A value that is no date leaves the day unknown.
    dia_ = diaDe(cajas_.constLast().fechaElaboracion);
}

bool Modelo::agregarCaja(qint32 id)
{
    // KILOS waits for the next weighing, whether the box is taken or not.
    mostrarEnKilos(QString());
    if (!pedido_ || !pesoValido_)
        return false;
    const std::optional<Caja> leida = anotado(repo_->caja(id));
    if (!leida)
        return false;
    if (!caja(id)) {
        cajas_.append(*leida);
        idMayor_ = std::max(idMayor_, id);
    }
    marcarCaja(*leida);
    return true;
}

Resultado Modelo::elegirCaja(qint32 id)
{
    // The box chosen as the database holds it now: what other stations wrote or deleted since
    // the boxes were last read is read first.
    // (The embedded engine tells another connection's commit only once a transaction of this
    // one begins: the changes are asked for whatever the data version says.)
    if (!edita()) {
        QList<core::Falla> pasadas;
        ponerCajasAlDia(pasadas, true);
        fallas_.append(pasadas);
    }
    if (!caja(id)) {
        soltarCaja();
        return Resultado::rechazado(QString());
    }
    cajaElegida_ = id;
    // A weighing made before the click is not this box's: its rewrite waits for a new one (the
    // kilos typed, with the scale off, are given at the confirmation).
    terminarPesada();
    // The weighing's fields show the box as the grid does (its product the "Articulo" cell up to
    // its first "-"); the operator's entries come back when the rewrite ends.
    const std::optional<Caja> mostrada = cajaMostrada(id);
    const Caja c = mostrada ? *mostrada : *caja(id);
    if (!entradasAntes_)
        entradasAntes_ = entradas_;
    const QString articulo = articuloEnGrilla(c);
    const int guion = articulo.indexOf(u'-');
    entradas_.producto = guion < 0 ? articulo : articulo.left(guion);
    entradas_.piezas = leerPiezas(textoEnGrilla(c.bultos));
    marcarCaja(c);
    mostrarEnKilos(textoEnGrilla(c.kg));
    return Resultado::aceptado();
}

void Modelo::soltarCaja()
{
    terminarReescritura();
}

std::int16_t Modelo::siguienteSecuencia() const
{
    if (!pedido_)
        return 1;
    const Leido<std::int16_t> siguiente = repo_->siguienteSecuencia(pedido_->numero);
    return siguiente.leido() ? siguiente.valor : anotado(Leido<std::int16_t>{1, siguiente.falla});
}

Resultado Modelo::confirmar(const DatosCaja& datos)
{
    const bool reescritura = reescrituraArmada();
    const Resultado r = escribirCaja(datos);
    // A new box is highlighted with its product's label, and KILOS waits for the next weighing
    // (a rewrite ended, giving the operator's entries back).
    if (r.acepto() && !reescritura)
        if (const Caja* escrita = caja(r.idCaja)) {
            marcarCaja(*escrita);
            mostrarEnKilos(QString());
        }
    return r;
}

Resultado Modelo::escribirCaja(const DatosCaja& datos)
{
    if (auto refusal = verificarDatosCaja(datos))
        return *refusal;
    cajasReleidas_ = false;
    return reescrituraArmada() ? reescribirElegida(datos) : escribirCajaNueva(datos);
}

std::optional<Resultado> Modelo::verificarDatosCaja(const DatosCaja& datos)
{
    const LecturaPiezas& piezas = datos.piezas;
    if (lang::Trim(datos.producto).isEmpty())
        return Resultado::rechazado(QStringLiteral("Debe informar el articulo!"), kAviso);
    // No pieces, or a text that is no count ("3 cajas" is none), writes no box.
    if (piezas.esCantidad() && piezas.piezas == 0)
        return Resultado::rechazado(kPiezasFaltan, kAviso);
    if (!piezas.esCantidad())
        return Resultado::rechazado(piezas.motivo(), kAviso);
    return std::nullopt;
}

Resultado Modelo::reescribirElegida(const DatosCaja& datos)
{
    const qint32 piezas = datos.piezas.piezas;
    // The box's own product passes the check Enter applies.
    const Caja* elegida = caja(*cajaElegida_);
    const QString producto = elegida ? elegida->articulo : datos.producto;
    lang::Currency kilos;
    // On a server the checks that read go in the rewrite's one batch, once the weighing is good
    // (a refused weighing is told after them, as here).
    const bool enLote = repo_->enUnLote() && !verificarPesada(kilos);
    std::optional<LeidoEnLote> leido;
    std::optional<Resultado> rechazo;
    Escrito escrito;
    if (enLote) {
        if (auto refusal = verificarCarga(Escritura::Reescritura, datos.pedido))
            return *refusal;
        escrito = repo_->reescribirCaja(
            *cajaElegida_, pedido_->numero, kilos, piezas, lang::Trim(producto),
            [&](const LeidoEnLote& l) {
                leido = l;
                rechazo = verificarEnLote(Escritura::Reescritura, l, &producto);
                return verificacionDe(rechazo);
            },
            cambioCajas_, descripciones_);
        if (rechazo && !rechazo->falla) {
            tomarEscritoEnLote(leido ? &*leido : nullptr, escrito, rechazo->pasadas);
            return *rechazo;
        }
    } else {
        if (auto refusal = verificarPedido(Escritura::Reescritura, datos.pedido))
            return *refusal;
        if (auto refusal = verificarProductoDeCaja(producto))
            return *refusal;
        if (auto refusal = verificarPesada(kilos))
            return *refusal;
        escrito = repo_->reescribirCaja(*cajaElegida_, pedido_->numero, kilos, piezas);
    }
    if (!escrito.escrito()) {
        if (enLote)
            tomarEscritoEnLote(leido ? &*leido : nullptr, escrito, fallas_);
        return cajaNoEscrita(*cajaElegida_, escrito, ui::vbOKOnly);
    }
    cerrarPesada();
    for (Caja& c : cajas_)
        if (c.id == escrito.idCaja) {
            c.kg = kilos.toDouble();
            c.bultos = piezas;
        }
    terminarReescritura();
    Resultado r = Resultado::aceptado();
    r.idCaja = escrito.idCaja;
    if (enLote)
        tomarEscritoEnLote(leido ? &*leido : nullptr, escrito, r.pasadas);
    else
        ponerCajasAlDia(r.pasadas);
    return r;
}

Resultado Modelo::escribirCajaNueva(const DatosCaja& datos)
{
    const qint32 piezas = datos.piezas.piezas;
    // The checks that read the database (its product passes the check Enter applies, its order
    // is still open and of this station's species) run inside the box's transaction, where their
    // reads share its lock; the others first.
    if (auto refusal = verificarCarga(Escritura::Alta, datos.pedido))
        return *refusal;
    // In primary packing a new box is of the accepted piece of this order: its lot, sheet and
    // key, never what a field was left holding.
    const bool conPieza = modo_ == Modo::Primario;
    if (conPieza && (!pieza_ || pieza_->pedido != pedido_->numero || pieza_->especie != especie_))
        return Resultado::rechazado(kSinPieza, kAviso);
    lang::Currency kilos;
    if (auto refusal = verificarPesada(kilos))
        return *refusal;

    CajaNueva caja;
    caja.pedido = pedido_->numero;
    if (pieza_) {
        caja.planilla = double(pieza_->planilla);
        caja.lote = pieza_->lote;
        caja.claveRomaneo = pieza_->claveRomaneo();
    }
    caja.peso = kilos;
    caja.producto = datos.producto;
    caja.piezas = piezas;
    caja.congelado = datos.congelado;
    caja.alvacio = datos.alvacio;
    RevisionCaja revision;
    const Escrito escrito =
        repo_->insertarCaja(caja, cambioCajas_, descripciones_, [&](const LeidoEnLote* leido) {
            revision = revisarCajaNueva(datos.producto, leido);
            Verificacion v;
            v.falla = revision.falla;
            if (!revision.rechazo && !revision.falla)
                v.descripcion = revision.producto.descripcion;
            return v;
        });
    tomarRevision(revision, escrito);
    if (revision.rechazo)
        return *revision.rechazo;
    if (escrito.falla)
        return Resultado::fallido(*escrito.falla, kAviso, ui::vbOKOnly);
    if (escrito.noConcuerda)
        return Resultado::rechazado(kCajaNoConcuerda, kAviso, ui::vbCritical);
    if (escrito.sinIdentidad)
        return Resultado::rechazado(kSinIdentidad, QString(), ui::vbOKOnly);
    cerrarPesada();
    // A box written: the line no longer says that one was given up.
    if (std::exchange(estadoDeAbandono_, false))
        estado_.clear();
    Resultado r = Resultado::aceptado();
    r.idCaja = escrito.idCaja;
    if (escrito.caja) {
        cajas_.append(*escrito.caja);
        idMayor_ = std::max(idMayor_, escrito.idCaja);
        if (!escrito.caja->descripcion.isEmpty())
            descripciones_.insert(escrito.caja->articulo, escrito.caja->descripcion);
        // The boxes held are the order's as the database holds them after this commit: under
        // the box's lock they were its boxes up to its last change, and the box is its next.
        if (cambioCajas_)
            ++*cambioCajas_;
        cajasPorVerificar_.clear();
        versionCajas_ = repo_->versionDatos();
        return r;
    }
    if (const Leido<std::optional<Caja>> leida = repo_->caja(escrito.idCaja);
        leida.leido() && leida.valor) {
        cajas_.append(*leida.valor);
        idMayor_ = std::max(idMayor_, escrito.idCaja);
    } else if (leida.falla) {
        r.pasadas.append(*leida.falla);
    }
    ponerCajasAlDia(r.pasadas);
    return r;
}

Modelo::RevisionCaja Modelo::revisarCajaNueva(const QString& producto,
                                              const LeidoEnLote* leido) const
{
    RevisionCaja revision;
    revision.codigo = lang::Trim(producto);
    const auto fallida = [&](const std::optional<Resultado>& r) {
        if (r && r->falla)
            revision.falla = r->falla;
        else
            revision.rechazo = r;
        return revision;
    };
    // The boxes other stations wrote: those read since this station's last box, and those
    // committed since the boxes held were read. The engine tells of another connection's commit
    // only once a transaction of this one begins, so these are asked here, under the box's lock,
    // and only when the data version moved (always on a server, which tells none): the changes
    // alone, one indexed read of a few rows, which the species check needs under the lock
    // anyway. The same statement reads the boning type the product's check takes, which the
    // moved version would have read again. Where the database keeps no changes of boxes, the
    // order is read whole.
    const std::optional<quint64> version = repo_->versionDatos();
    const bool movida = !version || version != versionCajas_;
    if (movida)
        revision.descripciones = descripciones_;
    // On a server the box's batch read them all, the box's own change left out.
    if (movida && cambioCajas_ && leido && leido->cambios) {
        revision.descripciones = leido->descripciones;
        revision.cambios = *leido->cambios;
    } else if (movida && cambioCajas_) {
        const Leido<CajasCambiadas> cambios =
            repo_->cajasCambiadas(pedido_->numero, *cambioCajas_, revision.descripciones);
        if (!cambios.leido()) {
            revision.falla = cambios.falla;
            return revision;
        }
        revision.cambios = cambios.valor;
    }
    const QString* tipo = revision.cambios ? &revision.cambios->tipoDesposte
                          : leido          ? &leido->tipoDesposte
                                           : nullptr;
    if (auto refusal =
            verificarProductoDeCaja(producto, &revision.producto, tipo,
                                    leido && leido->productoVigente() ? &leido->producto : nullptr))
        return fallida(refusal);
    if (leido) {
        revision.cabecera = leido->cabecera;
    } else {
        const Leido<std::optional<Cabecera>> cabecera = repo_->cabecera(pedido_->numero);
        if (!cabecera.leido()) {
            revision.falla = cabecera.falla;
            return revision;
        }
        revision.cabecera = cabecera.valor;
    }
    if (auto refusal = verificarNoFinalizado(Escritura::Alta, revision.cabecera))
        return fallida(refusal);
    const Leido<std::optional<Especie>> contenido = especieLeidaDelContenido(&revision.especies);
    if (!contenido.leido()) {
        revision.falla = contenido.falla;
        return revision;
    }
    if (auto refusal = verificarEspecie(contenido.valor, queAdmite(int(Escritura::Alta))))
        return fallida(refusal);
    // A product a primary station packs is of its species.
    if (modo_ == Modo::Primario)
        revision.especies.insert(revision.codigo, especie_);
    const QList<Caja>* otras = &cajasPorVerificar_;
    QList<Caja> juntas;
    if (movida) {
        revision.descripciones.insert(revision.codigo, revision.producto.descripcion);
        if (revision.cambios) {
            juntas = cajasPorVerificar_;
            for (const auto& cambio : revision.cambios->cajas)
                if (cambio.second)
                    juntas.append(*cambio.second);
        } else {
            const Leido<QList<Caja>> leidas = repo_->cajas(pedido_->numero, revision.descripciones);
            if (!leidas.leido()) {
                revision.falla = leidas.falla;
                return revision;
            }
            revision.enteras = leidas.valor;
            juntas = leidas.valor;
        }
        otras = &juntas;
    }
    // Another station may have packed into the order since it was read here: its boxes, read
    // under this box's lock, must be of this station's species too.
    if (modo_ == Modo::Primario) {
        const Leido<std::optional<Especie>> otra = especieAjena(*otras, revision.especies);
        if (!otra.leido()) {
            revision.falla = otra.falla;
            return revision;
        }
        if (otra.valor)
            revision.rechazo = verificarEspecie(otra.valor, QStringLiteral("mas cajas"));
    }
    return revision;
}

void Modelo::tomarRevision(const RevisionCaja& revision, const Escrito& escrito)
{
    if (revision.cabecera || (!revision.falla && pedido_)) {
        pedido_->conCabecera = revision.cabecera.has_value();
        pedido_->finalizacion = revision.cabecera ? revision.cabecera->finalizacion : QVariant();
    }
    for (auto e = revision.especies.cbegin(); e != revision.especies.cend(); ++e)
        especiesDeArticulos_.insert(e.key(), e.value());
    // What was read under the lock is held, the box written or not (refused for the species,
    // the order's next steps are refused at once); not after a failed write, whose reads the
    // next step makes again.
    if (!escrito.escrito() && !revision.rechazo)
        return;
    // The descriptions the reads knew began as those held: they are all of them now.
    if (revision.cambios || revision.enteras)
        descripciones_ = revision.descripciones;
    if (revision.cambios)
        aplicarCambios(*revision.cambios);
    if (revision.enteras) {
        cajas_ = *revision.enteras;
        // Read before the box was written: it cannot be among them.
        cajas_.removeIf([&](const Caja& c) { return c.id == escrito.idCaja; });
        idMayor_ = 0;
        for (const Caja& c : std::as_const(cajas_))
            idMayor_ = std::max(idMayor_, c.id);
        cajasReleidas_ = true;
        versionCajas_.reset();
    }
}

void Modelo::cerrarPesada()
{
    terminarPesada();
    pesoValido_ = true;
}

Resultado Modelo::preguntarBorrado()
{
    if (!cajaElegida_)
        return Resultado::rechazado(kSinCajaElegida, kAviso);
    // A deletion the order refuses is told before the operator is asked to confirm it: on a
    // server by what the station knows of the order, the deletion's batch reading it again.
    if (auto refusal = repo_->enUnLote() ? verificarConocido(Escritura::Borrado)
                                         : verificarPedido(Escritura::Borrado))
        return *refusal;
    return Resultado::preguntaQueBorra(
        QStringLiteral("Esta seguro de borrar el registro seleccionado?"),
        QStringLiteral("Atencion"));
}

Resultado Modelo::borrarCaja()
{
    if (!cajaElegida_)
        return Resultado::rechazado(QString());
    // On a server what the order's checks read is read in the deletion's batch.
    if (auto refusal = repo_->enUnLote() ? verificarConocido(Escritura::Borrado)
                                         : verificarPedido(Escritura::Borrado))
        return *refusal;
    const qint32 id = *cajaElegida_;
    // On a server the checks that read (primary packing's order header) go in the deletion's
    // one batch, with the boxes changed since those held.
    const bool enLote = repo_->enUnLote();
    std::optional<LeidoEnLote> leido;
    std::optional<Resultado> rechazo;
    const Escrito escrito = repo_->borrarCaja(
        id, pedido_->numero,
        [&](const LeidoEnLote& l) {
            leido = l;
            rechazo = verificarEnLote(Escritura::Borrado, l, nullptr);
            return verificacionDe(rechazo);
        },
        cambioCajas_, descripciones_);
    if (rechazo && !rechazo->falla) {
        tomarEscritoEnLote(leido ? &*leido : nullptr, escrito, rechazo->pasadas);
        return *rechazo;
    }
    if (!escrito.escrito()) {
        if (enLote)
            tomarEscritoEnLote(leido ? &*leido : nullptr, escrito, fallas_);
        return cajaNoEscrita(id, escrito, ui::vbCritical);
    }
    cajas_.removeIf([&](const Caja& c) { return c.id == id; });
    terminarReescritura();
    Resultado r = Resultado::aceptado();
    r.idCaja = id;
    if (enLote)
        tomarEscritoEnLote(leido ? &*leido : nullptr, escrito, r.pasadas);
    else
        ponerCajasAlDia(r.pasadas);
    editadaLeidaOtraVez(id);
    return r;
}

Resultado Modelo::modificarUno(const LecturaKilos& leidos)
{
    if (!cajaElegida_)
        return Resultado::rechazado(kSinCajaElegida, kAviso);
    const qint32 id = *cajaElegida_;
    // The kilos typed are the box's new weight, whether the scale is in use or not, without
    // the limits of a weighing; they must be a weight.
    if (!leidos.esPeso())
        return Resultado::rechazado(leidos.motivo(), kAviso, ui::vbExclamation);
    const lang::Currency kilos = leidos.kilos;
    // No kilos deletes the box, asked (or refused) as "Borrar" is.
    if (kilos.isZero())
        return preguntarBorrado();
    if (auto refusal = verificarPedido(Escritura::Reescritura))
        return *refusal;
    const Caja* c = caja(id);
    if (!c)
        return Resultado::rechazado(QString());
    // The box keeps its product: the one it holds passes the check Enter applies.
    const QString articulo = c->articulo;
    if (auto refusal = verificarProductoDeCaja(articulo))
        return *refusal;
    Resultado hecho = Resultado::aceptado();
    hecho.idCaja = id;
    // The box's own weight is only printed again.
    if (kilos == kilosDe(c->kg)) {
        terminarReescritura();
        return hecho;
    }
    const Escrito escrito = repo_->modificarCaja(id, pedido_->numero, kilos, articulo);
    if (!escrito.escrito())
        return cajaNoEscrita(id, escrito, ui::vbCritical);
    for (Caja& caja : cajas_)
        if (caja.id == id)
            caja.kg = kilos.toDouble();
    terminarReescritura();
    ponerCajasAlDia(hecho.pasadas);
    editadaLeidaOtraVez(id);
    return hecho;
}

Resultado Modelo::cajaNoEscrita(qint32 id, const Escrito& escrito, int icono)
{
    if (escrito.falla)
        return Resultado::fallido(*escrito.falla, kAviso, icono);
    const Caja* c = caja(id);
    const QString numero =
        c && !lang::isNull(c->secuencia) ? lang::textOf(c->secuencia) : QString::number(id);
    // The statement found no such box of the order: another station deleted it, or it is no
    // longer of this order.
    const Leido<bool> existe = repo_->existeCaja(id);
    if (!existe.leido())
        return Resultado::fallido(*existe.falla, kAviso, icono);
    if (existe.valor)
        return Resultado::rechazado(QStringLiteral("No se pudo modificar la caja ") + numero,
                                    kAviso, icono);
    Resultado r = Resultado::rechazado(
        QStringLiteral("La caja ") + numero +
            QStringLiteral(" fue borrada por otra estacion: ya no esta en la orden."),
        kAviso, icono);
    terminarReescritura();
    ponerCajasAlDia(r.pasadas);
    editadaLeidaOtraVez(id);
    return r;
}

} // namespace estacion
