// The station model's order, species, weighing and lists: which order is loaded and in what
// state, the species it is packed as, the weighing the next box takes, and the cut and product
// lists of the species.
#include "packing/station/modelo/modelo.h"

#include "core/datos/comunes.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "packing/station/modelo/box_confirmation.h"
#include "packing/station/modelo/scale_weight.h"
#include "packing/station/modelo/station_pedido.h"

#include <QRegularExpression>
#include <QScopeGuard>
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

lang::Currency kilosDeCaja(lang::Currency kilos)
{
    const qint64 raw = kilos.raw();
    const qint64 absoluto = raw < 0 ? -raw : raw;
    const qint64 centesimos = absoluto / 100 + (absoluto % 100 >= 50 ? 1 : 0);
    return lang::Currency::fromRaw((raw < 0 ? -centesimos : centesimos) * 100);
}

std::optional<lang::Currency> leerKilos(const QString& texto)
{
    static const QRegularExpression numero(QStringLiteral("^([-+]?)(\\d{1,9})(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = numero.match(lang::Trim(texto));
    if (!m.hasMatch())
        return std::nullopt;
    // Beyond the thousandths nothing changes the hundredth a half rounds to.
    const QString decimales = m.captured(3).left(3);
    const std::optional<lang::Currency> leido = lang::Currency::parse(
        m.captured(2) + QStringLiteral(".") + decimales.leftJustified(1, u'0'));
    if (!leido)
        return std::nullopt;
    const lang::Currency kilos = kilosDeCaja(*leido);
    return m.captured(1) == QStringLiteral("-") ? -kilos : kilos;
}

Modelo::Modelo(Repositorio repositorio) : repo_(std::move(repositorio)) {}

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
    const auto [minimo, maximo] = repo_.limitesPeso();
    fijarLimites(minimo, maximo);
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
    kilosNoNumero_.reset();
    esperandoTrama_ = false;
    pedidoAbierto_ = false;
    falloPesada_.reset();
}

void Modelo::pedirPeso()
{
    // What the scale said before this request is no longer the box's weight.
    if (!usaBalanza_)
        return;
    terminarPesada();
    ++pedidosDePeso_;
    esperandoTrama_ = true;
    pedidoAbierto_ = true;
}

bool Modelo::leerPeso(lang::Currency kilos)
{
    if (!usaBalanza_ || !pedidoAbierto_)
        return false;
    esperandoTrama_ = false;
    pesada_ = Pesada{kilosDeCaja(kilos), Pesada::Balanza, pedidosDePeso_};
    return true;
}

void Modelo::fallarPesada(platform::serial::WeighingFailure motivo)
{
    if (!usaBalanza_)
        return;
    terminarPesada();
    falloPesada_ = motivo;
}

void Modelo::teclearKilos(const QString& texto)
{
    // An empty field reads as no kilos.
    const bool vacio = lang::Trim(texto).isEmpty();
    const std::optional<lang::Currency> kilos = vacio ? lang::Currency() : leerKilos(texto);
    kilosNoNumero_.reset();
    // With the scale in use a typed text is no weighing: the scale must answer a request. One
    // under way still takes its answer, which the window shows once the operator is done typing.
    if (usaBalanza_) {
        pesada_.reset();
        falloPesada_.reset();
    } else if (!kilos) {
        terminarPesada();
    }
    if (!kilos) {
        kilosNoNumero_ = lang::Trim(texto);
        return;
    }
    if (!usaBalanza_)
        pesada_ = Pesada{*kilos, Pesada::Tecleada};
}

QString Modelo::textoPesada() const
{
    return pesada_ ? lang::textOf(pesada_->kilos.toDouble()) : QString();
}

void Modelo::descartarPesada()
{
    pesada_.reset();
    kilosNoNumero_.reset();
}

void Modelo::perderBalanza()
{
    terminarPesada();
    balanzaPerdida_ = true;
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
    return repo_.pedidoAlIniciar(secundario());
}

void Modelo::aplicarCabecera(const std::optional<Cabecera>& cabecera)
{
    pedido_->conCabecera = cabecera.has_value();
    pedido_->finalizacion = cabecera ? cabecera->finalizacion : QVariant();
    pedido_->controladoPor = cabecera ? cabecera->controladoPor : QString();
    // A sheep or cattle cut code says the order's species; an open order is packed as chosen.
    especie_ = especieDeCorte(pedido_->controladoPor).value_or(especieElegida_);
}

Resultado Modelo::cargar(const QString& textoPedido)
{
    cancelar();
    pedido_.reset();
    piezas_.clear();
    cajas_.clear();
    pesoValido_ = false;
    productos_.clear();
    ultimoCodigoEtiqueta_.clear();
    // The order is its number: "012" is order 12; a text that is no number opens none.
    const std::optional<qint32> numero = numeroPedido(textoPedido);
    if (!numero)
        return Resultado::rechazado(QString());
    pedido_ = Pedido{*numero, false, QVariant(), QString(), QString()};
    // An order that cannot be read whole is not held: half read, it would show as an open order
    // without its header, pieces or boxes. The failure goes on to the caller.
    auto sinPedido = qScopeGuard([&] {
        pedido_.reset();
        piezas_.clear();
        cajas_.clear();
    });
    aplicarCabecera(repo_.cabecera(*numero));
    cargarCortes();
    const int corte = indiceCorte(lang::Trim(pedido_->controladoPor));
    if (corte >= 0) {
        ultimoCodigoEtiqueta_ = lang::Trim(cortes_[corte].right(9));
        if (ultimoCodigoEtiqueta_ == QStringLiteral("3C"))
            ultimoCodigoEtiqueta_.clear();
    }
    const QStringList avisos = listarPiezas();
    cajas_ = repo_.cajas(*numero);
    sinPedido.dismiss();
    versionCajas_.reset();
    // The pieces that could not be listed are told, each with its own text.
    Resultado r = Resultado::aceptado(avisos.value(0), kAvisoOperador);
    r.siguientes = avisos.mid(1);
    return r;
}

bool Modelo::pedidoFinalizado()
{
    if (!pedido_)
        return false;
    const std::optional<Cabecera> cabecera = repo_.cabecera(pedido_->numero);
    pedido_->conCabecera = cabecera.has_value();
    pedido_->finalizacion = cabecera ? cabecera->finalizacion : QVariant();
    return pedido_->finalizado();
}

QVariant Modelo::finalizacionDe(qint32 pedido) const
{
    const std::optional<Cabecera> cabecera = repo_.cabecera(pedido);
    return cabecera ? cabecera->finalizacion : QVariant();
}

Resultado Modelo::preguntarNueva()
{
    const qint32 mayor = repo_.mayorPedido();
    // The last order is in use once a piece carries its mark or its header is finished: then a
    // new number is taken, else the last order is worked on again.
    const bool enUso =
        mayor > 0 && (repo_.pedidoConPiezasMarcadas(mayor) || !lang::isNull(finalizacionDe(mayor)));
    if (!enUso) {
        planNueva_ = {{mayor == 0 ? 1 : mayor, false}};
        return Resultado::aceptado();
    }
    planNueva_ = {{mayor + 1, true}};
    return Resultado::pregunta(
        QStringLiteral("Inicia un nuevo proceso de produccion \nFecha hora: ") +
            lang::textOf(core::FechaServidor()) + QStringLiteral("\nUsuario ") +
            core::sesion().gUsuarioSesion + QStringLiteral("\n-Confirma? "),
        QStringLiteral("Atencion"));
}

Resultado Modelo::nueva(Especie especie, qint32& numero)
{
    if (!planNueva_)
        preguntarNueva();
    bool conCabecera = false;
    std::tie(numero, conCabecera) = *std::exchange(planNueva_, std::nullopt);
    // Whatever was under way belongs to the order left.
    cancelar();
    especieElegida_ = especie;
    especie_ = especie;
    if (!conCabecera)
        return Resultado::aceptado();
    // Another station may have taken the number meanwhile: the largest is read again and the
    // next one tried once more; failing again, the order open before stays.
    bool repetida = false;
    std::optional<QString> error = repo_.insertarCabecera(numero, &repetida);
    if (error && repetida) {
        numero = repo_.mayorPedido() + 1;
        error = repo_.insertarCabecera(numero);
    }
    if (!error)
        return Resultado::aceptado();
    numero = pedido_ ? pedido_->numero : 0;
    return Resultado::rechazado(*error, QString(), ui::vbOKOnly);
}

Resultado Modelo::preguntarFinalizar(const QString& textoPedido) const
{
    return Resultado::preguntaQueBorra(
        QStringLiteral("Este proceso marca como finalizado la preparacion ") + textoPedido +
            QStringLiteral("\n-Desea continuar? "),
        QStringLiteral("Atencion"));
}

Resultado Modelo::finalizar(const QString& textoPedido)
{
    qint32 cambiadas = 0;
    const std::optional<qint32> numero = numeroPedido(textoPedido);
    if (numero && pedido_ && pedido_->numero == *numero)
        if (auto refusal = verificarEspecie(QStringLiteral("su cierre")))
            return *refusal;
    if (numero) {
        if (const auto error = repo_.finalizar(*numero, cambiadas))
            return Resultado::rechazado(*error, QString(), ui::vbOKOnly);
    }
    // Only a header really finished is reported as such.
    if (cambiadas < 1)
        return Resultado::rechazado(QStringLiteral("No se finalizo la preparacion ") + textoPedido +
                                        QStringLiteral(": no existe su cabecera."),
                                    QStringLiteral("Aviso"));
    // A finished order takes no more pieces or boxes: what was under way ends.
    cancelar();
    if (pedido_ && pedido_->numero == *numero)
        pedidoFinalizado();
    return Resultado::aceptado(QStringLiteral("Finalizado correctamente!"),
                               QStringLiteral("Aviso"));
}

void Modelo::cancelar()
{
    terminarPieza();
    terminarReescritura();
    terminarPesada();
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
    Resultado r = Resultado::aceptado(QString(), QString());
    r.icono = ui::vbOKOnly;
    // An empty text is a failure the operator was already told of.
    const auto avisar = [&](const QString& error) {
        if (error.isEmpty())
            return;
        if (r.mensaje.isEmpty())
            r.mensaje = error;
        else
            r.siguientes << error;
    };
    // The database decides whether the order is still open, so a second run never closes it
    // again.
    const std::optional<Cabecera> cabecera = repo_.cabecera(corrida.pedido);
    if (!cabecera || lang::isNull(cabecera->finalizacion)) {
        if (!cabecera)
            if (const auto error = repo_.insertarCabecera(corrida.pedido))
                avisar(*error);
        qint32 cambiadas = 0;
        if (const auto error = repo_.cerrar(corrida.pedido, corrida.codigoCorte, cambiadas))
            avisar(*error);
        // The closed order takes no more pieces or boxes.
        if (cambiadas > 0 && pedido_ && pedido_->numero == corrida.pedido) {
            cancelar();
            pedidoFinalizado();
        }
    }
    if (corrida.bovino)
        if (const auto error = repo_.marcarCuartosEtiquetados(corrida))
            avisar(*error);
    return r;
}

// ---- Products and lists --------------------------------------------------------------------

Resultado Modelo::verificarProducto(const QString& codigo, Producto* leido) const
{
    const QString producto = lang::Trim(codigo);
    if (producto.isEmpty())
        return Resultado::aceptado();
    const QString tipo = repo_.tipoDesposte();
    const Producto p = repo_.producto(producto, tipo);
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

Resultado Modelo::verificarLimites(const QString& kilos) const
{
    const QStringList fuera = confirmacion::mensajesLimites(
        core::gFunciones().ValorMoneda(lang::Trim(kilos)), pesoMinimo_, pesoMaximo_);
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
    } else {
        for (const auto& [descripcion, codigo] : repo_.cortesBovinos(repo_.tipoDesposte()))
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
    const QString tipo = repo_.tipoDesposte();
    productos_.clear();
    if (lang::Trim(tipo).isEmpty()) {
        tituloProductos_ = QStringLiteral("Mostrando Todos los Articulos");
    } else {
        tituloProductos_ = QStringLiteral("Mostrando ") + repo_.descripcionTipo(tipo);
        if (lang::Trim(tipo).compare(QStringLiteral("MND"), Qt::CaseInsensitive) == 0)
            return;
    }
    for (const auto& [codigo, descripcion] : repo_.articulosDelTipo(tipo))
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
