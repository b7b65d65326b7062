// The input fields: their validation by data field (piece identification, weights, product),
// their focus and key events, "Cargar  >", the weight difference and the window's key preview.
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_keys.h"
#include "packing/station/station_steps.h"
#include "platform/grid/ole_color.h"
#include "platform/ui/dialogs.h"
#include "session/skin/colores_propios.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <optional>

QLineEdit* frmEmpaque2024::campoDe(const QString& dato, int porDefecto) const
{
    // Each confirmation asks for several fields: the index found before is taken while that
    // field still carries the name, instead of reading every field's data field again.
    if (const auto visto = indicesCampos_.constFind(dato); visto != indicesCampos_.cend()) {
        QLineEdit* campo = txtFields.value(*visto);
        if (campo && campo->property(core::EnlaceCampos::kPropiedadCampo)
                             .toString()
                             .compare(dato, Qt::CaseInsensitive) == 0)
            return campo;
    }
    const int i = core::gEnlaceCampos().IndiceCampo(dato, controlesCampos());
    if (i >= 0)
        indicesCampos_.insert(dato, i);
    return txtFields[i < 0 ? porDefecto : i];
}

void frmEmpaque2024::CampoValida(QWidget* campo)
{
    errorValidacion_ = false;
    if (!campo)
        return;
    auto* edicion = qobject_cast<QLineEdit*>(campo);
    const QString texto = lang::Trim(edicion ? edicion->text() : QString());
    const QString dato = lang::Trim(campo->property("DataField").toString());
    std::optional<estacion::Resultado> rechazo;
    const auto juzgar = [&](const estacion::Resultado& r) {
        if (!r.acepto())
            rechazo = r;
        return r.acepto();
    };

    const auto validar = [&] {
        if (lang::igual(dato, QStringLiteral("IdPreparacion"))) {
            // A text that names no order is told, and the order on screen stays as it was.
            const estacion::LecturaPedido pedido = estacion::leerPedido(texto);
            if (juzgar(pedido.esPedido() ? estacion::Resultado::aceptado()
                                         : estacion::Resultado::rechazado(pedido.motivo()))) {
                Inicializa();
                CmdIniciar_Click();
            }
        } else if (lang::igual(dato, QStringLiteral("Pieza"))) {
            identificarPieza(txtFields[kPieza]->text(), rechazo);
        } else if (lang::igual(dato, QStringLiteral("kgp"))) {
            juzgar(verificarKilos(texto));
        } else if (lang::igual(dato, QStringLiteral("KilosAnimal"))) {
            if (juzgar(verificarKilos(texto))) {
                Diferencia();
                CmdOtro_Click();
            }
        } else if (lang::igual(dato, QStringLiteral("Kilos"))) {
            // A scan typed there never gets here: the window took it as the scan it is.
            const bool conPieza = modelo_.pieza().has_value();
            const estacion::Modelo::EntradaKilos entrada =
                modelo_.enterEnKilos(estacion::leerKilos(txtFields[kKilos]->text()));
            if (entrada.tipo == estacion::Modelo::EntradaKilos::Vacia) {
                txtFields[kCategoria]->setFocus();
            } else if (entrada.tipo == estacion::Modelo::EntradaKilos::Rechazo) {
                if (conPieza && !modelo_.pieza())
                    mostrarPieza();
                rechazo = entrada.rechazo;
            } else {
                CmdAgregar_Click();
            }
        } else if (lang::igual(dato, QStringLiteral("Categoria"))) {
            validarProducto(texto, rechazo);
        } else if (lang::igual(dato, QStringLiteral("Piezas"))) {
            // An empty field passes, and is told missing only when a box is confirmed.
            const estacion::LecturaPiezas piezas = estacion::leerPiezas(texto);
            if (!piezas.esCantidad() && piezas.falla != estacion::FallaLectura::Vacio)
                juzgar(estacion::Resultado::rechazado(piezas.motivo()));
        }
    };

    // Any failure but error 5 goes to the utility error box: Reintentar validates again, Omitir
    // leaves the field as it stands, Anular refuses it.
    const ui::StepEnd fin =
        core::runStepsOutcome({[&]() -> std::optional<core::ErrorInfo> {
                                  rechazo.reset();
                                  const std::optional<core::ErrorInfo> e =
                                      core::errorDelTrabajo(validar);
                                  if (e && lang::igual(dato, QStringLiteral("Pieza")))
                                      mostrarPieza();
                                  // Error 5, an argument the validation cannot take (a read with an
                                  // unpaired quote …), is passed over as the station always has:
                                  // the validation ends there, a refusal met before it stands, and
                                  // the failure is written to DMERR.LOG.
                                  if (e && e->number == 5) {
                                      core::reporterSilencioso(QStringLiteral("CampoValida"))(*e);
                                      return std::nullopt;
                                  }
                                  return e;
                              }},
                              core::reporterUtilidad());
    if (fin == ui::StepEnd::Left)
        errorValidacion_ = true;
    if (fin != ui::StepEnd::Done)
        return;

    if (!rechazo)
        return;
    errorValidacion_ = true;
    mostrar(*rechazo);
    // The refused text is selected, so that the next scan or entry replaces it.
    campo->setFocus();
    if (edicion)
        edicion->selectAll();
}

