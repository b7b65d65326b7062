// The station window as a whole: construction, start-up by mode and shutdown, the screen reset
// and the small enablings, the scale panel's colour, and leaving the station.
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_inicio.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/lang/lang.h"
#include "platform/ui/exit_service.h"
#include "session/forms/barra_estado.h"
#include "session/skin/aplicar_skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace estacion
{
namespace
{
std::function<void()>& inicioInstalado()
{
    static std::function<void()> inicio;
    return inicio;
}
} // namespace

void setInicioAplicacion(std::function<void()> inicio)
{
    inicioInstalado() = std::move(inicio);
}

void iniciarAplicacion()
{
    if (inicioInstalado())
        inicioInstalado()();
}

} // namespace estacion

namespace
{

// The mode word compared whole and without regard to case.
bool esModo(const QString& palabra, const char* modo)
{
    return palabra.compare(QString::fromLatin1(modo), Qt::CaseInsensitive) == 0;
}

} // namespace

frmEmpaque2024::frmEmpaque2024(QWidget* parent) : QMainWindow(parent)
{
    // The model's look-ups show their lists through the look-up service.
    modelo_.fijarLista(&frmEmpaque2024::consultarLista);
    construirControles();
    establecerOrdenTabulacion();
    conectarEventos();
    // The controls are polished once, under the skin, when the window is first shown: the
    // events that the start's banner lets run before the skin is read do not polish them in
    // the plain style first.
    QCoreApplication::removePostedEvents(this, QEvent::PolishRequest);
    for (QWidget* w : findChildren<QWidget*>())
        QCoreApplication::removePostedEvents(w, QEvent::PolishRequest);
    // The program's listener of scans hands this window the scans typed into any window.
    estacion::EscuchaEscaneos::registrar(this);
}

frmEmpaque2024::~frmEmpaque2024()
{
    estacion::EscuchaEscaneos::retirar(this);
}

QList<QWidget*> frmEmpaque2024::controlesCampos() const
{
    QList<QWidget*> controles;
    for (QLineEdit* e : txtFields)
        controles << e;
    return controles;
}

void frmEmpaque2024::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmEmpaque2024::closeEvent(QCloseEvent* event)
{
    // Unloading the station ends the program; the unload is never cancelled.
    if (!descargada_) {
        descargada_ = true;
        Form_Unload();
        ui::endProgram();
    }
    event->accept();
}

void frmEmpaque2024::CmdCancelar_Click()
{
    close();
}

void frmEmpaque2024::Form_Load()
{
    using estacion::pasoSilencioso;
    // The start-up ends the program itself when the database cannot be opened or the sign-in is
    // abandoned; every later step that fails is passed over and the window still opens.
    estacion::iniciarAplicacion();
    if (ui::programEnding())
        return;
    // The station's options and the production date; the server is told who signed in.
    const estacion::Opciones opciones = modelo_.abrir();
    // The window's dress (fonts, status bar, skin, colour): without it the window still works.
    pasoSilencioso([&] { core::gFunciones().PrepararFormulario(this, false); });
    pasoSilencioso([&] { session::CargarBarraEstado(sbStatusBar, QString()); });
    pasoSilencioso([&] { session::AplicarSkin(this); });
    gCFondo = opciones.colorFoco;

    const QString modo = core::sesion().gParametroAdicional;
    modelo_.fijarModo(esModo(modo, "Edita") ? estacion::Modo::Edicion
                      : esModo(modo, "S")   ? estacion::Modo::Secundario
                                            : estacion::Modo::Primario);
    if (!EmpaqueSecundario()) {
        DisposicionPrimaria();
        // A species menu that fails leaves the station's default species.
        if (!Edita())
            pasoSilencioso([&] { SeleccionaEspecie(); });
        FrmFaena->setEnabled(true);
    } else {
        DisposicionSecundaria();
        FrmFaena->setEnabled(false);
    }
    Inicializa();

    MSFlexGrid5->setEnabled(true);
    cmdConfirmar->setVisible(Edita());
    LstProductos->setEnabled(!Edita());
    if (Edita()) {
        FrmBalanza->setEnabled(false);
        FrmFaena->setEnabled(false);
        ListVTropas->setEnabled(false);
    }

    // A scale that cannot be opened leaves the weights to be typed.
    pasoSilencioso([&] {
        AplicarOpcionesBalanza(opciones.usaBalanza, opciones.lecturaAutomatica, opciones.segundos);
    });
    chkPantalla->setChecked(false);

    // With no order proposed, the operator types one.
    pasoSilencioso(
        [&] { txtFields[kIdPreparacion]->setText(QString::number(UltimoIngresoAbierto())); });
    txtFields[kFecha]->setText(modelo_.fechaProduccion());
    txtFields[kFecha]->setEnabled(false);
    // Pieces that cannot be read are read again when the order is loaded ("Cargar").
    pasoSilencioso([&] { CargarTropasPreparadas(); });
    // Its steps tell their own failures.
    cargaTropa();
    // A failed read of the order's state leaves it shown as it was; each write checks it again.
    pasoSilencioso([&] { MensajeFinalizado(); });
    TxtCopias->setText(opciones.copias);
    // In primary packing the piece field has the focus when the window first shows.
    if (!EmpaqueSecundario())
        txtFields[kPieza]->setFocus();
    // What the start could not read is told once the window is up.
    contarFallas();
}

