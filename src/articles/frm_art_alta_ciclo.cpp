// The article window's life: loading, activation and unloading with the user's options, the
// command keys seen before the focused control, the save, cancel and master-base commands, and
// the focus and key handling of the bound text boxes.
#include "articles/config_formulario.h"
#include "articles/el_codigo.h"
#include "articles/frm_art_alta.h"
#include "articles/grabar_articulo_nuevo.h"
#include "session/skin/colores_propios.h"

#include "core/datos/configuracion.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"
#include "session/forms/validacion_campos.h"
#include "session/forms/vista_previa_teclas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

constexpr int kF2 = 113;
constexpr int kF5 = 116;
constexpr int kF7 = 118;
constexpr int kEsc = 27;

const QString kArchivoIni = QStringLiteral("QV710ap.INI");
const QString kClaveLimpiar = QStringLiteral("Valor");

void pintar(QLineEdit* campo, const QColor& fondo)
{
    session::pintarColores(campo, {{QPalette::Base, fondo}, {QPalette::Text, Qt::black}});
}

} // namespace

void FrmArtAlta::conectar()
{
    connect(CmdAlta, &QPushButton::clicked, this, &FrmArtAlta::CmdAlta_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmArtAlta::cmdCancelar_Click);
    connect(CmdMaestro, &QPushButton::clicked, this, &FrmArtAlta::CmdMaestro_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmArtAlta::cmdConsultar_Click);
    connect(CmdBuscar1, &QPushButton::clicked, this, &FrmArtAlta::CmdBuscar1_Click);
    connect(CmdPegar, &QPushButton::clicked, this, &FrmArtAlta::CmdPegar_Click);
    connect(CmdQuitar1, &QPushButton::clicked, this, &FrmArtAlta::CmdQuitar1_Click);
    connect(CmdGoogle, &QPushButton::clicked, this, &FrmArtAlta::CmdGoogle_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmArtAlta::Command1_Click);
    // An option box's click also comes when the window itself changes its value (the default at
    // load, the restore at activation): those changes are stored too.
    connect(ChkBaseMaestra, &QCheckBox::toggled, this, &FrmArtAlta::ChkBaseMaestra_Click);
    connect(ChkBuscarImagen, &QCheckBox::toggled, this, &FrmArtAlta::ChkBuscarImagen_Click);
    connect(ChkControlPrecios, &QCheckBox::toggled, this, &FrmArtAlta::ChkControlPrecios_Click);
    connect(ChkOrdenDP, &QCheckBox::toggled, this, &FrmArtAlta::ChkOrdenDP_Click);
    connect(ChkLimpiar, &QCheckBox::stateChanged, this, &FrmArtAlta::ChkLimpiar_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });

    session::VistaPreviaTeclas::Manejadores m;
    m.KeyDown = [this](QWidget* control, int& KeyCode, int Shift) {
        if (!cargada_)
            return;
        Form_KeyDown(KeyCode, Shift);
        const int i = txtFields.indexOf(qobject_cast<QLineEdit*>(control));
        if (i >= 0 && cargada_)
            txtFields_KeyDown(i, KeyCode, Shift);
    };
    m.KeyPress = [this](QWidget* control, int& KeyAscii) {
        const int i = txtFields.indexOf(qobject_cast<QLineEdit*>(control));
        if (i >= 0 && cargada_)
            txtFields_KeyPress(i, KeyAscii);
    };
    m.GotFocus = [this](QWidget* control) {
        const int i = txtFields.indexOf(qobject_cast<QLineEdit*>(control));
        if (i >= 0 && cargada_)
            txtFields_GotFocus(i);
    };
    m.LostFocus = [this](QWidget* control, QWidget* destino) {
        const int i = txtFields.indexOf(qobject_cast<QLineEdit*>(control));
        if (i < 0 || !cargada_)
            return;
        txtFields_Validate(i, destino);
        txtFields_LostFocus(i);
    };
    vistaPrevia_ = new session::VistaPreviaTeclas(this, m);
}

// ---- Toolkit events ----

bool FrmArtAlta::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && cargada_)
        Form_Activate();
    return QDialog::event(e);
}

