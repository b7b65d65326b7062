// The station model's screen: the operator's entries as they come (the product, the pieces, the
// product's label), the chosen box shown in their place while it is rewritten and theirs given
// back after, the box highlighted, the status line, and the view the window draws of all of it.
#include "packing/station/modelo/modelo.h"

#include "packing/station/modelo/repositorio.h"

namespace estacion
{

void Modelo::teclearProducto(const QString& codigo)
{
    entradas_.producto = codigo;
}

void Modelo::teclearPiezas(const LecturaPiezas& piezas)
{
    entradas_.piezas = piezas;
}

void Modelo::elegirCorte(const QString& entrada)
{
    const QString texto = lang::Trim(entrada);
    // An entry carries its code in its last ten characters; a shorter text carries none.
    if (texto.length() <= 10)
        return;
    entradas_.producto = lang::Trim(texto.right(10));
    entradas_.rotulo = texto;
}

Resultado Modelo::confirmarProducto(const QString& codigo, Producto* leido)
{
    Producto p;
    const Resultado r = verificarProducto(codigo, &p);
    if (leido)
        *leido = p;
    if (!r.acepto()) {
        // A product of another boning type leaves no description of the one refused.
        if (p.existe && especie_ != Especie::Ovina)
            entradas_.rotulo.clear();
        return r;
    }
    if (!lang::Trim(codigo).isEmpty())
        entradas_.rotulo = p.descripcion;
    return r;
}

void Modelo::inicializar()
{
    cancelar();
    entradas_.producto.clear();
    entradas_.rotulo.clear();
    cajaMarcada_.reset();
    mostrarEnKilos(QString());
}

void Modelo::avisarEnLinea(const QString& linea)
{
    estado_ = linea;
    estadoDeLectura_ = false;
    estadoDeAbandono_ = false;
}

void Modelo::pasoAbandonado(const QString& aviso)
{
    avisarEnLinea(aviso);
    estadoDeAbandono_ = true;
}

void Modelo::terminarReescritura()
{
    cajaElegida_.reset();
    if (!entradasAntes_)
        return;
    // The operator's entries come back, and the weight the rewrite showed goes with it: no new
    // box takes it unseen.
    entradas_ = *std::exchange(entradasAntes_, std::nullopt);
    cajaMarcada_.reset();
    pesada_.reset();
    kilosRechazados_.reset();
    mostrarEnKilos(QString());
}

void Modelo::marcarCaja(const Caja& caja)
{
    cajaMarcada_ = caja.id;
    // The product's label shows the description part of the box's "Articulo" cell.
    const QString articulo = articuloEnGrilla(caja);
    const int guion = articulo.indexOf(u'-');
    entradas_.rotulo = guion < 0 ? QString() : lang::Trim(articulo.mid(guion + 1));
}

std::optional<QDate> diaDe(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().date();
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate();
    if (lang::isNull(valor))
        return std::nullopt;
    if (const auto fecha = lang::parseDate(lang::textOf(valor)); fecha && fecha->isValid())
        return fecha->date();
    return std::nullopt;
}

std::optional<QDate> Modelo::dia() const
{
    // While a chosen box's rewrite shows it, its day is the one on the screen.
    if (cajaElegida_ && entradasAntes_)
        if (const std::optional<Caja> elegida = cajaMostrada(*cajaElegida_))
            return diaDe(elegida->fechaElaboracion);
    return dia_;
}

QString Modelo::fechaProduccion() const
{
    const std::optional<QDate> d = dia();
    return d && d->isValid() ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

Vista Modelo::vista() const
{
    Vista v;
    v.kilos = escribiendoKilos() ? std::nullopt : kilosEnPantalla_;
    v.escriturasKilos = escriturasKilos_;
    v.producto = entradas_.producto;
    v.piezas = entradas_.piezas.texto;
    v.rotuloProducto = entradas_.rotulo;
    const std::optional<Caja> elegida =
        cajaElegida_ && entradasAntes_ ? cajaMostrada(*cajaElegida_) : std::nullopt;
    v.fecha = fechaProduccion();
    if (elegida) {
        v.lote = textoEnGrilla(elegida->idTropa);
        v.planilla = textoEnGrilla(elegida->idPlanilla);
    } else {
        v.lote = pedido_ && pedido_->lote != 0 ? QString::number(pedido_->lote) : QString();
        v.planilla = pieza_ ? QString::number(pieza_->planilla) : QString();
    }
    v.banner = QStringLiteral("Balanza");
    if (reescrituraArmada() && elegida)
        v.banner +=
            QStringLiteral(" - REESCRIBE LA CAJA ") + lang::Trim(textoEnGrilla(elegida->secuencia));
    v.estado = estado_;
    v.cajas = cajasMostradas();
    v.cajaMarcada = cajaMarcada_;
    v.pesada = !(pedido_ && pedido_->finalizado()) || edita();
    // Secondary packing packs the outer boxes of finished orders: its weighing stays open.
    v.pesar = (v.pesada || modo_ == Modo::Secundario) && usaBalanza_;
    v.confirmarCorrecciones = edita() && hayCorrecciones();
    // After a piece the road goes on to the product, then the pieces, then the kilos.
    if (lang::Trim(v.producto).isEmpty())
        v.siguiente = Foco::Producto;
    else if (!entradas_.piezas.esCantidad() || entradas_.piezas.piezas == 0 || !v.pesada)
        v.siguiente = Foco::Piezas;
    else
        v.siguiente = Foco::Kilos;
    return v;
}

} // namespace estacion
