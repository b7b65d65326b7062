// The customer and supplier window: its controls and layout, the load by mode, the activation
// rule, the window's keys, the buttons and the find-or-create of accounts behind F2 and F3.
#include "customers/frm_cli_eventual.h"

#include "customers/cuentas_clientes.h"

#include "core/datos/configuracion.h"
#include "core/utilidades/enlace_campos.h"
#include "core/utilidades/funciones.h"
#include "core/utilidades/globales.h"
#include "customers/busqueda_codigo.h"
#include "customers/padron_cliente.h"
#include "lookup/opciones_consultas.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"
#include "platform/ui/twips.h"
#include "session/forms/inicializa_formulario.h"
#include "session/forms/validacion_campos.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace customers
{

namespace
{

// Read through core::Cfg both on load and on each activation of the loaded window. When it is on,
// the F2 button is disabled and the text below goes to LblProceso.
const QString kSoloEventuales = QStringLiteral("AltaClientesSoloEventuales");
const QString kNoPermitido =
    QStringLiteral("segun configuracion NO PERMITIDO ALTA DE CLIENTE HABITUAL");

// One data field of the window: its index in txtFields, data field, Tag, length, caption, tool
// tip, description label (-1 none) and place in twips (caption left, field left, top, width).
struct DefinicionCampo {
    // Position in txtFields and lblCampo, and the suffix of the object names. It is independent of
    // the row's place in kCampos: the first row on screen has index 4.
    int indice;
    const char* dataField;
    const char* tag;
    // Upper limit for typing. crearControles lowers it when the database column is shorter.
    int largo;
    const char* etiqueta;
    const char* ayuda;
    // Index into lblDetalle, which has four slots, so it must stay between 0 and 3, or be -1 for
    // no label.
    int detalle;
    int izquierdaEtiqueta;
    int izquierda;
    int arriba;
    int ancho;
};

// In screen order, top to bottom (the tab order too).
const DefinicionCampo kCampos[] = {
    {4, "NUMERO_DOCUMENTO", "", 13, "CUIT / DNI", "Número de Documento", -1, 120, 1560, 120, 1800},
    {0, "CONTACTO", "", 150, "Nombre", "", -1, 120, 1560, 480, 5700},
    {7, "FANTASIA", "", 150, "Fantasia", "", -1, 120, 1560, 840, 5700},
    {1, "CALLE", "", 150, "Domicilio", "Calle", -1, 120, 1560, 1200, 5700},
    {2, "LOCALIDAD", "", 150, "Localidad", "Localidad", -1, 120, 1560, 1560, 4200},
    {8, "CPOSTAL", "ta_codigospostales", 4, "CP", "", -1, 5880, 6360, 1560, 900},
    {6, "PROVINCIA", "TA_ESTADOS", 4, "Codigo Prov.", "", 1, 120, 1560, 1920, 720},
    {3, "IVA", "TA_CONDIVA", 4, "Cond. de IVA:", "Condición de I.V.A.", 3, 120, 1560, 2280, 720},
    {5, "DOCUMENTOTIPO", "TA_TIPODOCUMENTO", 4, "Tipo Doc.", "", 0, 120, 1560, 2640, 720},
    {9, "MAIL", "", 150, "E - MAIL.........:", "EMAIL", -1, 120, 1560, 3000, 2940},
    {10, "FAX", "", 150, "Tel / Celular..:", "Celular", -1, 120, 1560, 3360, 2940},
};
// Must equal the number of rows in kCampos, and their indices must cover 0 to 10 without repeats:
// the lists are sized with it and then filled by index, so a gap would leave a null box.
constexpr int kCantidadCampos = 11;
constexpr int kAltoCampo = 315;

// These are Windows virtual-key codes (F2 is 113), not Qt::Key values, so Form_KeyDown has to be
// given native codes.
constexpr int kTeclaF2 = 113;
constexpr int kTeclaF3 = 114;
constexpr int kTeclaF5 = 116;
constexpr int kTeclaF7 = 118;

QFont fuente(bool negrita = false)
{
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(8.25);
    f.setBold(negrita);
    return f;
}

QPushButton* boton(const QString& nombre, const QString& texto, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setFont(fuente());
    // Enter confirms fields here: no button takes it as the window's default.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// Splits the setting at ";" or ",", trims each name and drops a final ".exe" in any case, because
// Form_Load compares with the program's name without its extension. For example "Ventas.exe;
// Caja,," gives "Ventas" and "Caja"; the empty pieces are skipped.
QStringList programasSinAltaHabitual()
{
    QStringList nombres;
    const QString valor =
        platform::InstallSettings::value(QStringLiteral("ProgramasSinAltaHabitual"));
    for (QString nombre : valor.split(QRegularExpression(QStringLiteral("[;,]")))) {
        nombre = nombre.trimmed();
        if (nombre.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
            nombre.chop(4);
        if (!nombre.isEmpty())
            nombres.append(nombre);
    }
    return nombres;
}

// The controls must exist before the signals are connected to them. No data or mode is applied
// here: that waits for Form_Load, so the caller can set esCliente and EsDesdeMaestro after
// construction.
FrmCliEventual::FrmCliEventual(QWidget* parent) : QDialog(parent)
{
    crearControles();
    conectarEventos();
}

FrmCliEventual::~FrmCliEventual() = default;

// Builds the fields from kCampos in one pass, then the buttons, the status label and the hidden
// search control. Positions are in twips, relative to the parent, so what belongs to Frame1 counts
// from the frame and the rest from the window.
void FrmCliEventual::crearControles()
{
    setObjectName(QStringLiteral("FrmCliEventual"));
    setWindowTitle(QStringLiteral("Cliente | Cliente Eventual"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ui::px(7575), ui::px(5070));
    setFont(fuente());

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setGeometry(ui::rectTwips(0, 0, 7575, 3840));

    // Sized in advance because the rows arrive in screen order (4, 0, 7, 1...) and each control is
    // stored at its own index.
    txtFields = QList<QLineEdit*>(kCantidadCampos, nullptr);
    lblCampo = QList<QLabel*>(kCantidadCampos, nullptr);
    // Only slots 0, 1 and 3 are filled by kCampos; slot 2 stays null, so check before using an
    // entry.
    lblDetalle = QList<QLabel*>(4, nullptr);
    QWidget* anterior = nullptr;
    for (const DefinicionCampo& d : kCampos) {
        auto* etiqueta = new QLabel(QString::fromUtf8(d.etiqueta), Frame1);
        etiqueta->setObjectName(QStringLiteral("lblCampo_%1").arg(d.indice));
        etiqueta->setFont(fuente(true));
        // Two pixels from its box: the longest caption ("E - MAIL.........:") shows whole.
        etiqueta->setGeometry(ui::rectTwips(d.izquierdaEtiqueta, d.arriba + 30,
                                            d.izquierda - d.izquierdaEtiqueta - 30,
                                            kAltoCampo - 30));
        lblCampo[d.indice] = etiqueta;

        auto* campo = new QLineEdit(Frame1);
        campo->setObjectName(QStringLiteral("txtFields_%1").arg(d.indice));
        // The data field name travels with the box as a property under EnlaceCampos' own key;
        // campo() later finds the box by that name through EnlaceCampos.
        campo->setProperty(core::EnlaceCampos::kPropiedadCampo, QString::fromLatin1(d.dataField));
        campo->setProperty("Tag", QString::fromLatin1(d.tag));
        // No longer than the column the field is written to.
        const int columna = largoColumna(QString::fromLatin1(d.dataField));
        // The smaller limit wins: CONTACTO allows 150 but its column holds 100, so the box takes
        // 100, while NUMERO_DOCUMENTO keeps 13 although its column holds 20. Thirteen characters
        // are just enough for a number written as 2, 8 and 1 digits with two dashes. largoColumna
        // gives 0 for a field it does not know, and then the row's own limit stands.
        campo->setMaxLength(columna > 0 ? std::min(d.largo, columna) : d.largo);
        campo->setToolTip(QString::fromUtf8(d.ayuda));
        campo->setGeometry(ui::rectTwips(d.izquierda, d.arriba, d.ancho, kAltoCampo));
        txtFields[d.indice] = campo;
        // Chains each box to the one before it, so reordering kCampos also changes the tab order.
        // After the loop, anterior is the last box, from which the buttons continue.
        if (anterior)
            setTabOrder(anterior, campo);
        anterior = campo;

        if (d.detalle >= 0) {
            auto* detalle = new QLabel(QStringLiteral("..."), Frame1);
            detalle->setObjectName(QStringLiteral("lblDetalle_%1").arg(d.detalle));
            // The description label carries the same Tag as its code field.
            detalle->setProperty("Tag", QString::fromLatin1(d.tag));
            // Starts 120 twips after the right edge of the code box: for PROVINCIA, 1560 + 720 +
            // 120 = 2400.
            detalle->setGeometry(
                ui::rectTwips(d.izquierda + d.ancho + 120, d.arriba + 30, 4500, kAltoCampo - 30));
            lblDetalle[d.detalle] = detalle;
        }
    }

    CmdValidaCuit =
        boton(QStringLiteral("CmdValidaCuit"), QStringLiteral("[F7] &Obtener Datos AFIP"), Frame1);
    CmdValidaCuit->setGeometry(ui::rectTwips(4560, 90, 2880, 375));
    CmdConstancia = boton(QStringLiteral("CmdConstancia"),
                          QStringLiteral("Descargar constancia inscripcion"), Frame1);
    CmdConstancia->setGeometry(ui::rectTwips(4620, 3000, 2850, 675));

    CmdEventual =
        boton(QStringLiteral("CmdEventual"), QStringLiteral("[F3] Cliente Eventual"), this);
    // The row of buttons keeps its ends; the first two are the wider, for the supplier's
    // captions ("[F3] Proveedor Eventual", "[F2] Proveedor Habitual").
    CmdEventual->setGeometry(ui::rectTwips(120, 3960, 2070, 495));
    CmdAceptar = boton(QStringLiteral("CmdAceptar"), QStringLiteral("[F2] Cliente Habitual"), this);
    CmdAceptar->setGeometry(ui::rectTwips(2280, 3960, 2040, 495));
    cmdConsultar = boton(QStringLiteral("cmdConsultar"), QStringLiteral("[F5]  Consultar"), this);
    cmdConsultar->setGeometry(ui::rectTwips(4410, 3960, 1440, 495));
    CmdCancelar = boton(QStringLiteral("CmdCancelar"), QStringLiteral("[ESC] &Cancelar"), this);
    CmdCancelar->setGeometry(ui::rectTwips(5940, 3960, 1500, 495));
    // Moving the focus to the cancel button does not validate the field being left.
    session::setCausaValidacion(CmdCancelar, false);
    // Continues from the last field through the bottom row; the two buttons inside the frame come
    // last, although they sit beside the fields.
    setTabOrder(anterior, CmdEventual);
    setTabOrder(CmdEventual, CmdAceptar);
    setTabOrder(CmdAceptar, cmdConsultar);
    setTabOrder(cmdConsultar, CmdCancelar);
    setTabOrder(CmdCancelar, CmdValidaCuit);
    setTabOrder(CmdValidaCuit, CmdConstancia);

    // Shows why no account came back, or that regular customers may not be added.
    LblProceso = new QLabel(QStringLiteral("..."), this);
    LblProceso->setObjectName(QStringLiteral("LblProceso"));
    QFont grande = fuente(true);
    grande.setPointSizeF(12);
    LblProceso->setFont(grande);
    LblProceso->setAlignment(Qt::AlignCenter);
    LblProceso->setGeometry(ui::rectTwips(120, 4545, 7320, 405));

    BusquedaCodigo1 = crearBusquedaCodigo(this);
    BusquedaCodigo1->setObjectName(QStringLiteral("BusquedaCodigo1"));
    BusquedaCodigo1->hide();
}

void FrmCliEventual::conectarEventos()
{
    const std::pair<QPushButton*, void (FrmCliEventual::*)()> botones[] = {
        {CmdAceptar, &FrmCliEventual::CmdAceptar_Click},
        {CmdEventual, &FrmCliEventual::CmdEventual_Click},
        {cmdConsultar, &FrmCliEventual::cmdConsultar_Click},
        {CmdCancelar, &FrmCliEventual::CmdCancelar_Click},
        {CmdValidaCuit, &FrmCliEventual::CmdValidaCuit_Click},
        {CmdConstancia, &FrmCliEventual::CmdConstancia_Click},
    };
    for (const auto& [b, manejador] : botones)
        connect(b, &QPushButton::clicked, this, manejador);
    connect(BusquedaCodigo1, &BusquedaCodigo::CodigoElegido, this,
            &FrmCliEventual::BusquedaCodigo1_CodigoElegido);
    connect(BusquedaCodigo1, &BusquedaCodigo::PerdioFoco, this,
            &FrmCliEventual::BusquedaCodigo1_LostFocus);

    conectarVistaPrevia();
}

// Finds a box by its data field name rather than by a fixed index. QList::value gives nullptr when
// the index found is outside the list, so a name without a box yields no control.
QLineEdit* FrmCliEventual::campo(const QString& dataField) const
{
    const QList<QWidget*> controles(txtFields.begin(), txtFields.end());
    return txtFields.value(core::gEnlaceCampos().IndiceCampo(dataField, controles));
}

// Takes a snapshot of the texts as typed, with no trimming. The values are matched to CamposCuenta
// by position, so this order must follow the declaration of the struct: swapping two entries would
// still compile and write them to the wrong columns. Each name must also exist in kCampos, as the
// box is used without a null check.
CamposCuenta FrmCliEventual::campos() const
{
    const auto t = [this](const char* nombre) { return campo(QLatin1String(nombre))->text(); };
    return {t("CONTACTO"),         t("FANTASIA"),  t("CALLE"), t("CPOSTAL"),
            t("LOCALIDAD"),        t("PROVINCIA"), t("IVA"),   t("DOCUMENTOTIPO"),
            t("NUMERO_DOCUMENTO"), t("MAIL"),      t("FAX")};
}

// Prepares the window for one of three modes: from the master, customer or supplier.
// EsDesdeMaestro and esCliente must be set before it runs, since the captions and the enabled
// buttons are decided here.
void FrmCliEventual::Form_Load()
{
    core::gFunciones().PrepararFormulario(this, false);
    session::InicializaFormulario(this);

    QLineEdit* iva = campo(QStringLiteral("IVA"));
    iva->setText(QStringLiteral("1"));
    // The starting code was set by the program, not typed, so its validation is run explicitly.
    CampoValida(iva);

    BusquedaCodigo1->hide();
    // Set before the early return below, so that event() applies the activation rule in the master
    // mode too.
    cargada_ = true;

    if (EsDesdeMaestro) {
        setWindowTitle(QStringLiteral("Cliente | Cliente Eventual"));
        CmdEventual->setText(QStringLiteral("[F3] Cliente Eventual"));
        // Hiding alone would not be enough: F3 goes through Form_KeyDown, which tests isEnabled
        // and not visibility.
        CmdEventual->setEnabled(false);
        CmdEventual->hide();
        CmdAceptar->setText(QStringLiteral("[F2] Aceptar"));
        return;
    }
    // Undoes what the master mode did, in case the same window was loaded in that mode earlier.
    CmdEventual->show();
    CmdEventual->setEnabled(true);
    if (esCliente) {
        setWindowTitle(QStringLiteral("Cliente | Cliente Eventual"));
        CmdEventual->setText(QStringLiteral("[F3] Cliente Eventual"));
        CmdAceptar->setText(QStringLiteral("[F2] Cliente Habitual"));
        if (lookup::valorSi(core::Cfg(kSoloEventuales))) {
            CmdAceptar->setEnabled(false);
            LblProceso->setText(kNoPermitido);
        }
    } else {
        setWindowTitle(QStringLiteral("Carga de Datos de Proveedores"));
        CmdEventual->setText(QStringLiteral("[F3] Proveedor Eventual"));
        CmdAceptar->setText(QStringLiteral("[F2] Proveedor Habitual"));
    }

    // The running program's name without path or last extension, e.g. "Ventas" for "Ventas.exe",
    // the form programasSinAltaHabitual returns. A match disables F2 for customers and suppliers
    // alike, with no text in LblProceso.
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    for (const QString& nombre : programasSinAltaHabitual())
        if (lang::igual(nombre, programa))
            CmdAceptar->setEnabled(false);
}

// Loads only when the window is not marked as loaded. Cancelling clears that mark, so the next
// showing starts from Form_Load again; the accepting paths here leave it set.
void FrmCliEventual::mostrarModal()
{
    if (!cargada_)
        Form_Load();
    exec();
}

// Repeats the check made on load each time the window becomes active. It can only disable the
// button, never enable it again.
void FrmCliEventual::Form_Activate()
{
    if (lookup::valorSi(core::Cfg(kSoloEventuales))) {
        CmdAceptar->setEnabled(false);
        LblProceso->setText(kNoPermitido);
    }
}

// Activations that arrive before Form_Load are ignored. The event still goes on to QDialog, which
// needs it for its own handling.
bool FrmCliEventual::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && cargada_)
        Form_Activate();
    return QDialog::event(event);
}

void FrmCliEventual::Form_KeyDown(int KeyCode, int)
{
    switch (KeyCode) {
    case kTeclaF2:
        // The handlers are called directly, which bypasses the button's own disabled state;
        // without this test F2 would create accounts where the configuration forbids it. F3 has
        // the same test.
        if (CmdAceptar->isEnabled())
            CmdAceptar_Click();
        break;
    case kTeclaF3:
        if (CmdEventual->isEnabled())
            CmdEventual_Click();
        break;
    case kTeclaF5:
        // With the search list open, its current code is first copied into the active field, so
        // Consultar runs with that value in place. An index outside the list gives nullptr, and
        // the copy is skipped.
        if (!BusquedaCodigo1->isHidden()) {
            if (QLineEdit* activo = txtFields.value(campoActivo_))
                activo->setText(BusquedaCodigo1->CodigoActual());
        }
        Consultar();
        break;
    case kTeclaF7:
        CmdValidaCuit_Click();
        break;
    default:
        break;
    }
}

// From the master window nothing is written here: it only sets Aceptar and closes. Otherwise the
// account is found or created first, and an empty gCodigo means failure: the reason is shown and
// the window stays open with the typed data, Aceptar untouched.
void FrmCliEventual::CmdAceptar_Click()
{
    if (!EsDesdeMaestro) {
        if (esCliente)
            AgregarCliente(false);
        else
            AgregarProveedor(false);
        if (gCodigo.isEmpty()) {
            LblProceso->setText(motivo_);
            return;
        }
    }
    Aceptar = true;
    accept();
}

// Uses the shared generic account, whose code is kept in the configuration. It is found or created
// only while that key is blank. On success gCodigo is left empty on purpose of the flow: the
// caller has Aceptar, and the code is under the configuration key.
void FrmCliEventual::CmdEventual_Click()
{
    gCodigo.clear();
    const QString clave = esCliente ? QStringLiteral("CUENTACONSUMIDORFINAL")
                                    : QStringLiteral("CUENTAPROVEEDORESVARIOS");
    // Trimmed because Cfg gives one blank, not an empty text, for a missing value.
    if (lang::Trim(core::Cfg(clave)).isEmpty()) {
        if (esCliente)
            AgregarCliente(true);
        else
            AgregarProveedor(true);
        if (gCodigo.isEmpty()) {
            LblProceso->setText(motivo_);
            return;
        }
        // Must come before gCodigo is cleared, as it hands over the code to be stored under the
        // key tested above.
        core::GrabaDfg(clave, gCodigo, QString(), false, core::kGrupoDatos, true, false);
        gCodigo.clear();
    }
    Aceptar = true;
    accept();
}

void FrmCliEventual::cmdConsultar_Click()
{
    Consultar();
}

// Every way of cancelling ends here. Clearing cargada_ makes the next mostrarModal load the window
// again.
void FrmCliEventual::CmdCancelar_Click()
{
    Aceptar = false;
    cargada_ = false;
    BusquedaCodigo1->hide();
    // Calls done and not reject: reject is overridden to call this method, so it would recurse
    // without end.
    done(QDialog::Rejected);
}

// QDialog calls this for Esc and for the title bar's close button, so both get the same clean-up
// as the cancel button.
void FrmCliEventual::reject()
{
    CmdCancelar_Click();
}

// The work is supplied from outside through accionesPadron and receives this window. While no
// action is registered, the button and F7 do nothing.
void FrmCliEventual::CmdValidaCuit_Click()
{
    if (const auto& accion = accionesPadron().CmdValidaCuit_Click)
        accion(*this);
}

void FrmCliEventual::CmdConstancia_Click()
{
    if (const auto& accion = accionesPadron().CmdConstancia_Click)
        accion(*this);
}

void FrmCliEventual::AgregarCliente(bool ConsumidorFinal)
{
    agregarCuenta(TipoCuenta::Cliente, ConsumidorFinal);
}

void FrmCliEventual::AgregarProveedor(bool ProveedoresVarios)
{
    agregarCuenta(TipoCuenta::Proveedor, ProveedoresVarios);
}

// Runs the find-or-create with the current texts and keeps its outcome in gCodigo and motivo_,
// which the button handlers read. An existing account and a new one are treated alike: creada is
// not looked at.
void FrmCliEventual::agregarCuenta(TipoCuenta tipo, bool generica)
{
    gCodigo.clear();
    // The namespace must be written out, because this method has the same name and hides the free
    // function.
    const ResultadoCuenta r = customers::agregarCuenta(tipo, generica, campos());
    gCodigo = r.codigo;
    motivo_ = r.motivo;
    // An account found by its document number may have a blank code, and that result carries no
    // reason; this text keeps the status label from being emptied.
    if (gCodigo.isEmpty() && motivo_.isEmpty())
        motivo_ = QStringLiteral("No se obtuvo el código de la cuenta");
}

// Only computes the next code for a prefix: it takes no lock and reserves nothing, so another
// station may get the same one. agregarCuenta reads the number again under a lock when it writes.
QString FrmCliEventual::UltimoClienteProveedor(const QString& Titulo, bool EsProveedor)
{
    return customers::UltimoClienteProveedor(Titulo, EsProveedor);
}

} // namespace customers