void FrmArtAlta::showEvent(QShowEvent* e)
{
    Cargar();
    QDialog::showEvent(e);
}

void FrmArtAlta::closeEvent(QCloseEvent* e)
{
    // The window's close box unloads it, as Esc does, but leaves pAceptar as it is.
    Descargar();
    QWidget::closeEvent(e);
}

void FrmArtAlta::keyPressEvent(QKeyEvent* e)
{
    // Enter and Esc are the window's own keys (handled by the key preview): the dialog's default
    // button and its reject on Esc are not used.
    QWidget::keyPressEvent(e);
}

void FrmArtAlta::reject()
{
    cmdCancelar_Click();
}

// ---- Lifecycle ----

QString FrmArtAlta::seccionLimpiar()
{
    return core::sesion().gPcUsuario + QStringLiteral("LimpiarPantallaDeArticulos");
}

void FrmArtAlta::Cargar()
{
    if (cargada_)
        return;
    cargada_ = true;
    Form_Load();
}

void FrmArtAlta::Descargar()
{
    if (!cargada_)
        return;
    Form_Unload();
    cargada_ = false;
}

void FrmArtAlta::Form_Load()
{
    if (DesdeConsulta)
        Label1->hide();
    Inicializa();
    CarpetaImagenes = lang::Trim(core::Cfg(QStringLiteral("RutaImagenes")));
    ChkBaseMaestra->setChecked(!lang::Trim(core::Cfg(QStringLiteral("WSArticulos"))).isEmpty());
    // A stored choice that cannot be read leaves the box unticked.
    core::pasoSilencioso([&] {
        const QString guardado = core::gIni().LeerValor(kArchivoIni, seccionLimpiar(),
                                                        kClaveLimpiar, QStringLiteral("0"));
        const int valor = int(lang::Val(guardado));
        ChkLimpiar->setCheckState(valor == 0   ? Qt::Unchecked
                                  : valor == 2 ? Qt::PartiallyChecked
                                               : Qt::Checked);
    });
    const QString tipoEan = lang::Trim(core::Cfg(QStringLiteral("TIPOEAN")));
    DigitosCodigoBalanza = int(tipoEan.count(QLatin1Char('C'), Qt::CaseInsensitive));
    if (DigitosCodigoBalanza == 0)
        DigitosCodigoBalanza = 5;
}

void FrmArtAlta::Form_Activate()
{
    for (const char* nombre :
         {"ChkBuscarImagen", "ChkBaseMaestra", "ChkOrdenDP", "ChkControlPrecios"})
        // An option whose stored state cannot be read keeps the state it shows.
        core::pasoSilencioso(
            [&] { articulos::LeeConfigFormulario(this, QString(), QLatin1String(nombre)); });
}

void FrmArtAlta::Form_Unload()
{
    articulos::GrabaConfigFormulario(this, QString(), QString(), false);
    escribirLimpiar();
}

void FrmArtAlta::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == kF2)
        CmdAlta_Click();
    if (KeyCode == kEsc)
        cmdCancelar_Click();
    if (KeyCode == kF7)
        CmdMaestro_Click();
    if (KeyCode == kF5)
        Consultar();
}

// ---- Commands ----

void FrmArtAlta::CmdAlta_Click()
{
    pAceptar = true;
    Grabando = true;
    bool grabado = false;
    if (!lang::Trim(txtFields[kDescripcion]->text()).isEmpty()) {
        CodigoBarraGrabado.clear();
        AltaArticulos();
        if (!HayError) {
            grabado = true;
            const QString barra = CodigoBarraGrabado;
            Inicializa();
            CodigoBarraGrabado = barra;
            LblProceso->setStyleSheet(QStringLiteral("background-color: white;"));
            LblProceso->setText(QStringLiteral("Se ha grabado correctamente el articulo ") +
                                CodArtNuevo);
        }
    }
    // The host learns the barcode of the article this save wrote, or nothing when it wrote none
    // (not the barcode of an earlier look-up).
    CodArtNuevo = grabado ? lang::Trim(CodigoBarraGrabado) : QString();
    if (!DesdeConsulta)
        hide();
}

