// Corrections of boxes in the grid: selecting a box for the next confirmation, "Reimprimir/
// Modificar", "Borrar" and the weight totals; and the grid's in-cell editor `txtEdit` with its
// keys and the grid's row keys.
#include "core/utilidades/globales.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_keys.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "session/skin/colores_propios.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

namespace gc = grilla_cajas;
using estacion::pasoSilencioso;

// The cells the editor may change: the weight, the remarks and the pieces, each the model's
// correction of that value of the box. The identity is kept out of its reach.
std::optional<estacion::Modelo::CampoCorregible> campoCorregible(int columna)
{
    using Campo = estacion::Modelo::CampoCorregible;
    switch (columna) {
    case gc::kKg:
        return Campo::Kilos;
    case gc::kBultos:
        return Campo::Piezas;
    case gc::kObservaciones:
        return Campo::Observaciones;
    default:
        return std::nullopt;
    }
}

// Scrolls one row when the current cell is not fully visible.
void mostrarCelda(platform::FlexGrid& g)
{
    if (g.height() * platform::kTwipsPerPixel < g.CellTop() + g.CellHeight())
        g.setTopRow(g.TopRow() + 1);
}

} // namespace

// ---- Selection, "Reimprimir/Modificar", "Borrar", totals ----------------------------------

void frmEmpaque2024::MSFlexGrid5_Click()
{
    if (confirmacionEnCurso_ > 0)
        return;
    platform::FlexGrid& g = *MSFlexGrid5;
    const int r = g.Row();
    const int columna = g.Col();
    // The box already chosen, clicked again: on to its weighing, as Enter on the grid goes.
    const bool otraVez = modelo_.reescrituraArmada() && modelo_.cajaElegida() == g.RowData(r);
    // A row without a box chooses nothing: a rewrite under way ends and the weighing entries
    // get back what the operator was packing. A box's row shows the box in the weighing's
    // fields, as the model holds it.
    modelo_.elegirCaja(g.RowData(r));
    // The model read what other stations changed since: their rows drawn as it holds them, the
    // clicked box's row found again where a box gone moved it.
    const qint32 clicada = g.RowData(r);
    dibujarCajasCambiadas(true);
    dibujar();
    // The highlight walks the row; the clicked cell stays the current one, so that a double
    // click edits the cell it was made on.
    const auto fila = clicada != 0 ? filaDeCaja_.constFind(clicada) : filaDeCaja_.cend();
    g.setRow(fila != filaDeCaja_.cend() ? *fila : std::min(r, g.Rows() - 1));
    g.setCol(columna);
    if (otraVez)
        seguirAPesada();
}

void frmEmpaque2024::seguirAPesada()
{
    if (txtFields[kKilos]->isEnabled() && FrmBalanza->isEnabled())
        txtFields[kKilos]->setFocus();
    else
        mostrar(pasoDelModelo([&] { return modelo_.pesadaCerrada(); }));
}

void frmEmpaque2024::MSFlexGrid5_DblClick()
{
    if (confirmacionEnCurso_ > 0)
        return;
    // Its steps tell their own failures.
    MsflexGridEdt(MSFlexGrid5, txtEdit, 32);
}

void frmEmpaque2024::cmdReimprimirUno_Click()
{
    if (confirmacionEnCurso_ > 0)
        return;
    const std::optional<qint32> id = modelo_.cajaElegida();
    bool hecho = false;
    // What the model refused it told; a failure of the grid's redraw after it leaves the rows as
    // they were, and the box chosen stays chosen below.
    pasoSilencioso([&] { hecho = modificarElegida(); });
    // A label is asked only for a box the model took, still there, with what it now holds; a
    // refused one was told why. A label that cannot be printed leaves the box as written, and
    // "Reimprimir" prints it again.
    pasoSilencioso([&] {
        const estacion::Caja* caja = id && hecho ? modelo_.caja(*id) : nullptr;
        if (caja)
            imprimirEtiqueta(*id, caja->articulo, EsOvino());
    });
    // Done, the box is chosen no more (the operator's entries come back); refused, it stays
    // chosen for another try.
    dibujar();
}

void frmEmpaque2024::ModificarUno()
{
    modificarElegida();
}

