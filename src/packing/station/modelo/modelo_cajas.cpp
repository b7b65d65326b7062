// The station model's boxes: the rules every write of a box or a mark passes before anything is
// written (the order loaded and still open where the mode asks it, the piece, the product, the
// weighing and its limits, the chosen box), the one place a box is written, and the corrections
// of a chosen box.
#include "packing/station/modelo/modelo.h"

#include "packing/station/modelo/repositorio.h"

#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "packing/station/modelo/box_confirmation.h"
#include "packing/station/modelo/scale_weight.h"
#include "packing/station/modelo/station_pedido.h"
#include "platform/invariant.h"

#include <QHash>

namespace estacion
{
namespace
{

const QString kAviso = QStringLiteral("Aviso");
const QString kCajaNoConcuerda =
    QStringLiteral("La caja no concuerda con su pieza o con su orden de produccion: no se grabo.");

// The busy database's question, Reintentar or Cancelar, put to the operator by the window.
Resultado preguntaBaseOcupada()
{
    Resultado r = Resultado::pregunta(core::textoBaseOcupada(), core::kTituloBaseOcupada);
    r.icono = ui::vbRetryCancel + ui::vbExclamation;
    return r;
}

lang::Currency kilosDe(const QVariant& kg)
{
    return lang::Currency::fromDouble(kg.toDouble());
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
    if (escritura == Escritura::CajaNueva && edita())
        return Resultado::rechazado(QStringLiteral("En la edicion de empaque no se agregan cajas."),
                                    kAviso);
    return std::nullopt;
}

std::optional<Resultado> Modelo::verificarAbierto(Escritura escritura)
{
    // A finished order, here or at another station, takes no more pieces; in primary packing no
    // box of it changes either. Secondary packing packs the outer boxes of finished orders, and
    // edit mode corrects them.
    const bool exigeAbierto = escritura == Escritura::Marca || modo_ == Modo::Primario;
    static const QString kQue[] = {
        QStringLiteral("mas cajas"), QStringLiteral("cambios en sus cajas"),
        QStringLiteral("cambios en sus cajas"), QStringLiteral("mas piezas")};
    if (exigeAbierto && pedidoFinalizado())
        return Resultado::rechazado(QStringLiteral("La orden de produccion ") +
                                        QString::number(pedido_->numero) +
                                        QStringLiteral(" esta finalizada: no admite ") +
                                        kQue[int(escritura)] + QStringLiteral("."),
                                    kAviso);
    return verificarEspecie(kQue[int(escritura)]);
}

Resultado Modelo::pesadaCerrada()
{
    if (auto refusal =
            verificarPedido(reescrituraArmada() ? Escritura::Reescritura : Escritura::CajaNueva))
        return *refusal;
    return Resultado::rechazado(kSinPieza, kAviso);
}

std::optional<Especie> Modelo::especieDelContenido() const
{
    for (const Pieza& p : piezas_)
        if (const std::optional<Especie> e = especieDeRubro(p.rubro))
            return e;
    for (const Caja& c : cajas_)
        if (!c.articulo.isEmpty())
            if (const std::optional<Especie> e = especieDeArticulo(c.articulo))
                return e;
    return std::nullopt;
}

std::optional<Resultado> Modelo::verificarEspecie(const QString& que) const
{
    // Only primary packing chooses its species; the other modes take the order's.
    if (!pedido_ || modo_ != Modo::Primario)
        return std::nullopt;
    return verificarEspecie(especieDelContenido(), que);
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

std::optional<Especie> Modelo::especieDeArticulo(const QString& articulo) const
{
    const QString codigo = lang::Trim(articulo);
    const auto conocida = especiesDeArticulos_.constFind(codigo);
    if (conocida != especiesDeArticulos_.cend())
        return *conocida;
    const std::optional<Especie> e = especieDeRubro(repo_->articulo(codigo).rubro);
    especiesDeArticulos_.insert(codigo, e);
    return e;
}

std::optional<Especie> Modelo::especieAjena(const QList<Caja>& cajas) const
{
    for (const Caja& c : cajas)
        if (!c.articulo.isEmpty())
            if (const std::optional<Especie> e = especieDeArticulo(c.articulo); e && *e != especie_)
                return e;
    return std::nullopt;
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

std::optional<Resultado> Modelo::verificarProductoDeCaja(const QString& producto, Producto* leido)
{
    Resultado r = verificarProducto(producto, leido);
    if (r.acepto())
        return std::nullopt;
    r.titulo = kAviso;
    return r;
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
    leerCajasDelPedido();
    fechaDeCajas();
    empezarEdicion();
    // The grid shows them anew, none highlighted, and KILOS waits for the next weighing.
    cajaMarcada_.reset();
    mostrarEnKilos(QString());
}

void Modelo::leerCajasDelPedido()
{
    cajasCambiadas_.clear();
    cajasPorVerificar_.clear();
    cajasReleidas_ = false;
    if (!pedido_) {
        cajas_.clear();
        cambioCajas_.reset();
        versionCajas_.reset();
        return;
    }
    // The change number first: a change made between the two reads is then read again with
    // the next changes, which gives the same box.
    cambioCajas_ = repo_->ultimoCambio(pedido_->numero);
    cajas_ = repo_->cajas(pedido_->numero);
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
}

void Modelo::ponerCajasAlDia()
{
    if (!pedido_)
        return;
    const std::optional<quint64> version = repo_->versionDatos();
    if (version && version == versionCajas_)
        return;
    // A read that fails (written down) leaves the boxes as they were, to be read at the next
    // step.
    core::pasoSilencioso(QStringLiteral("ponerCajasAlDia"), [&] {
        std::optional<CajasCambiadas> cambios;
        if (cambioCajas_)
            cambios = repo_->cajasCambiadas(pedido_->numero, *cambioCajas_, descripciones_);
        if (cambios) {
            aplicarCambios(*cambios);
            versionCajas_ = repo_->versionDatos();
            return;
        }
        versionCajas_.reset();
        leerCajasDelPedido();
        cajasReleidas_ = true;
    });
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
            cajas_.append(*leida);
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
    const QVariant& valor = cajas_.constLast().fechaElaboracion;
    if (valor.typeId() == QMetaType::QDateTime) {
        fecha_ = valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        return;
    }
    if (valor.typeId() == QMetaType::QDate) {
        fecha_ = valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return;
    }
    // A value that is no date is shown as its text.
    const QString texto = lang::textOf(valor.isNull() ? QVariant(QString()) : valor);
    const auto fecha = lang::parseDate(texto);
    fecha_ = fecha ? fecha->toString(QStringLiteral("dd/MM/yyyy")) : texto;
}

bool Modelo::agregarCaja(qint32 id)
{
    // KILOS waits for the next weighing, whether the box is taken or not.
    mostrarEnKilos(QString());
    if (!pedido_ || !pesoValido_)
        return false;
    const std::optional<Caja> leida = repo_->caja(id);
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
    return pedido_ ? repo_->siguienteSecuencia(pedido_->numero) : std::int16_t(1);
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
    const LecturaPiezas& lecturaPiezas = datos.piezas;
    const qint32 piezas = lecturaPiezas.piezas;
    if (lang::Trim(datos.producto).isEmpty())
        return Resultado::rechazado(QStringLiteral("Debe informar el articulo!"), kAviso);
    // No pieces, or a text that is no count ("3 cajas" is none), writes no box.
    if (lecturaPiezas.esCantidad() && piezas == 0)
        return Resultado::rechazado(kPiezasFaltan, kAviso);
    if (!lecturaPiezas.esCantidad())
        return Resultado::rechazado(lecturaPiezas.motivo(), kAviso);
    const bool reescritura = reescrituraArmada();
    bool releida = false; // the order's boxes were read back with a new box's write
    cajasReleidas_ = false;
    // A new box's checks that read the database (its product passes the check Enter applies,
    // its order is still open and of this station's species) run inside the box's transaction,
    // where their reads share its lock; the others first.
    if (auto refusal = reescritura ? verificarPedido(Escritura::Reescritura, datos.pedido)
                                   : verificarCarga(Escritura::CajaNueva, datos.pedido))
        return *refusal;
    // A rewrite's product (the box's own) passes the check Enter applies before its write.
    if (reescritura) {
        const Caja* elegida = caja(*cajaElegida_);
        if (auto refusal = verificarProductoDeCaja(elegida ? elegida->articulo : datos.producto))
            return *refusal;
    }
    // In primary packing a new box is of the accepted piece of this order: its lot, sheet and
    // key, never what a field was left holding.
    const bool conPieza = modo_ == Modo::Primario && !reescritura;
    if (conPieza && (!pieza_ || pieza_->pedido != pedido_->numero || pieza_->especie != especie_))
        return Resultado::rechazado(kSinPieza, kAviso);
    lang::Currency kilos;
    if (auto refusal = verificarPesada(kilos))
        return *refusal;

    Escrito escrito;
    if (reescritura) {
        escrito = repo_->reescribirCaja(*cajaElegida_, pedido_->numero, kilos, piezas);
    } else {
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
        std::optional<Resultado> refusal;
        Producto producto;
        std::optional<CajasCambiadas> bajoLlave;
        std::optional<QList<Caja>> enteras; // the order read whole: no changes kept
        escrito = repo_->insertarCaja(caja, [&]() -> std::optional<QString> {
            bajoLlave.reset();
            enteras.reset();
            refusal = verificarProductoDeCaja(datos.producto, &producto);
            if (!refusal)
                refusal = verificarAbierto(Escritura::CajaNueva);
            if (refusal)
                return std::nullopt;
            if (!cajaConcuerda(caja, producto, conPieza)) {
                refusal = Resultado::rechazado(kCajaNoConcuerda, kAviso, ui::vbCritical);
                return std::nullopt;
            }
            // A product a primary station packs is of its species.
            if (modo_ == Modo::Primario)
                especiesDeArticulos_.insert(lang::Trim(datos.producto), especie_);
            // The boxes other stations wrote: those read since this station's last box, and
            // those committed since the boxes held were read. The engine tells of another
            // connection's commit only once a transaction of this one begins, so these are asked
            // here, under the box's lock, and only when the data version moved (always on a
            // server, which tells none): the changes alone, one indexed read of a few rows, which
            // the species check needs under the lock anyway. Where the database keeps no changes
            // of boxes, the order is read whole.
            QList<Caja> otras = cajasPorVerificar_;
            const std::optional<quint64> version = repo_->versionDatos();
            if (!version || version != versionCajas_) {
                core::pasoSilencioso(QStringLiteral("releerCajas"), [&] {
                    if (cambioCajas_) {
                        bajoLlave =
                            repo_->cajasCambiadas(pedido_->numero, *cambioCajas_, descripciones_);
                        for (const auto& cambio :
                             bajoLlave ? bajoLlave->cajas : decltype(bajoLlave->cajas)())
                            if (cambio.second)
                                otras.append(*cambio.second);
                        return;
                    }
                    QHash<QString, QString> conocidas = descripciones_;
                    conocidas.insert(lang::Trim(datos.producto), producto.descripcion);
                    enteras = repo_->cajas(pedido_->numero, conocidas);
                    otras = *enteras;
                });
            }
            // Another station may have packed into the order since it was read here: its boxes,
            // read under this box's lock, must be of this station's species too.
            if (modo_ == Modo::Primario)
                if (const std::optional<Especie> otra = especieAjena(otras)) {
                    refusal = verificarEspecie(otra, QStringLiteral("mas cajas"));
                    if (refusal)
                        return std::nullopt;
                }
            return producto.descripcion;
        });
        // What was read under the lock is held, the box written or not (refused for the
        // species, the order's next steps are refused at once); not after a failed write, whose
        // reads the next step makes again.
        const bool leidoValido = !escrito.error && !escrito.ocupada && !escrito.sinTransaccion;
        if (bajoLlave && (leidoValido || refusal)) {
            aplicarCambios(*bajoLlave);
        } else if (enteras && (leidoValido || refusal)) {
            cajas_ = *enteras;
            // Only boxes read from the database can hold the new one.
            cajas_.removeIf([&](const Caja& c) { return c.id == escrito.idCaja; });
            cajasReleidas_ = true;
            versionCajas_.reset();
        }
        if (refusal)
            return *refusal;
        if (leidoValido)
            releida = true;
    }
    // Nothing was written and nothing is held: the operator decides whether to try again.
    if (escrito.ocupada)
        return preguntaBaseOcupada();
    if (escrito.error)
        return reescritura ? cajaNoEscrita(*cajaElegida_, *escrito.error, ui::vbOKOnly)
                           : Resultado::rechazado(*escrito.error, kAviso, ui::vbOKOnly);

    // The weighing went into this box: the next one needs its own.
    terminarPesada();
    pesoValido_ = true;
    if (reescritura) {
        for (Caja& c : cajas_)
            if (c.id == escrito.idCaja) {
                c.kg = kilos.toDouble();
                c.bultos = piezas;
            }
        terminarReescritura();
    } else if (escrito.caja) {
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
    } else if (const std::optional<Caja> leida = repo_->caja(escrito.idCaja)) {
        cajas_.append(*leida);
        idMayor_ = std::max(idMayor_, escrito.idCaja);
    }
    if (!releida)
        ponerCajasAlDia();
    Resultado r = Resultado::aceptado();
    r.idCaja = escrito.idCaja;
    return r;
}

Resultado Modelo::abandonarCaja()
{
    return Resultado::rechazado(
        core::avisarBaseOcupadaAbandonada(QStringLiteral("CmdAgregar_Click")));
}

bool Modelo::cajaConcuerda(const CajaNueva& caja, const Producto& producto, bool conPieza) const
{
    // Only values already in hand: the checks just read the order's header and the product.
    const bool bovina = especie_ == Especie::Bovina;
    INVARIANT(pedido_ && caja.pedido == pedido_->numero, return false);
    INVARIANT(bovina ? producto.delTipoBovino : productoOvino(caja.producto), return false);
    if (modo_ == Modo::Primario) {
        INVARIANT(!pedido_->finalizado(), return false);
        // The order's species is its first piece's of a known species, as the check reads it.
        for (const Pieza& p : piezas_)
            if (const std::optional<Especie> e = especieDeRubro(p.rubro)) {
                INVARIANT(*e == especie_, return false);
                break;
            }
    }
    if (!conPieza)
        return true;
    INVARIANT(pieza_ && pieza_->pedido == caja.pedido && pieza_->especie == especie_, return false);
    INVARIANT(caja.lote == pieza_->lote && caja.planilla == double(pieza_->planilla) &&
                  caja.claveRomaneo == pieza_->claveRomaneo(),
              return false);
    return true;
}

Resultado Modelo::preguntarBorrado()
{
    if (!cajaElegida_)
        return Resultado::rechazado(kSinCajaElegida, kAviso);
    // A deletion the order refuses is told before the operator is asked to confirm it.
    if (auto refusal = verificarPedido(Escritura::Borrado))
        return *refusal;
    return Resultado::preguntaQueBorra(
        QStringLiteral("Esta seguro de borrar el registro seleccionado?"),
        QStringLiteral("Atencion"));
}

Resultado Modelo::borrarCaja()
{
    if (!cajaElegida_)
        return Resultado::rechazado(QString());
    if (auto refusal = verificarPedido(Escritura::Borrado))
        return *refusal;
    const qint32 id = *cajaElegida_;
    const Escrito escrito = repo_->borrarCaja(id, pedido_->numero);
    if (escrito.error)
        return cajaNoEscrita(id, *escrito.error, ui::vbCritical);
    cajas_.removeIf([&](const Caja& c) { return c.id == id; });
    terminarReescritura();
    ponerCajasAlDia();
    editadaLeidaOtraVez(id);
    Resultado r = Resultado::aceptado();
    r.idCaja = id;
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
    if (escrito.error)
        return cajaNoEscrita(id, *escrito.error, ui::vbCritical);
    for (Caja& caja : cajas_)
        if (caja.id == id)
            caja.kg = kilos.toDouble();
    terminarReescritura();
    ponerCajasAlDia();
    editadaLeidaOtraVez(id);
    return hecho;
}

Resultado Modelo::cajaNoEscrita(qint32 id, const QString& error, int icono)
{
    const Caja* c = caja(id);
    const QString numero =
        c && !lang::isNull(c->secuencia) ? lang::textOf(c->secuencia) : QString::number(id);
    Resultado r = Resultado::rechazado(error, kAviso, icono);
    if (!repo_->existeCaja(id)) {
        r.mensaje = QStringLiteral("La caja ") + numero +
                    QStringLiteral(" fue borrada por otra estacion: ya no esta en la orden.");
        terminarReescritura();
        ponerCajasAlDia();
        editadaLeidaOtraVez(id);
    } else if (error == QStringLiteral("No se pudo modificar la caja ") + QString::number(id)) {
        r.mensaje = QStringLiteral("No se pudo modificar la caja ") + numero;
    }
    return r;
}

} // namespace estacion