void FrmArtAlta::cmdCancelar_Click()
{
    pAceptar = false;
    hide();
    Descargar();
}

void FrmArtAlta::CmdMaestro_Click()
{
    const QString barra = txtFields[kCodigo]->text();
    // The window is cleared as far as it can be, and the code checked again; the check tells
    // the operator itself what it finds.
    core::pasoSilencioso([&] { Inicializa(); });
    txtFields[kCodigo]->setText(barra);
    core::pasoSilencioso([&] { CampoValida(txtFields[kCodigo]); });
}

void FrmArtAlta::cmdConsultar_Click()
{
    Consultar();
}

void FrmArtAlta::AltaArticulos()
{
    if (!grabacion_) {
        articulos::GrabarArticulo(*this);
        return;
    }
    grabacion_(*this);
}

QString FrmArtAlta::ElCodigo(const QString& tabla, QString& descripcion)
{
    return articulos::ElCodigo(tabla, descripcion);
}

// ---- Text boxes ----

void FrmArtAlta::txtFields_GotFocus(int Index)
{
    QLineEdit* box = txtFields.value(Index);
    if (!box)
        return;
    IndiceCampoActual = Index;
    pintar(box, QColor(0, 255, 255));
    box->selectAll();
    session::marcarParaValidar(box);
    if (ChkControlPrecios->isChecked() && Index != kCodigo)
        txtFields[kCodigo]->setFocus();
}

void FrmArtAlta::txtFields_KeyPress(int Index, int& KeyAscii)
{
    QChar c(KeyAscii);
    core::gEnlaceCampos().FiltrarTecla(txtFields.value(Index), c);
    KeyAscii = c.unicode();
}

void FrmArtAlta::txtFields_KeyDown(int Index, int KeyCode, int)
{
    QLineEdit* box = txtFields.value(Index);
    if (!box || !core::gEnlaceCampos().EsTeclaConfirmar(KeyCode))
        return;
    session::validarAlConfirmar(box, [&] { CampoValida(box); });
    if (HayError)
        return;
    if (Index == kDescripcion && ChkOrdenDP->isChecked())
        txtFields[kPrecio]->setFocus();
    else
        core::gEnlaceCampos().SiguienteCampo(KeyCode);
}

void FrmArtAlta::txtFields_Validate(int Index, QWidget* destino)
{
    QLineEdit* box = txtFields.value(Index);
    if (!box || Index == kDescripcion)
        return;
    session::validarAlSalir(box, destino, [&] { CampoValida(box); });
}

void FrmArtAlta::txtFields_LostFocus(int Index)
{
    if (QLineEdit* box = txtFields.value(Index))
        pintar(box, Qt::white);
}

// ---- Option boxes ----

// A choice that cannot be stored is only forgotten: the window works on with it.
void FrmArtAlta::guardarOpcion(QCheckBox* opcion)
{
    core::pasoSilencioso(
        [&] { articulos::GrabaConfigFormulario(this, QString(), opcion->objectName(), false); });
}

void FrmArtAlta::ChkBaseMaestra_Click()
{
    guardarOpcion(ChkBaseMaestra);
}

void FrmArtAlta::ChkBuscarImagen_Click()
{
    guardarOpcion(ChkBuscarImagen);
}

void FrmArtAlta::ChkControlPrecios_Click()
{
    guardarOpcion(ChkControlPrecios);
}

void FrmArtAlta::ChkOrdenDP_Click()
{
    guardarOpcion(ChkOrdenDP);
}

void FrmArtAlta::ChkLimpiar_Click()
{
    escribirLimpiar();
}

int FrmArtAlta::valorCheck(const QCheckBox* c) const
{
    const auto estado = c->checkState();
    return estado == Qt::Checked ? 1 : estado == Qt::PartiallyChecked ? 2 : 0;
}

void FrmArtAlta::escribirLimpiar()
{
    // As for the other options: a choice that cannot be stored is only forgotten.
    core::pasoSilencioso([&] {
        core::gIni().GrabarValor(kArchivoIni, seccionLimpiar(), kClaveLimpiar,
                                 QString::number(valorCheck(ChkLimpiar)));
    });
}