void frmEmpaque2024::identificarPieza(const QString& codigo,
                                      std::optional<estacion::Resultado>& rechazo)
{
    const estacion::Resultado r = pasoDelModelo([&] {
        return modelo_.identificarPieza(estacion::leerCodigoPieza(codigo),
                                        estacion::leerPedido(textoPedido()));
    });
    mostrarPieza();
    mostrarPiezas();
    // The order as the database gave it: finished elsewhere, its weighing stops.
    mostrarEstadoPedido();
    if (!r.acepto()) {
        rechazo = r;
        return;
    }
    // The new piece ended the rewrite of a chosen box: its entries come back.
    dibujar();
    // A product list that cannot be read stays empty, and the next piece reads it again.
    if (LstProductos->count() == 0)
        estacion::pasoSilencioso([&] { cargarArticulos(); });
    // A piece accepted by Enter or from the list readies the weighing as "Cargar  >" does.
    if (!Edita())
        FrmBalanza->setEnabled(true);
    txtFields[kPieza]->clear();
    enfocarTrasPieza();
}

void frmEmpaque2024::validarProducto(const QString& codigo,
                                     std::optional<estacion::Resultado>& rechazo)
{
    estacion::Producto leido;
    const estacion::Resultado r =
        pasoDelModelo([&] { return modelo_.confirmarProducto(codigo, &leido); });
    dibujar();
    if (!r.acepto()) {
        rechazo = r;
        return;
    }
    if (codigo.isEmpty())
        return;
    cmbCortes->setEditText(core::gFunciones().AnchoFijo(leido.descripcion, 100) +
                           QStringLiteral("\u00a6") + QString(10, u' ') + leido.idArticulo);
}

void frmEmpaque2024::Diferencia()
{
    // The piece's own weight less the actual weight typed (a text that is no number reads 0);
    // kilos beyond the currency's range leave the difference as it was shown.
    estacion::pasoSilencioso([&] {
        const std::optional<estacion::Pieza>& pieza = modelo_.pieza();
        const lang::Currency d = (pieza ? pieza->kilos : lang::Currency()) -
                                 core::gFunciones().ValorMoneda(txtFields[kKilosAnimal]->text());
        lblKGTot[1]->setText(lang::textOf(d.toDouble()));
    });
}

estacion::Resultado frmEmpaque2024::verificarKilos(const QString& texto) const
{
    const estacion::LecturaKilos kilos = estacion::leerKilos(texto);
    if (!kilos.esPeso())
        return estacion::Resultado::rechazado(kilos.motivo(), estacion::kAvisoOperador,
                                              ui::vbExclamation);
    return modelo_.verificarLimites(kilos.kilos);
}