bool frmEmpaque2024::modificarElegida()
{
    const std::optional<qint32> id = modelo_.cajaElegida();
    if (!id) {
        mostrar(pasoDelModelo(
            [&] { return modelo_.modificarUno(estacion::leerKilos(txtFields[kKilos]->text())); }));
        return false;
    }
    entregarKilos();
    estacion::Resultado r = pasoDelModelo(
        [&] { return modelo_.modificarUno(estacion::leerKilos(txtFields[kKilos]->text())); });
    // No kilos deletes the box, asked and told as "Borrar" does; declined, the box is left
    // as it is and no longer chosen.
    if (r.tipo == estacion::Resultado::Pregunta) {
        // Declined, the box stays as it is (its label printed again).
        if (mostrar(r) != ui::vbYes) {
            modelo_.soltarCaja();
            return true;
        }
        r = pasoDelModelo([&] { return modelo_.borrarCaja(); });
    }
    dibujar();
    if (!r.acepto()) {
        mostrarEstadoPedido();
        // A redraw that fails leaves the rows as they were: the refusal is told all the same.
        pasoSilencioso([&] { dibujarCajasCambiadas(); });
        mostrar(r);
        return false;
    }
    platform::FlexGrid& g = *MSFlexGrid5;
    // The box deleted by its kilos 0: its row says so.
    if (!modelo_.caja(*id)) {
        for (int fila = gc::kPrimeraFila; fila < g.Rows(); ++fila) {
            if (g.RowData(fila) != *id)
                continue;
            g.setTextMatrix(fila, gc::kId, QStringLiteral("0"));
            g.setTextMatrix(fila, gc::kArticulo, QString());
            g.setTextMatrix(fila, gc::kKg, QStringLiteral("0"));
            g.setRowData(fila, 0);
            filaDeCaja_.remove(*id);
        }
    }
    dibujarCajasCambiadas();
    return true;
}

void frmEmpaque2024::CmdBorrarCuarteo_Click()
{
    if (confirmacionEnCurso_ > 0)
        return;
    const std::optional<qint32> elegida = modelo_.cajaElegida();
    estacion::Resultado r = estacion::Resultado::rechazado(QString());
    if (!estacion::paso([&] { r = pasoDelModelo([&] { return modelo_.preguntarBorrado(); }); }))
        return;
    // A deletion the model refuses is told without asking first.
    if (r.tipo == estacion::Resultado::Pregunta) {
        if (mostrar(r) != ui::vbYes)
            return;
        if (!estacion::paso([&] { r = pasoDelModelo([&] { return modelo_.borrarCaja(); }); }))
            return;
    }
    if (!r.acepto()) {
        mostrarEstadoPedido();
        // A redraw that fails leaves the rows as they were: the refusal is told all the same.
        pasoSilencioso([&] { dibujarCajasCambiadas(); });
        dibujar();
        mostrar(r);
        return;
    }
    // The deleted box's row is emptied in place (the boxes another station deleted leave the
    // grid) with the others redrawn; a redraw that fails leaves the rows as they were, the box
    // deleted all the same.
    pasoSilencioso([&] {
        if (const auto fila = elegida ? filaDeCaja_.constFind(*elegida) : filaDeCaja_.cend();
            fila != filaDeCaja_.cend() && !modelo_.caja(*elegida))
            vaciarFilaCaja(*fila);
        dibujarCajasCambiadas();
    });
    dibujar();
}

void frmEmpaque2024::Totalizar()
{
    const core::Funciones& f = core::gFunciones();
    platform::FlexGrid& g = *MSFlexGrid5;
    lang::Currency total;
    for (int r = gc::kPrimeraFila; r < g.Rows(); ++r)
        total += f.ValorMoneda(g.TextMatrix(r, gc::kKg));
    const lang::Currency pieza = f.ValorMoneda(lblKg->text());
    const lang::Currency diferencia = pieza - total;
    lblKGTot[0]->setText(lang::textOf(pieza.toDouble()));
    lblKGTot[1]->setText(lang::textOf(total.toDouble()));
    lblKGTot[2]->setText(lang::textOf(diferencia.toDouble()));
    const bool positiva = diferencia >= lang::Currency();
    lblKGTot[2]->setAutoFillBackground(true);
    session::pintarColores(
        lblKGTot[2], {{QPalette::WindowText, positiva ? QColor(Qt::green) : QColor(Qt::white)},
                      {QPalette::Window, positiva ? QColor(Qt::black) : QColor(Qt::red)}});
}

// ---- The cell editor ------------------------------------------------------------------------

void frmEmpaque2024::TextPropiedades(QWidget* control, std::int32_t columna)
{
    if (lang::Trim(control->objectName()).compare(QStringLiteral("TxtEdit"), Qt::CaseInsensitive) ==
            0 &&
        columna == gc::kKg) {
        control->setProperty("DataField", QStringLiteral("kgP"));
        control->setProperty("Tag", QString());
    } else {
        control->setProperty("DataField", QString());
    }
}

