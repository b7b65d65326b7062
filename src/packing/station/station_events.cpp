// How the station's controls reach their handlers: button clicks, list and grid events, focus
// changes and keys. The window previews every key (Form_KeyDown) before the control's own
// KeyDown and KeyPress handlers, which may swallow or replace the typed character.
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_keys.h"
#include "platform/grid/flex_grid.h"
#include "platform/lang/lang.h"
#include "session/forms/vista_previa_teclas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>

void frmEmpaque2024::conectarEventos()
{
    const std::pair<QPushButton*, void (frmEmpaque2024::*)()> botones[] = {
        {CmdNueva, &frmEmpaque2024::CmdNueva_Click},
        {CmdIniciar, &frmEmpaque2024::CmdIniciar_Click},
        {CmdFinalizar, &frmEmpaque2024::CmdFinalizar_Click},
        {CmdInicializa, &frmEmpaque2024::CmdInicializa_Click},
        {CmdConsulta, &frmEmpaque2024::CmdConsulta_Click},
        {CmdCancelar, &frmEmpaque2024::CmdCancelar_Click},
        {cmdImprimirRomaneoInterno, &frmEmpaque2024::cmdImprimirRomaneoInterno_Click},
        {CmdPrimario, &frmEmpaque2024::CmdPrimario_Click},
        {CmdCargar, &frmEmpaque2024::CmdCargar_Click},
        {CmdOtro, &frmEmpaque2024::CmdOtro_Click},
        {CmdBorrar, &frmEmpaque2024::CmdBorrar_Click},
        {CmdBorrarCuarteo, &frmEmpaque2024::CmdBorrarCuarteo_Click},
        {cmdReimprimirUno, &frmEmpaque2024::cmdReimprimirUno_Click},
        {cmdConfirmar, &frmEmpaque2024::cmdConfirmar_Click},
        {CmdColector, &frmEmpaque2024::CmdColector_Click},
        {CMdPesar, &frmEmpaque2024::CMdPesar_Click},
        {CmdAgregar, &frmEmpaque2024::CmdAgregar_Click},
        {CmdConfig, &frmEmpaque2024::CmdConfig_Click},
    };
    for (const auto& [b, manejador] : botones)
        connect(b, &QPushButton::clicked, this, manejador);

    // The weighing follows the scale switch, and so does "PESAR" while the kilos take a weight;
    // a weight typed over the scale's is no weighing.
    connect(ChkBalanza, &QCheckBox::toggled, this, [this](bool usa) {
        modelo_.usarBalanza(usa);
        CMdPesar->setEnabled(modelo_.vista().pesar);
    });
    // KILOS is the operator's from a key typed into it until another text is put there (the
    // operator's change comes as textEdited and textChanged alike).
    connect(txtFields[kKilos], &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (!dibujando_ && texto != kilosTecleados_)
            modelo_.soltarKilos();
    });
    connect(txtFields[kKilos], &QLineEdit::textEdited, this, [this](const QString& texto) {
        kilosTecleados_ = texto;
        focoEnKilos();
        modelo_.teclearKilos(estacion::leerKilos(texto));
    });
    // The product and the pieces are handed to the model as they change, typed or put there by
    // a list or a look-up; the model's own drawing of them is not handed back.
    connect(txtFields[kCategoria], &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (!dibujando_)
            modelo_.teclearProducto(texto);
    });
    connect(txtFields[kPiezas], &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (!dibujando_)
            modelo_.teclearPiezas(estacion::leerPiezas(texto));
    });

    // A check box's click also comes when code changes its value, as the timer switch expects.
    connect(Chkautomatica, &QCheckBox::toggled, this, &frmEmpaque2024::Chkautomatica_Click);
    connect(Timer1, &QTimer::timeout, this, &frmEmpaque2024::Timer1_Timer);

    // The list's text changed by typing; choosing an entry is its click, not a change.
    connect(cmbCortes->lineEdit(), &QLineEdit::textEdited, this, &frmEmpaque2024::cmbCortes_Change);
    // Choosing an entry, by the operator or by code, is the list's click.
    connect(cmbCortes, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (indice >= 0)
            cmbCortes_Click();
    });
    connect(LstProductos, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0)
            LstProductos_Click();
    });
    // A click on the entry already chosen chooses it again when the product field no longer
    // holds its code (another list or a typed code changed it).
    connect(LstProductos, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!item || item != LstProductos->currentItem())
            return;
        const QString codigo = codigoEntradaProducto(item->text());
        if (!codigo.isEmpty() &&
            lang::Trim(campoDe(QStringLiteral("categoria"), kCategoria)->text()) != codigo)
            LstProductos_Click();
    });
    connect(ListVTropas, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ListVTropas_ItemClick(item); });

    // The grid's keys and focus come through the key preview and the focus events below.
    connect(MSFlexGrid5, &platform::FlexGrid::Click, this, &frmEmpaque2024::MSFlexGrid5_Click);
    connect(MSFlexGrid5, &platform::FlexGrid::DblClick, this,
            &frmEmpaque2024::MSFlexGrid5_DblClick);
    connect(MSFlexGrid5, &platform::FlexGrid::LeaveCell, this,
            &frmEmpaque2024::MSFlexGrid5_LeaveCell);

    // Key preview and focus events: the window watches itself and every control it holds.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool frmEmpaque2024::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return despacharTecla(control, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        teclas_.soltada();
        break;
    case QEvent::MouseButtonPress:
        // A click starts what is typed next anew: keys typed before it make no scan with it.
        tecleado_.clear();
        huellas_.clear();
        break;
    case QEvent::FocusIn:
        razonFoco_ = static_cast<QFocusEvent*>(event)->reason();
        despacharFoco(control, true);
        break;
    case QEvent::FocusOut: {
        // The operator left KILOS (not for a box or a menu over the window): an answer that
        // waited is dropped, never shown under the step that took the focus away (a click on
        // "Confirma Pesada" or "Reimprimir/Modificar" acts on what was typed); the next
        // reading shows the scale again.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(event)->reason();
        if (control == txtFields[kKilos] && razon != Qt::ActiveWindowFocusReason &&
            razon != Qt::PopupFocusReason)
            modelo_.dejarKilos();
        despacharFoco(control, false);
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmEmpaque2024::despacharTecla(QWidget* control, QKeyEvent* evento)
{
    // A key the control leaves unaccepted travels on to its parents: handled once.
    if (!teclas_.nueva(control, evento))
        return false;
    // A scanner's code, wherever it was typed, goes to the one place that takes scans.
    if (!reenviando_ && oirTecla(control, evento))
        return true;
    // Enter or Escape in KILOS ends the operator's typing there, once the key has done its work.
    const bool finTecleo = control == txtFields[kKilos] &&
                           (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter ||
                            evento->key() == Qt::Key_Escape);
    const auto alTerminar = qScopeGuard([&] {
        if (finTecleo) {
            modelo_.terminarTecleoKilos();
            dibujar();
        }
    });

    const int indice = txtFields.indexOf(qobject_cast<QLineEdit*>(control));
    const auto keyDown = [&](QWidget*, int& codigo, int shift) {
        Form_KeyDown(codigo, shift);
        if (indice >= 0)
            txtFields_KeyDown(indice, codigo, shift);
        else if (control == MSFlexGrid5)
            MSFlexGrid5_KeyDown(codigo, shift);
        else if (control == txtEdit)
            txtEdit_KeyDown(codigo, shift);
    };
    const auto keyPress = [&](QWidget*, int& caracter) {
        const int tecleado = caracter;
        if (indice >= 0)
            txtFields_KeyPress(indice, caracter);
        else if (control == MSFlexGrid5)
            MSFlexGrid5_KeyPress(caracter);
        else if (control == txtEdit)
            txtEdit_KeyPress(caracter);
        else if (control == CmdAgregar)
            CmdAgregar_KeyPress(caracter);
        // A character typed on "Confirma Pesada" went on with the focus to the kilos: it is
        // typed there, never lost (a scan typed there is the next piece's, not a weight).
        if (control == CmdAgregar && tecleado > u' ' &&
            QApplication::focusWidget() == txtFields[kKilos]) {
            reenviando_ = true;
            QCoreApplication::sendEvent(txtFields[kKilos], evento);
            reenviando_ = false;
            caracter = 0;
        }
    };
    return session::TeclasDeVentana::despachar(control, evento, keyDown, keyPress);
}

void frmEmpaque2024::despacharFoco(QWidget* control, bool entra)
{
    const int indice = txtFields.indexOf(qobject_cast<QLineEdit*>(control));
    if (indice >= 0) {
        if (entra) {
            txtFields_GotFocus(indice);
        } else {
            bool cancelar = false;
            txtFields_Validate(indice, cancelar);
            if (cancelar) {
                control->setFocus(); // a refused field keeps the focus
                return;
            }
            txtFields_LostFocus(indice);
        }
        return;
    }
    if (entra) {
        if (control == CmdCargar)
            CmdCargar_GotFocus();
        else if (control == MSFlexGrid5)
            MSFlexGrid5_GotFocus();
        else if (control == txtEdit)
            txtEdit_GotFocus();
        return;
    }
    if (control == TxtSegundos) {
        TxtSegundos_LostFocus();
    } else if (control == cmbCortes) {
        // The cut list loses the focus when it goes outside it (not to its own text box).
        QWidget* destino = QApplication::focusWidget();
        if (!destino || (destino != cmbCortes && !cmbCortes->isAncestorOf(destino)))
            cmbCortes_LostFocus();
    }
}