void frmEmpaque2024::CmdCargar_Click()
{
    if (piezaSinInformar())
        return;
    // It tells its own failures.
    CampoValida(txtFields[kPieza]);
    const bool aceptada = !ErrorValidacion() && modelo_.pieza().has_value();
    FrmBalanza->setEnabled(!Edita());
    dibujar();
    // A failed read of the order's state leaves it shown as it was; each write checks it again.
    estacion::pasoSilencioso([&] { MensajeFinalizado(); });
    // An accepted piece goes on to its box; a refused one is typed again.
    if (aceptada)
        enfocarTrasPieza();
    else
        txtFields[kPieza]->setFocus();
}

bool frmEmpaque2024::piezaSinInformar()
{
    if (!lang::Trim(txtFields[kPieza]->text()).isEmpty())
        return false;
    mostrar(estacion::Resultado::rechazado(estacion::kPiezaSinInformar, QString()));
    return true;
}

void frmEmpaque2024::CmdCargar_GotFocus()
{
    if (!txtFields[kPieza]->text().isEmpty())
        return;
    // Nothing to load: Tab goes on past the button, any other way in goes back to the piece.
    if (razonFoco_ == Qt::TabFocusReason)
        focusNextChild();
    else
        txtFields[kPieza]->setFocus();
}

namespace
{

void pintarFondo(QLineEdit* campo, const QColor& color)
{
    session::pintarColores(campo, {{QPalette::Base, color}});
}

} // namespace

void frmEmpaque2024::txtFields_GotFocus(int Index)
{
    QLineEdit* campo = txtFields.value(Index);
    if (!campo)
        return;
    campo->setProperty("CausesValidation", true);
    ControlActual = campo;
    campo->setSelection(0, lang::Trim(campo->text()).length());
    if (Index == kKilos)
        pintarFondo(campo, Qt::black);
    else
        pintarFondo(campo, gCFondo == 0 ? QColor(Qt::cyan) : platform::oleColor(gCFondo));
}

void frmEmpaque2024::txtFields_LostFocus(int Index)
{
    QLineEdit* campo = txtFields.value(Index);
    if (!campo)
        return;
    if (Index == kKilosAnimal)
        Diferencia();
    pintarFondo(campo, Index == kKilos ? QColor(Qt::black) : QColor(Qt::white));
}

void frmEmpaque2024::txtFields_KeyDown(int Index, int KeyCode, int)
{
    QLineEdit* campo = txtFields.value(Index);
    if (!campo || !core::gEnlaceCampos().EsTeclaConfirmar(KeyCode))
        return;
    // A field switched off confirms nothing: the kilos of a finished order (the field itself),
    // the piece field of a closed order (its frame).
    if ((Index == kKilos && !campo->isEnabledTo(campo->parentWidget())) ||
        (Index == kPieza && !campo->isEnabledTo(this)))
        return;
    // Enter on an empty piece field has nothing to identify: it is told, and the accepted piece
    // stays.
    if (Index == kPieza && piezaSinInformar())
        return;
    CampoValida(campo);
    if (ErrorValidacion() || Index == kPieza || Index == kKilos)
        return;
    // The pieces are the last thing typed before the weight: on to the kilos.
    if (Index == kPiezas && txtFields[kKilos]->isEnabled()) {
        txtFields[kKilos]->setFocus();
        return;
    }
    core::gEnlaceCampos().SiguienteCampo(KeyCode);
}

void frmEmpaque2024::txtFields_KeyPress(int Index, int& KeyAscii)
{
    if (KeyAscii != teclas::kEnter || Index == kKilos)
        return;
    if (Index == kKilosAnimal) {
        txtFields[kPieza]->setFocus();
        return;
    }
    QChar c(KeyAscii);
    core::gEnlaceCampos().FiltrarTecla(txtFields.value(Index), c);
    KeyAscii = c.unicode();
}

void frmEmpaque2024::txtFields_Validate(int Index, bool& Cancel)
{
    Cancel = false;
    QLineEdit* campo = txtFields.value(Index);
    if (campo && campo->property("CausesValidation").toBool() &&
        !lang::Trim(campo->text()).isEmpty())
        campo->setProperty("CausesValidation", false);
}

void frmEmpaque2024::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == teclas::kF5)
        Consultar();
}