void frmEmpaque2024::MsflexGridEdt(platform::FlexGrid* grilla, QLineEdit* editor,
                                   std::int16_t KeyAscii)
{
    const QString rutina = QStringLiteral("MSFLEXGRIDEDT");
    if (!Edita())
        return;
    // Only a box of the edit opens, and of it only the cells the model corrects: a row without a
    // box has nothing to correct, and a box with a voucher is not corrected.
    bool abrir = false;
    if (!estacion::pasoDatos(rutina, [&] {
            abrir = campoCorregible(grilla->Col()) &&
                    modelo_.cajaCorregible(grilla->RowData(grilla->Row()));
        }))
        return;
    if (!abrir)
        return;
    const std::function<void()> pasos[] = {
        [&] {
            const QPoint esquina = grilla->mapTo(
                editor->parentWidget(), QPoint(grilla->CellLeft() / platform::kTwipsPerPixel,
                                               grilla->CellTop() / platform::kTwipsPerPixel));
            editor->setGeometry(esquina.x(), esquina.y(),
                                grilla->CellWidth() / platform::kTwipsPerPixel,
                                grilla->CellHeight() / platform::kTwipsPerPixel);
            editor->setVisible(true);
            editor->raise();
        },
        [&] { TextPropiedades(editor, grilla->Col()); },
        [&] {
            if (KeyAscii >= 0 && KeyAscii <= 32) {
                // The cell's text with the cursor at its end: what is typed next is added.
                editor->setText(grilla->Text());
                editor->deselect();
                editor->setCursorPosition(int(editor->text().size()));
            } else {
                editor->setText(QString(QChar(KeyAscii)));
                editor->setCursorPosition(1);
            }
        },
        [&] { mostrarCelda(*grilla); },
        [&] { editor->setFocus(); },
    };
    for (const auto& p : pasos)
        if (!estacion::pasoDatos(rutina, p))
            return;
}

std::optional<estacion::Resultado> frmEmpaque2024::tomarEdicion()
{
    if (txtEdit->isHidden())
        return std::nullopt;
    platform::FlexGrid& g = *MSFlexGrid5;
    const int fila = g.Row();
    const qint32 id = g.RowData(fila);
    if (const auto campo = campoCorregible(g.Col())) {
        using Campo = estacion::Modelo::CampoCorregible;
        const QString texto = txtEdit->text();
        const estacion::Resultado r =
            *campo == Campo::Kilos    ? modelo_.corregirKilos(id, estacion::leerKilos(texto))
            : *campo == Campo::Piezas ? modelo_.corregirPiezas(id, estacion::leerPiezas(texto))
                                      : modelo_.corregirObservaciones(id, texto);
        // A silent refusal is a row that holds no box of the edit: nothing to keep open for.
        if (!r.acepto() && !r.mensaje.isEmpty())
            return r;
    }
    txtEdit->setVisible(false);
    if (const std::optional<estacion::Caja> caja = modelo_.cajaMostrada(id)) {
        const int columna = g.Col();
        escribirFilaCaja(fila, *caja);
        g.setRow(fila);
        g.setCol(columna);
    }
    dibujar();
    return std::nullopt;
}

bool frmEmpaque2024::entregarEdicion()
{
    const std::optional<estacion::Resultado> rechazo = tomarEdicion();
    if (!rechazo)
        return true;
    mostrar(*rechazo);
    txtEdit->setFocus();
    txtEdit->selectAll();
    return false;
}

void frmEmpaque2024::devolverTextoEditor()
{
    const std::optional<estacion::Resultado> rechazo = tomarEdicion();
    if (!rechazo)
        return;
    // Closed before the message: the focus coming back to the grid finds nothing to give back.
    txtEdit->setVisible(false);
    mostrar(*rechazo);
}

