// Corrections of boxes in the grid: selecting a box for the next confirmation, "Reimprimir/
// Modificar", "Borrar" and the weight totals; and the grid's in-cell editor `txtEdit` with its
// keys and the grid's row keys.
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "packing/station/box_confirmation.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_keys.h"
#include "packing/station/station_sql.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "session/skin/colores_propios.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

namespace
{

namespace gc = grilla_cajas;
using estacion::ejecutar;
using estacion::numeroSql;
using estacion::pasoSilencioso;
using estacion::primerError;
using estacion::textoSql;

const QString kAviso = QStringLiteral("Aviso");

// The product code of an "Articulo" cell: the text before its first `separador`, or all of it.
QString codigoDeArticulo(const QString& celda, const QString& separador)
{
    const int i = celda.indexOf(separador);
    return i < 0 ? celda : celda.left(i);
}

// The cells the editor may change: the weight, the remarks and the pieces. The identity is
// kept out of its reach.
bool columnaEditable(int columna)
{
    return columna == gc::kKg || columna == gc::kObservaciones || columna == gc::kBultos;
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
    int r = 0;
    int columna = 0;
    pasoSilencioso([&] {
        r = g.Row();
        columna = g.Col();
    });
    // A row without a box chooses nothing to rewrite: a rewrite under way ends and the
    // weighing fields keep (or get back) what the operator was packing.
    if (lang::Trim(g.TextMatrix(r, gc::kId)).isEmpty()) {
        terminarReescritura(true);
        return;
    }
    empezarReescritura(r);
    pasoSilencioso([&] {
        if (prevRow != -1)
            DesmarcarFilaGrilla(prevRow);
    });
    pasoSilencioso([&] { MarcarFilaGrilla(static_cast<std::int16_t>(r)); });
    pasoSilencioso([&] { prevRow = static_cast<std::int16_t>(r); });
    pasoSilencioso([&] {
        campoDe(QStringLiteral("categoria"), kCategoria)
            ->setText(codigoDeArticulo(g.TextMatrix(r, gc::kArticulo), QStringLiteral("-")));
    });
    pasoSilencioso([&] { txtFields[kKilos]->setText(g.TextMatrix(r, gc::kKg)); });
    pasoSilencioso([&] {
        campoDe(QStringLiteral("idtropa"), kIdTropa)->setText(g.TextMatrix(r, gc::kIdTropa));
    });
    pasoSilencioso([&] {
        campoDe(QStringLiteral("fecha"), kFecha)->setText(g.TextMatrix(r, gc::kFechaElaboracion));
    });
    pasoSilencioso(
        [&] { campoDe(QStringLiteral("PIEZAS"), kPiezas)->setText(g.TextMatrix(r, gc::kBultos)); });
    pasoSilencioso([&] { lblplanilla->setText(g.TextMatrix(r, gc::kIdPlanilla)); });
    // The highlight walks the row; the clicked cell stays the current one, so that a double
    // click edits the cell it was made on.
    pasoSilencioso([&] { g.setCol(columna); });
}

void frmEmpaque2024::empezarReescritura(int fila)
{
    if (!antesDeReescribir_)
        antesDeReescribir_ =
            CamposPesada{campoDe(QStringLiteral("categoria"), kCategoria)->text(),
                         campoDe(QStringLiteral("idtropa"), kIdTropa)->text(),
                         campoDe(QStringLiteral("fecha"), kFecha)->text(),
                         campoDe(QStringLiteral("PIEZAS"), kPiezas)->text(), lblplanilla->text(),
                         lblCategoria->text()};
    ModoModificacion = true;
    FrmBalanza->setTitle(QStringLiteral("Balanza - LA PROXIMA PESADA REESCRIBE LA CAJA ") +
                         lang::Trim(MSFlexGrid5->TextMatrix(fila, gc::kSec)));
}

void frmEmpaque2024::terminarReescritura(bool devolverCampos)
{
    ModoModificacion = false;
    FrmBalanza->setTitle(QStringLiteral("Balanza"));
    const std::optional<CamposPesada> antes = std::exchange(antesDeReescribir_, std::nullopt);
    if (!antes)
        return;
    pasoSilencioso([&] {
        if (prevRow != -1)
            DesmarcarFilaGrilla(prevRow);
        prevRow = -1;
    });
    if (!devolverCampos)
        return;
    // The next box is the piece's again: its product, lot, sheet and pieces, not the
    // rewritten box's.
    campoDe(QStringLiteral("categoria"), kCategoria)->setText(antes->producto);
    campoDe(QStringLiteral("idtropa"), kIdTropa)->setText(antes->lote);
    campoDe(QStringLiteral("fecha"), kFecha)->setText(antes->fecha);
    campoDe(QStringLiteral("PIEZAS"), kPiezas)->setText(antes->piezas);
    lblplanilla->setText(antes->planilla);
    lblCategoria->setText(antes->rotuloProducto);
    txtFields[kKilos]->clear();
}

void frmEmpaque2024::habilitarPesada(bool pedidoAbierto)
{
    // Secondary packing packs the outer boxes of finished orders.
    if (EmpaqueSecundario)
        return;
    const bool pesar = pedidoAbierto || Edita;
    CmdAgregar->setEnabled(pesar);
    txtFields[kKilos]->setEnabled(pesar);
    CMdPesar->setEnabled(pesar && ChkBalanza->isChecked());
}

void frmEmpaque2024::MSFlexGrid5_DblClick()
{
    if (confirmacionEnCurso_ > 0)
        return;
    pasoSilencioso([&] { MsflexGridEdt(MSFlexGrid5, txtEdit, 32); });
}

void frmEmpaque2024::cmdReimprimirUno_Click()
{
    if (confirmacionEnCurso_ > 0)
        return;
    std::int32_t id = 0;
    pasoSilencioso(
        [&] { id = lang::CLng(lang::Val(MSFlexGrid5->TextMatrix(MSFlexGrid5->Row(), gc::kId))); });
    pasoSilencioso([&] { ModificarUno(); });
    // A label is asked only for a box that is still there.
    pasoSilencioso([&] {
        ado::Recordset rs;
        estacion::abrir(
            QStringLiteral("SELECT ID FROM V_MV_TROPA_EMPAQUE WHERE ID = ") + numeroSql(id), rs);
        const bool existe = id > 0 && !rs.EOF_();
        core::gDB().CierraRecordset(rs);
        if (existe)
            Imprimir(id);
    });
}

void frmEmpaque2024::ModificarUno()
{
    platform::FlexGrid& g = *MSFlexGrid5;
    const int r = g.Row();
    const QString idTexto = lang::Trim(g.TextMatrix(r, gc::kId));
    if (idTexto.isEmpty())
        return;
    const lang::Currency peso =
        core::gFunciones().ValorMoneda(lang::Trim(txtFields[kKilos]->text()));
    const std::int32_t id = lang::CLng(lang::Val(idTexto));
    if (id <= 0)
        return;
    if (peso.isZero()) {
        // A weight of 0 deletes the box, asked and told as "Borrar" does; the row shows it
        // only once the box is gone.
        if (!borrarCaja(id))
            return;
        g.setTextMatrix(r, gc::kId, QStringLiteral("0"));
        g.setTextMatrix(r, gc::kArticulo, QString());
        g.setTextMatrix(r, gc::kKg, lang::textOf(peso.toDouble()));
        g.setRowData(r, 0);
        return;
    }
    const QString codigo = codigoDeArticulo(g.TextMatrix(r, gc::kArticulo), QStringLiteral(" - "));
    ejecutar(QStringLiteral("\r\n update   V_MV_TROPA_EMPAQUE set   KG = ") +
             numeroSql(peso.toDouble()) + QStringLiteral(" , IDARTICULO = ") +
             textoSql(core::gFunciones().FormatoCodigo(codigo, 25)) +
             QStringLiteral("  where id = ") + numeroSql(id));
    if (const auto error = primerError()) {
        ui::MsgBox(*error, ui::vbCritical, kAviso);
        return;
    }
    g.setTextMatrix(r, gc::kKg, lang::textOf(peso.toDouble()));
}

bool frmEmpaque2024::borrarCaja(std::int32_t idCaja)
{
    if (ui::MsgBox(QStringLiteral("Esta seguro de borrar el registro seleccionado?"),
                   ui::vbQuestion + ui::vbYesNo, QStringLiteral("Atencion")) != ui::vbYes)
        return false;
    ejecutar(confirmacion::sentenciaContextoSesion(core::sesion().gUsuarioSesion));
    ejecutar(QStringLiteral("\r\n delete   V_MV_TROPA_EMPAQUE    where id = ") + numeroSql(idCaja));
    if (const auto error = primerError()) {
        ui::MsgBox(*error, ui::vbCritical, kAviso);
        return false;
    }
    return true;
}

void frmEmpaque2024::CmdBorrarCuarteo_Click()
{
    if (confirmacionEnCurso_ > 0)
        return;
    platform::FlexGrid& g = *MSFlexGrid5;
    const int r = g.Row();
    const auto id = lang::Currency::parse(lang::Trim(g.TextMatrix(r, gc::kId)));
    if (!id)
        return;
    if (!borrarCaja(lang::CLng(id->toDouble())))
        return;
    for (int c = 0; c < g.Cols(); ++c)
        g.setTextMatrix(r, c, QString());
    g.setRowData(r, 0);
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
    if (!Edita)
        return;
    bool abrir = false;
    if (!estacion::pasoDatos(rutina, [&] {
            abrir = columnaEditable(grilla->Col()) &&
                    grilla->TextMatrix(grilla->Row(), gc::kIdComprobante).isEmpty();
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
                // The cell's text, chosen whole: what is typed next replaces it.
                editor->setText(grilla->Text());
                editor->selectAll();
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

void frmEmpaque2024::devolverTextoEditor()
{
    if (txtEdit->isHidden())
        return;
    MSFlexGrid5->setText(txtEdit->text());
    txtEdit->setVisible(false);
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
    // Only the grid changes; the edit-mode rewrite takes it as it stands.
    estacion::pasoDatos(QStringLiteral("MSFlexGrid1_KeyDown"), [&] {
        if (KeyCode == 46 && grilla->Rows() > 2)
            grilla->RemoveItem(grilla->Row());
        else if (KeyCode == 45)
            grilla->AddItem(QString(), grilla->Row() + 1);
    });
}

void frmEmpaque2024::MSFlexGrid5_KeyPress(int& KeyAscii)
{
    if (confirmacionEnCurso_ > 0)
        return;
    pasoSilencioso(
        [&] { MsflexGridEdt(MSFlexGrid5, txtEdit, static_cast<std::int16_t>(KeyAscii)); });
}

void frmEmpaque2024::MSFlexGrid5_KeyDown(int KeyCode, int)
{
    if (confirmacionEnCurso_ > 0)
        return;
    pasoSilencioso([&] { ControlActual = txtEdit; });
    pasoSilencioso([&] { TextPropiedades(txtEdit, MSFlexGrid5->Col()); });
    pasoSilencioso([&] { MsflexKey(MSFlexGrid5, static_cast<std::int16_t>(KeyCode)); });
}

void frmEmpaque2024::MSFlexGrid5_GotFocus()
{
    pasoSilencioso([&] { ControlActual = txtEdit; });
    pasoSilencioso([&] { TextPropiedades(txtEdit, MSFlexGrid5->Col()); });
    pasoSilencioso([&] { devolverTextoEditor(); });
}

void frmEmpaque2024::MSFlexGrid5_LeaveCell()
{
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
        if (ErrorValidacion)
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