void frmEmpaque2024::Form_Unload()
{
    // The copies (the number the copies field starts with) and the scale options go back into
    // the configuration; a window whose start opened no database has nowhere to store them.
    if (modelo_.guardarCopias(lang::Val(TxtCopias->text())))
        GrabaBalanza();
    // What could not be stored is written down.
    contarFallas();
}

void frmEmpaque2024::Inicializa()
{
    FrmFaena->setEnabled(!EmpaqueSecundario());
    ListVTropas->setEnabled(true);
    FrmBalanza->setEnabled(false);
    pintarColor(QApplication::palette().color(QPalette::Button));

    // The reset ends the piece, the weighing and any rewrite, and empties the product.
    modelo_.inicializar();
    // Limits that cannot be read keep those read before.
    estacion::pasoSilencioso([&] { modelo_.leerLimites(); });
    contarFallas();
    lblMinimo->setText(QStringLiteral("Minimo Permitido : ") + lang::textOf(PesoMinimo()) +
                       QStringLiteral(" kg"));
    lblMaximo->setText(QStringLiteral("Maximo Permitido : ") + lang::textOf(PesoMaximo()) +
                       QStringLiteral(" kg"));

    LstProductos->clear();
    inicializaGrid();
    txtFields[kSecuencia]->clear();
    if (Edita())
        lblTitulo->setText(QStringLiteral("EDICION DE EMPAQUE"));
    lblTitulo->repaint();
    InicializaDetalle();
    dibujar();
}

void frmEmpaque2024::InicializaDetalle()
{
    for (QLabel* l : {lbltropa, lblplanilla, lblLado, lblSecuencia, lblKg, lblCategoriaTropa,
                      LblEspecie, lblDetalle, LblFhFaena, lblIdSTock})
        l->clear();
    txtFields[kKilosAnimal]->clear();
}

void frmEmpaque2024::DetalleOnOff(bool activo)
{
    for (QWidget* w : {static_cast<QWidget*>(CmdCargar), static_cast<QWidget*>(CmdBorrar),
                       static_cast<QWidget*>(CmdOtro), static_cast<QWidget*>(CmdBorrarCuarteo),
                       static_cast<QWidget*>(cmdReimprimirUno), static_cast<QWidget*>(CmdFinalizar),
                       static_cast<QWidget*>(CmdColector)})
        w->setEnabled(activo);
    cmbCortes->setEnabled(true);
    DetalleOnOffEempaqueSec();
}

void frmEmpaque2024::DetalleOnOffEempaqueSec()
{
    if (EmpaqueSecundario()) {
        for (QWidget* w : {static_cast<QWidget*>(cmbCortes), static_cast<QWidget*>(CmdPrimario),
                           static_cast<QWidget*>(CmdCargar), static_cast<QWidget*>(CmdOtro),
                           static_cast<QWidget*>(CmdBorrar), static_cast<QWidget*>(CmdNueva)})
            w->setEnabled(false);
        txtFields[kCategoria]->setEnabled(true);
    }
    FrmFaena->setEnabled(!EmpaqueSecundario());
}

void frmEmpaque2024::pintarColor(const QColor& color)
{
    for (QWidget* w : {static_cast<QWidget*>(FrmBalanza), static_cast<QWidget*>(Label6),
                       static_cast<QWidget*>(Label2)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, color);
        w->setPalette(p);
    }
}

void frmEmpaque2024::DetalleTropa() {}

QVariant frmEmpaque2024::habilitaCat(const QVariant&)
{
    return {};
}

void frmEmpaque2024::ProcedimientoVacio() {}