void frmEmpaque2024::EditKeyCode(platform::FlexGrid* grilla, QLineEdit* editor,
                                 std::int16_t KeyCode, int)
{
    const QString rutina = QStringLiteral("EditKeyCode");
    // Focus to the grid gives the text back; it is given back here too, so that it does not
    // wait for the focus event of a window that is not shown.
    const auto alaGrilla = [&] {
        devolverTextoEditor();
        grilla->setFocus();
        QApplication::processEvents();
    };
    std::vector<std::function<void()>> pasos;
    switch (KeyCode) {
    case teclas::kEnter:
        pasos = {alaGrilla};
        break;
    case 27:
        pasos = {[&] { editor->setVisible(false); }, [&] { grilla->setFocus(); }};
        break;
    case 38:
        pasos = {alaGrilla, [&] {
                     if (grilla->Row() > grilla->FixedRows())
                         grilla->setRow(grilla->Row() - 1);
                 }};
        break;
    case 40:
        pasos = {alaGrilla, [&] {
                     if (grilla->Row() < grilla->Rows() - 1) {
                         grilla->setRow(grilla->Row() + 1);
                         grilla->setCol(0);
                     }
                 }};
        break;
    default:
        break;
    }
    pasos.push_back([&] { mostrarCelda(*grilla); });
    for (const auto& p : pasos)
        if (!estacion::pasoDatos(rutina, p))
            return;
}

void frmEmpaque2024::MsflexKey(platform::FlexGrid* grilla, std::int16_t KeyCode)
{
    // Only the grid changes; in edit mode a box's row goes only with the model's removal of the
    // box, which its confirmation deletes.
    estacion::pasoDatos(QStringLiteral("MSFlexGrid1_KeyDown"), [&] {
        if (KeyCode == 46 && grilla->Rows() > 2) {
            const qint32 id = grilla->RowData(grilla->Row());
            if (Edita() && id != 0 && !modelo_.quitarCaja(id).acepto())
                return;
            grilla->RemoveItem(grilla->Row());
            dibujar();
        } else if (KeyCode == 45) {
            grilla->AddItem(QString(), grilla->Row() + 1);
        }
    });
}

void frmEmpaque2024::MSFlexGrid5_KeyPress(int& KeyAscii)
{
    if (confirmacionEnCurso_ > 0)
        return;
    // Outside edit mode no cell is edited: Enter on the grid goes on to the kilos, where the
    // next Enter confirms the weighing of the chosen box; with the weighing closed it tells why.
    if (!Edita() && KeyAscii == teclas::kEnter) {
        seguirAPesada();
        return;
    }
    // Its steps tell their own failures.
    MsflexGridEdt(MSFlexGrid5, txtEdit, static_cast<std::int16_t>(KeyAscii));
}

void frmEmpaque2024::MSFlexGrid5_KeyDown(int KeyCode, int)
{
    if (confirmacionEnCurso_ > 0)
        return;
    ControlActual = txtEdit;
    TextPropiedades(txtEdit, MSFlexGrid5->Col());
    // Its step tells its own failure.
    MsflexKey(MSFlexGrid5, static_cast<std::int16_t>(KeyCode));
}

void frmEmpaque2024::MSFlexGrid5_GotFocus()
{
    ControlActual = txtEdit;
    TextPropiedades(txtEdit, MSFlexGrid5->Col());
    // A grid emptied meanwhile has no current cell to take the text: the edit is dropped.
    pasoSilencioso([&] { devolverTextoEditor(); });
}

void frmEmpaque2024::MSFlexGrid5_LeaveCell()
{
    // A grid emptied meanwhile has no current cell to take the text: the edit is dropped.
    pasoSilencioso([&] { devolverTextoEditor(); });
}

void frmEmpaque2024::txtEdit_GotFocus()
{
    ControlActual = txtEdit;
    TextPropiedades(txtEdit, MSFlexGrid5->Col());
}

void frmEmpaque2024::txtEdit_KeyDown(int KeyCode, int)
{
    // Enter confirms; Up and Down give the text back too, so they are validated the same way.
    // Esc drops the typed text without a check.
    const bool confirma =
        core::gEnlaceCampos().EsTeclaConfirmar(KeyCode) || KeyCode == 38 || KeyCode == 40;
    if (confirma) {
        CampoValida(txtEdit);
        if (ErrorValidacion() || !entregarEdicion())
            return;
    } else if (KeyCode != 27) {
        return;
    }
    EditKeyCode(MSFlexGrid5, txtEdit, static_cast<std::int16_t>(KeyCode), 0);
}

void frmEmpaque2024::txtEdit_KeyPress(int& KeyAscii)
{
    if (KeyAscii == teclas::kEnter) {
        KeyAscii = 0;
        return;
    }
    if (MSFlexGrid5->Col() == 0 || (KeyAscii != u',' && KeyAscii != u'.'))
        return;
    const QString separador = core::gEnlaceCampos().SeparadorDecimal();
    KeyAscii = separador.at(0).unicode();
    if (lang::Trim(txtEdit->text()).contains(separador.at(0)))
        KeyAscii = 0;
}
