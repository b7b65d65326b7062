// The input fields: their validation by data field (piece identification, weights, product),
// their focus and key events, "Cargar  >", the weight difference and the window's key preview.
#include "core/datos/db_dll.h"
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
    modelo_.empezarValidacion();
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
            if (juzgar(estacion::Modelo::verificarNumeroPedido(texto))) {
                Inicializa();
                CmdIniciar_Click();
            }
        } else if (lang::igual(dato, QStringLiteral("Pieza"))) {
            identificarPieza(lang::Trim(txtFields[kPieza]->text()), rechazo);
        } else if (lang::igual(dato, QStringLiteral("kgp"))) {
            juzgar(modelo_.verificarLimites(texto));
        } else if (lang::igual(dato, QStringLiteral("KilosAnimal"))) {
            if (juzgar(modelo_.verificarLimites(texto))) {
                Diferencia();
                CmdOtro_Click();
            }
        } else if (lang::igual(dato, QStringLiteral("Kilos"))) {
            // A scan typed there never gets here: the window took it as the scan it is.
            const bool conPieza = modelo_.pieza().has_value();
            const estacion::Modelo::EntradaKilos entrada =
                modelo_.enterEnKilos(txtFields[kKilos]->text());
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
            juzgar(estacion::Modelo::verificarPiezas(texto));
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
        modelo_.rechazarValidacion();
    if (fin != ui::StepEnd::Done)
        return;

    if (!rechazo)
        return;
    modelo_.rechazarValidacion();
    mostrar(*rechazo);
    // The refused text is selected, so that the next scan or entry replaces it.
    campo->setFocus();
    if (edicion)
        edicion->selectAll();
}

void frmEmpaque2024::identificarPieza(const QString& codigo,
                                      std::optional<estacion::Resultado>& rechazo)
{
    const bool reescribia = modelo_.reescrituraArmada();
    const estacion::Resultado r =
        pasoDelModelo([&] { return modelo_.identificarPieza(codigo, textoPedido()); });
    mostrarPieza();
    mostrarPiezas();
    // The order as the database gave it: finished elsewhere, its weighing stops.
    mostrarEstadoPedido();
    if (!r.acepto()) {
        rechazo = r;
        return;
    }
    // The new piece ended the rewrite of a chosen box: its entries come back.
    if (reescribia && !modelo_.reescrituraArmada())
        terminarReescritura(true);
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
        pasoDelModelo([&] { return modelo_.verificarProducto(codigo, &leido); });
    if (!r.acepto()) {
        // A product of another boning type leaves no description of the one refused.
        if (leido.existe && !EsOvino())
            lblCategoria->clear();
        rechazo = r;
        return;
    }
    if (codigo.isEmpty())
        return;
    lblCategoria->setText(leido.descripcion);
    cmbCortes->setEditText(core::gFunciones().AnchoFijo(leido.descripcion, 100) +
                           QStringLiteral("\u00a6") + QString(10, u' ') + leido.idArticulo);
}

void frmEmpaque2024::Diferencia()
{
    // Kilos beyond the currency's range leave the difference as it was shown.
    estacion::pasoSilencioso([&] {
        const core::Funciones& f = core::gFunciones();
        const lang::Currency d =
            f.ValorMoneda(lblKGTot[0]->text()) - f.ValorMoneda(txtFields[kKilosAnimal]->text());
        lblKGTot[1]->setText(lang::textOf(d.toDouble()));
    });
}

void frmEmpaque2024::CmdCargar_Click()
{
    if (piezaSinInformar())
        return;
    // It tells its own failures.
    CampoValida(txtFields[kPieza]);
    const bool aceptada = !ErrorValidacion() && modelo_.pieza().has_value();
    FrmBalanza->setEnabled(!Edita());
    habilitarConfirmacion();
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
    const QString codigo = lang::Trim(txtFields[kPieza]->text());
    if (!codigo.isEmpty())
        return false;
    mostrar(modelo_.identificarPieza(codigo));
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
