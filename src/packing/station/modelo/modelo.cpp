// The station model's order, species, weighing and lists: which order is loaded and in what
// state, the species it is packed as, the weighing the next box takes, and the cut and product
// lists of the species.
#include "packing/station/modelo/modelo.h"

#include "packing/station/modelo/repositorio.h"

#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "packing/station/modelo/box_confirmation.h"
#include "packing/station/modelo/scale_weight.h"
#include "packing/station/modelo/station_pedido.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>

namespace estacion
{
namespace
{

// Entries of the cut list carry their code at the end, after this character.
const QString kBarraCortes = QStringLiteral("\u00a6");

// The two fixed entries of the ovine cut list: description padded to 98, the bar, 9 blanks and
// the code.
QString entradaOvina(const char* descripcion, const char* codigo)
{
    return QString::fromLatin1(descripcion).leftJustified(98, u' ') + kBarraCortes +
           QString(9, u' ') + QString::fromLatin1(codigo);
}

} // namespace

std::optional<qint32> numeroPedido(const QString& texto)
{
    const QString cifras = lang::Trim(texto);
    if (cifras.isEmpty() || cifras.size() > 9)
        return std::nullopt;
    for (const QChar c : cifras)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return cifras.toInt();
}

LecturaPedido leerPedido(const QString& texto)
{
    return {numeroPedido(texto), lang::Trim(texto)};
}

QString LecturaPedido::motivo() const
{
    if (numero)
        return {};
    if (texto.isEmpty())
        return QStringLiteral("Debe informar el numero de la orden de produccion!");
    const bool cifras =
        std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return cifras ? QStringLiteral("El numero de orden de produccion ingresado es demasiado "
                                   "grande: ") +
                        texto
                  : QStringLiteral("El texto ingresado no es un numero de orden de produccion: ") +
                        texto;
}

Modelo::Modelo() : repo_(std::make_unique<Repositorio>()) {}
Modelo::~Modelo() = default;
Modelo::Modelo(Modelo&&) noexcept = default;
Modelo& Modelo::operator=(Modelo&&) noexcept = default;

// ---- Mode, species, limits -----------------------------------------------------------------

void Modelo::elegirEspecie(Especie especie)
{
    especieElegida_ = especie;
    const std::optional<Especie> delPedido =
        pedido_ ? especieDeCorte(pedido_->controladoPor) : std::nullopt;
    especie_ = delPedido.value_or(especie);
}

void Modelo::leerLimites()
{
    // Limits that cannot be read keep those read before.
    const Leido<std::pair<double, double>> limites = repo_->limitesPeso();
    if (limites.leido())
        fijarLimites(limites.valor.first, limites.valor.second);
    anotado(limites);
}

void Modelo::fijarLimites(double minimo, double maximo)
{
    pesoMinimo_ = minimo;
    pesoMaximo_ = maximo;
}

// ---- The weighing --------------------------------------------------------------------------

// Switching between the scale and typed kilos ends the weighing of either.
void Modelo::usarBalanza(bool usa)
{
    if (usa == usaBalanza_)
        return;
    usaBalanza_ = usa;
    terminarPesada();
}

void Modelo::terminarPesada()
{
    pesada_.reset();
    kilosRechazados_.reset();
    esperandoTrama_ = false;
    pedidoAbierto_ = false;
    falloPesada_.reset();
}

void Modelo::pedirPeso(bool delOperador)
{
    // What the scale said before this request is no longer the box's weight.
    if (!usaBalanza_)
        return;
    pedidoDelOperador_ = pedidoDelOperador_ || delOperador;
    // An answer that waited for the operator's typing belongs to an earlier request.
    lecturaEnEspera_.reset();
    // The operator's own request takes KILOS back; the timer's leaves what is typed there alone.
    if (delOperador)
        kilosDelOperador_ = false;
    terminarPesada();
    ++pedidosDePeso_;
    esperandoTrama_ = true;
    pedidoAbierto_ = true;
    vaciarKilos();
}

bool Modelo::leerPeso(lang::Currency kilos, const QString& texto)
{
    pedidoDelOperador_ = false;
    // A weight read ends the automatic reading's failure on the status line.
    if (std::exchange(estadoDeLectura_, false))
        estado_.clear();
    // While the operator types into KILOS the weight waits, and is taken once they are done.
    if (escribiendoKilos()) {
        lecturaEnEspera_ = Lectura{kilos, texto};
        return false;
    }
    if (!usaBalanza_ || !pedidoAbierto_)
        return false;
    esperandoTrama_ = false;
    pesada_ = Pesada{kilosDeCaja(kilos), Pesada::Balanza, pedidosDePeso_};
    mostrarPesada(texto);
    return true;
}

bool Modelo::fallarPesada(platform::serial::WeighingFailure motivo)
{
    const bool delOperador = std::exchange(pedidoDelOperador_, false);
    lecturaEnEspera_.reset();
    if (usaBalanza_) {
        terminarPesada();
        falloPesada_ = motivo;
    }
    vaciarKilos();
    // The timer asks again in a moment: the status line tells why, not a box each time.
    if (!delOperador) {
        estado_ = packing::textoSinPeso(motivo);
        estadoDeLectura_ = true;
    }
    return delOperador;
}

void Modelo::teclearKilos(const LecturaKilos& kilos)
{
    tomarKilos(kilos);
    // KILOS is the operator's from a key typed into it until the station writes it again.
    kilosDelOperador_ = true;
    kilosEnPantalla_ = kilos.texto;
}

void Modelo::entregarKilos(const LecturaKilos& kilos)
{
    if (usaBalanza_)
        return;
    tomarKilos(kilos);
    // The typed kilos as the box takes them: KILOS shows the weight written.
    if (pesada_ && kilos.falla != FallaLectura::Vacio)
        mostrarPesada(QString());
}

void Modelo::tomarKilos(const LecturaKilos& kilos)
{
    kilosRechazados_.reset();
    // With the scale in use a typed text is no weighing: the scale must answer a request. One
    // under way still takes its answer, which the window shows once the operator is done typing.
    if (usaBalanza_) {
        pesada_.reset();
        falloPesada_.reset();
    } else if (!kilos.esPeso()) {
        terminarPesada();
    }
    if (kilos.esPeso()) {
        if (!usaBalanza_)
            pesada_ = Pesada{kilos.kilos, Pesada::Tecleada};
        return;
    }
    // A field emptied while the scale is in use awaits the scale's weight; any other text that
    // is no weight is the reason the box has none.
    if (!(usaBalanza_ && kilos.falla == FallaLectura::Vacio))
        kilosRechazados_ = kilos.motivo();
}

void Modelo::dejarKilos()
{
    kilosEnfocado_ = false;
    // Leaving KILOS drops an answer that waited: the next reading shows the scale again.
    lecturaEnEspera_.reset();
}

void Modelo::terminarTecleoKilos()
{
    kilosDelOperador_ = false;
    if (const std::optional<Lectura> lectura = std::exchange(lecturaEnEspera_, std::nullopt))
        leerPeso(lectura->kilos, lectura->texto);
}

void Modelo::mostrarEnKilos(const QString& texto)
{
    kilosEnPantalla_ = texto;
    ++escriturasKilos_;
    kilosDelOperador_ = false;
}

void Modelo::vaciarKilos()
{
    if (!escribiendoKilos())
        mostrarEnKilos(QString());
}

void Modelo::mostrarPesada(const QString& texto)
{
    if (pesada_)
        mostrarEnKilos(texto.isEmpty() ? lang::textOf(pesada_->kilos.toDouble()) : texto);
}

void Modelo::perderBalanza()
{
    terminarPesada();
    balanzaPerdida_ = true;
    lecturaEnEspera_.reset();
    // What the operator is typing is no weight of the scale's: it stays.
    vaciarKilos();
}

void Modelo::recuperarBalanza()
{
    // Back, it has said nothing for this box yet: the reason the box waits is no longer the loss.
    if (std::exchange(balanzaPerdida_, false) && !pedidoAbierto_)
        falloPesada_.reset();
}

// ---- The order -----------------------------------------------------------------------------

qint32 Modelo::pedidoAlIniciar() const
{
    return anotado(repo_->pedidoAlIniciar(secundario()));
}

void Modelo::aplicarCabecera(const std::optional<Cabecera>& cabecera)
{
    pedido_->conCabecera = cabecera.has_value();
    pedido_->finalizacion = cabecera ? cabecera->finalizacion : QVariant();
    pedido_->controladoPor = cabecera ? cabecera->controladoPor : QString();
    // A sheep or cattle cut code says the order's species; an open order is packed as chosen.
    especie_ = especieDeCorte(pedido_->controladoPor).value_or(especieElegida_);
}

Resultado Modelo::cargar(qint32 numero)
{
    cancelar();
    pedido_.reset();
    piezas_.clear();
    cajas_.clear();
    pesoValido_ = false;
    productos_.clear();
    ultimoCodigoEtiqueta_.clear();
    pedido_ = Pedido{numero, false, QVariant(), QString(), 0};
    // An order that cannot be read whole is not held: half read, it would show as an open order
    // without its header, pieces or boxes. The failure goes on to the caller.
    auto sinPedido = qScopeGuard([&] {
        pedido_.reset();
        piezas_.clear();
        cajas_.clear();
    });
    const Leido<std::optional<Cabecera>> cabecera = repo_->cabecera(numero);
    if (!cabecera.leido())
        return Resultado::fallido(*cabecera.falla);
    aplicarCabecera(cabecera.valor);
    cargarCortes();
    const int corte = indiceCorte(lang::Trim(pedido_->controladoPor));
    if (corte >= 0) {
        ultimoCodigoEtiqueta_ = lang::Trim(cortes_[corte].right(9));
        if (ultimoCodigoEtiqueta_ == QStringLiteral("3C"))
            ultimoCodigoEtiqueta_.clear();
    }
    const Leido<QStringList> avisos = listarPiezas();
    if (!avisos.leido())
        return Resultado::fallido(*avisos.falla);
    if (const std::optional<core::Falla> falla = leerCajasDelPedido())
        return Resultado::fallido(*falla);
    sinPedido.dismiss();
    fechaDeCajas();
    empezarEdicion();
    // The last label's product is only shown: unread, the label shows none.
    descripcionEtiqueta_.clear();
    descripcionEtiqueta_ = pasado(repo_->descripcionArticulo(ultimoCodigoEtiqueta_));
    entradas_.rotulo = descripcionEtiqueta_;
    cajaMarcada_.reset();
    mostrarEnKilos(QString());
    // The pieces that could not be listed are told, each with its own text.
    Resultado r = Resultado::aceptado(avisos.valor.value(0), kAvisoOperador);
    r.siguientes = avisos.valor.mid(1);
    return r;
}

std::optional<core::Falla> Modelo::leerEstadoPedido()
{
    const Leido<std::optional<Cabecera>> cabecera = repo_->cabecera(pedido_->numero);
    if (!cabecera.leido())
        return cabecera.falla;
    pedido_->conCabecera = cabecera.valor.has_value();
    pedido_->finalizacion = cabecera.valor ? cabecera.valor->finalizacion : QVariant();
    return std::nullopt;
}

bool Modelo::pedidoFinalizado()
{
    if (!pedido_)
        return false;
    // Unread, the order's state stays as it was known.
    if (const std::optional<core::Falla> falla = leerEstadoPedido())
        fallas_.append(*falla);
    return pedido_->finalizado();
}

QVariant Modelo::finalizacionDe(qint32 pedido) const
{
    const std::optional<Cabecera> cabecera = anotado(repo_->cabecera(pedido));
    return cabecera ? cabecera->finalizacion : QVariant();
}

Resultado Modelo::preguntarNueva()
{
    const Leido<qint32> mayor = repo_->mayorPedido();
    if (!mayor.leido())
        return Resultado::fallido(*mayor.falla);
    // The last order is in use once a piece carries its mark or its header is finished: then a
    // new number is taken, else the last order is worked on again.
    bool enUso = false;
    if (mayor.valor > 0) {
        const Leido<bool> marcadas = repo_->pedidoConPiezasMarcadas(mayor.valor);
        if (!marcadas.leido())
            return Resultado::fallido(*marcadas.falla);
        const Leido<std::optional<Cabecera>> cabecera = repo_->cabecera(mayor.valor);
        if (!cabecera.leido())
            return Resultado::fallido(*cabecera.falla);
        enUso = marcadas.valor || (cabecera.valor && !lang::isNull(cabecera.valor->finalizacion));
    }
    if (!enUso) {
        planNueva_ = {{mayor.valor == 0 ? 1 : mayor.valor, false}};
        return Resultado::aceptado();
    }
    planNueva_ = {{mayor.valor + 1, true}};
    return Resultado::pregunta(
        QStringLiteral("Inicia un nuevo proceso de produccion \nFecha hora: ") +
            lang::textOf(repo_->fechaServidor()) + QStringLiteral("\nUsuario ") +
            core::sesion().gUsuarioSesion + QStringLiteral("\n-Confirma? "),
        QStringLiteral("Atencion"));
}

Resultado Modelo::nueva(Especie especie, qint32& numero)
{
    if (!planNueva_)
        if (Resultado r = preguntarNueva(); r.falla)
            return r;
    bool conCabecera = false;
    std::tie(numero, conCabecera) = *std::exchange(planNueva_, std::nullopt);
    // Whatever was under way belongs to the order left.
    cancelar();
    especieElegida_ = especie;
    especie_ = especie;
    // The new order's boxes are made today (the server's day, or what stands for it).
    dia_ = repo_->fechaServidor().date();
    if (!conCabecera)
        return Resultado::aceptado();
    // Another station may have taken the number meanwhile: the largest is read again and the
    // next one tried once more; failing again, the order open before stays.
    bool repetida = false;
    core::Salida hecha = repo_->insertarCabecera(numero, &repetida);
    if (hecha.falla && repetida) {
        const Leido<qint32> mayor = repo_->mayorPedido();
        numero = mayor.valor + 1;
        hecha = mayor.leido() ? repo_->insertarCabecera(numero) : core::Salida{mayor.falla};
    }
    if (hecha.hecha())
        return Resultado::aceptado();
    numero = pedido_ ? pedido_->numero : 0;
    return Resultado::fallido(*hecha.falla, QString(), ui::vbOKOnly);
}

std::optional<Resultado> Modelo::verificarFinalizar(qint32 numero) const
{
    // An order holding the other species is not closed from this station.
    if (pedido_ && pedido_->numero == numero)
        return verificarEspecie(QStringLiteral("su cierre"));
    return std::nullopt;
}

Resultado Modelo::preguntarFinalizar(qint32 numero) const
{
    if (auto refusal = verificarFinalizar(numero))
        return *refusal;
    return Resultado::preguntaQueBorra(
        QStringLiteral("Este proceso marca como finalizado la preparacion ") +
            QString::number(numero) + QStringLiteral("\n-Desea continuar? "),
        QStringLiteral("Atencion"));
}

Resultado Modelo::finalizar(qint32 numero)
{
    qint32 cambiadas = 0;
    // Checked again: the order's contents may have changed while the question was open.
    if (auto refusal = verificarFinalizar(numero))
        return *refusal;
    if (const core::Salida s = repo_->finalizar(numero, cambiadas); !s.hecha())
        return Resultado::fallido(*s.falla, QString(), ui::vbOKOnly);
    // Only a header really finished is reported as such.
    if (cambiadas < 1)
        return Resultado::rechazado(QStringLiteral("No se finalizo la preparacion ") +
                                        QString::number(numero) +
                                        QStringLiteral(": no existe su cabecera."),
                                    QStringLiteral("Aviso"));
    // A finished order takes no more pieces or boxes: what was under way ends.
    cancelar();
    if (pedido_ && pedido_->numero == numero)
        pedidoFinalizado();
    return Resultado::aceptado(QStringLiteral("Finalizado correctamente!"),
                               QStringLiteral("Aviso"));
}

void Modelo::cancelar()
{
    terminarPieza();
    terminarReescritura();
    terminarPesada();
    // Edit mode's corrections go with the grid that showed them.
    edicion_.clear();
    indiceEdicion_.clear();
}

std::optional<Resultado> Modelo::verificarCorridaEtiquetas(const CorridaEtiquetas& corrida) const
{
    if (auto refusal = verificarCorrida(corrida))
        return refusal;
    // An order holding the other species is not closed from this station.
    return verificarEspecie(QStringLiteral("su cierre"));
}

Resultado Modelo::corridaEtiquetas(CorridaEtiquetas corrida)
{
    if (auto refusal = verificarCorridaEtiquetas(corrida))
        return *refusal;
    corrida.bovino = especie_ == Especie::Bovina;
    terminarReescritura();
    // A closing that fails ends the run: no label is printed over an order left open.
    const auto fallida = [](const core::Falla& f) {
        return Resultado::fallido(f, QString(), ui::vbOKOnly);
    };
    // The database decides whether the order is still open, so a second run never closes it
    // again.
    const Leido<std::optional<Cabecera>> cabecera = repo_->cabecera(corrida.pedido);
    if (!cabecera.leido())
        return fallida(*cabecera.falla);
    if (!cabecera.valor || lang::isNull(cabecera.valor->finalizacion)) {
        if (!cabecera.valor)
            if (const core::Salida s = repo_->insertarCabecera(corrida.pedido); !s.hecha())
                return fallida(*s.falla);
        qint32 cambiadas = 0;
        if (const core::Salida s = repo_->cerrar(corrida.pedido, corrida.codigoCorte, cambiadas);
            !s.hecha())
            return fallida(*s.falla);
        // The closed order takes no more pieces or boxes.
        if (cambiadas > 0 && pedido_ && pedido_->numero == corrida.pedido) {
            cancelar();
            pedidoFinalizado();
        }
    }
    Resultado r = Resultado::aceptado(QString(), QString());
    r.icono = ui::vbOKOnly;
    // The order closed, its pieces not marked: the failure is told, and the run goes on.
    if (corrida.bovino)
        if (const core::Salida s = repo_->marcarCuartosEtiquetados(corrida); !s.hecha())
            r.falla = s.falla;
    return r;
}

// ---- Products and lists --------------------------------------------------------------------

Resultado Modelo::verificarProducto(const QString& codigo, Producto* leido,
                                    const QString* tipoDesposte, const Producto* yaLeido) const
{
    const QString producto = lang::Trim(codigo);
    if (producto.isEmpty())
        return Resultado::aceptado();
    const Leido<QString> leidoTipo =
        tipoDesposte ? Leido<QString>{*tipoDesposte, std::nullopt} : repo_->tipoDesposte();
    if (!leidoTipo.leido())
        return Resultado::fallido(*leidoTipo.falla);
    const QString& tipo = leidoTipo.valor;
    const Leido<Producto> articulo =
        yaLeido ? Leido<Producto>{*yaLeido, std::nullopt} : repo_->producto(producto, tipo);
    if (!articulo.leido())
        return Resultado::fallido(*articulo.falla);
    const Producto& p = articulo.valor;
    if (leido)
        *leido = p;
    if (!p.existe)
        return Resultado::rechazado(QStringLiteral("El articulo ingresado no existe!"));
    if (especie_ == Especie::Ovina) {
        if (!productoOvino(producto))
            return Resultado::rechazado(
                QStringLiteral("VALORES PERMITIDO PARA OVINOS: COC   COT    COD   6C"));
    } else if (!p.delTipoBovino) {
        return Resultado::rechazado(
            QStringLiteral("VALORES NO PERMITIDOS (VERIFIQUE LA CATEGORIA SEA ") + tipo +
            QStringLiteral(" Y RUBRO B"));
    }
    return Resultado::aceptado(p.descripcion);
}

Resultado Modelo::verificarLimites(lang::Currency kilos) const
{
    const QStringList fuera = confirmacion::mensajesLimites(kilos, pesoMinimo_, pesoMaximo_);
    return fuera.isEmpty() ? Resultado::aceptado() : Resultado::rechazado(fuera.first());
}

void Modelo::cargarCortes()
{
    cortes_.clear();
    if (especie_ == Especie::Ovina) {
        cortes_ << entradaOvina("CARCASA OVINA CONGELADA EN 6 CORTES", "6C")
                << entradaOvina("CORTE EN CUARTOS (3 PARTES) CUARTO DELANTERO/TRASERO/CENTRAL - "
                                "CORTES OVINOS CON HUESO",
                                "3C");
    } else if (const Leido<QString> tipo = repo_->tipoDesposte(); !tipo.leido()) {
        anotado(tipo);
    } else {
        for (const auto& [descripcion, codigo] : anotado(repo_->cortesBovinos(tipo.valor)))
            cortes_ << core::gFunciones().AnchoFijo(descripcion, 100) + kBarraCortes +
                           QString(10, u' ') + codigo;
    }
    // An empty cut list leaves the product list as it was.
    if (!cortes_.isEmpty())
        productos_ = cortes_;
}

void Modelo::cargarArticulos()
{
    if (pieza_ && pieza_->articulo == QStringLiteral("."))
        return;
    const Leido<QString> leido = repo_->tipoDesposte();
    if (!leido.leido()) {
        anotado(leido);
        return;
    }
    const QString& tipo = leido.valor;
    productos_.clear();
    if (lang::Trim(tipo).isEmpty()) {
        tituloProductos_ = QStringLiteral("Mostrando Todos los Articulos");
    } else {
        tituloProductos_ = QStringLiteral("Mostrando ") + anotado(repo_->descripcionTipo(tipo));
        if (lang::Trim(tipo).compare(QStringLiteral("MND"), Qt::CaseInsensitive) == 0)
            return;
    }
    for (const auto& [codigo, descripcion] : anotado(repo_->articulosDelTipo(tipo)))
        productos_ << codigo + QStringLiteral(" - ") + descripcion;
}

int Modelo::indiceCorte(const QString& codigo) const
{
    // Entries carry their code in their last ten characters; shorter entries carry none.
    for (int i = 0; i < cortes_.size(); ++i) {
        const QString& entrada = cortes_[i];
        if (entrada.length() >= 10 &&
            lang::Trim(entrada.right(10)).compare(codigo, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace estacion
