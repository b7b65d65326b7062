// frmAcceso: the controls, the list of registered connections, "Conectar", "Cancelar",
// "Registrar" (tested on a connection of its own, so the main connection is never touched) and
// the desktop launcher.
#include "session/acceso/frm_acceso.h"

#include "core/traduccion_errores.h"

#include "core/utilidades/archivo_ini.h"

#include "core/errores.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/utilidades/codificacion.h"
#include "core/utilidades/globales.h"
#include "platform/error_log.h"
#include "platform/folders.h"
#include "platform/install_settings.h"
#include "platform/ui/dialogs.h"
#include "session/acceso/credenciales.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace session
{

namespace
{
const QString kTituloAviso = QStringLiteral("AVISO AL OPERADOR");
const QString kTituloAccesoDirecto = QStringLiteral("Acceso Directo");
// A twip is 1/1440 of an inch, so 15 of them make one pixel at 96 dots per inch.
constexpr int kTwipsPorPixel = 15;

QLabel* banda(const QString& texto, const char* fondo, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setStyleSheet(QStringLiteral("background:%1; color:white; font-weight:bold; padding:2px;")
                         .arg(QLatin1String(fondo)));
    return l;
}

QLineEdit* caja(const QString& ayuda, QWidget* padre)
{
    auto* t = new QLineEdit(padre);
    t->setToolTip(ayuda);
    return t;
}

// Presses the button on Enter or Return while it has the focus; no button of the window is a
// default button, so Enter in a box only moves the focus.
class PulsarConEnter : public QObject
{
  public:
    using QObject::QObject;
    // The cast to QPushButton holds because the constructor installs this filter on buttons only.
    // Returning true consumes the key, so the dialog does not handle it as well.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                static_cast<QPushButton*>(objeto)->click();
                return true;
            }
        }
        return false;
    }
};

// An argument of a launcher's Exec= line: quoted, the quoting rule's characters escaped, "%"
// doubled, then the backslashes escaped again as the string value rule asks.
QString argumentoExec(const QString& argumento)
{
    // The order of the steps matters. For `a"b%` the loop gives `a\"b%`, then come the outer
    // quotes, the doubled percent sign and the doubled backslash: `"a\\"b%%"`. A single backslash
    // in the argument ends as four.
    QString citado;
    for (const QChar c : argumento) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            citado += u'\\';
        citado += c;
    }
    citado = u'"' + citado + u'"';
    citado.replace(u'%', QStringLiteral("%%"));
    citado.replace(u'\\', QStringLiteral("\\\\"));
    // Line breaks are replaced last: the backslash these sequences bring in must stay single, and
    // the replacement above would double it.
    citado.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    return citado;
}

// Used for both the launcher's file name and its Name= entry, so the two agree. A blank
// application name falls back on the executable's file name without its last extension.
QString nombrePrograma()
{
    const QString titulo = QCoreApplication::applicationName().trimmed();
    return titulo.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                            : titulo;
}

// The start of a launcher's Exec= line that starts this program as it runs now: its own
// executable, whatever the program folder, under `env` with the variables that place the
// program's files (the program folder always; the installation settings file when a variable
// names it), each as an absolute path.
QString inicioExec()
{
    // The whole assignment is quoted as one argument, so a folder with blanks in its path stays in
    // one piece. The path is made absolute because a launcher may start in another working
    // directory.
    QString exec = QStringLiteral("env ") +
                   argumentoExec(QStringLiteral("STATION_HOME=") +
                                 QFileInfo(platform::programFolder()).absoluteFilePath());
    const QString ajustes = qEnvironmentVariable("STATION_SETTINGS").trimmed();
    if (!ajustes.isEmpty())
        exec += u' ' + argumentoExec(QStringLiteral("STATION_SETTINGS=") +
                                     QFileInfo(ajustes).absoluteFilePath());
    return exec + u' ' + argumentoExec(QCoreApplication::applicationFilePath());
}
} // namespace

frmAcceso::frmAcceso(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAcceso"));
    // 8685 / 15 by 4695 / 15 gives a fixed window of 579 by 313 pixels.
    setFixedSize(8685 / kTwipsPorPixel, 4695 / kTwipsPorPixel);

    Label1_2 = banda(QStringLiteral("Control de Acceso"), "black", this);
    Label7 = new QLabel(QCoreApplication::applicationName(), this);
    Label7->setFont(QFont(QStringLiteral("Tahoma"), 24, QFont::Bold));
    Label7->setAlignment(Qt::AlignCenter);
    const QString web = platform::InstallSettings::value(QStringLiteral("WebProducto"));
    // The address comes from the settings and goes into rich text twice, so it is escaped to keep
    // its characters from being read as markup.
    Label8 = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(web.toHtmlEscaped()), this);
    Label8->setOpenExternalLinks(true);
    Label8->setCursor(Qt::UpArrowCursor);
    Label8->setAlignment(Qt::AlignCenter);

    Label1_0 = banda(QStringLiteral("AUTENTICACION"), "#0000c0", this);
    Label2 = new QLabel(QStringLiteral("Usuario"), this);
    TxtUserId = caja(QStringLiteral("Ingrese el nombre de usuario"), this);
    // MensajeInicial picks the hint by object name, so the names given to these boxes must match
    // the ones it compares.
    TxtUserId->setObjectName(QStringLiteral("TxtUserId"));
    Label3 = new QLabel(QStringLiteral("Contraseña"), this);
    TxtUserPassword = caja(QStringLiteral("Ingrese la contraseña"), this);
    TxtUserPassword->setObjectName(QStringLiteral("TxtUserPassword"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    Label4 = new QLabel(QStringLiteral("Base de datos"), this);
    TxtDbName = caja(QStringLiteral("ingrese el nombre de la base de datos"), this);
    TxtDbName->setObjectName(QStringLiteral("TxtDbName"));
    Label5 = new QLabel(QStringLiteral("Servidor"), this);
    TxtServidor = caja(QStringLiteral("ingrese el nombre del servidor e instancia"), this);
    TxtServidor->setObjectName(QStringLiteral("TxtServidor"));
    Label6 = new QLabel(QStringLiteral("Plataforma"), this);
    CboPlataformaDB = new QComboBox(this);
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    TxtPuerto = caja(QStringLiteral("Ingrese el Puerto "), this);
    TxtPuerto->setText(QStringLiteral("1433"));

    Label1_1 = banda(QStringLiteral("Conexiones registradas"), "#0000c0", this);
    lstBases = new QListWidget(this);
    CmdRegistrar = new QPushButton(QStringLiteral("Registrar"), this);
    CmdLineaComando = new QPushButton(QStringLiteral("Crear Acceso Directo"), this);
    bcAceptar = new QPushButton(QStringLiteral("Conectar"), this);
    bcCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    QFont negrita = bcAceptar->font();
    negrita.setBold(true);
    bcAceptar->setFont(negrita);
    bcCancelar->setFont(negrita);
    auto* enter = new PulsarConEnter(this);
    for (QPushButton* b : {CmdRegistrar, CmdLineaComando, bcAceptar, bcCancelar}) {
        // Buttons inside a QDialog are auto-default unless told otherwise, and Enter in a text box
        // would then press one of them instead of just moving on.
        b->setAutoDefault(false);
        b->installEventFilter(enter);
    }

    auto* izquierda = new QGridLayout;
    izquierda->addWidget(Label1_0, 0, 0, 1, 3);
    const std::pair<QLabel*, QWidget*> filas[] = {
        {Label2, TxtUserId}, {Label3, TxtUserPassword}, {Label4, TxtDbName}, {Label5, TxtServidor}};
    // The band takes row 0, the four boxes rows 1 to 4, and the counter is left at 5 for the
    // platform and port row below.
    int fila = 1;
    for (const auto& [etiqueta, control] : filas) {
        izquierda->addWidget(etiqueta, fila, 0);
        izquierda->addWidget(control, fila++, 1, 1, 2);
    }
    izquierda->addWidget(Label6, fila, 0);
    izquierda->addWidget(CboPlataformaDB, fila, 1);
    izquierda->addWidget(TxtPuerto, fila, 2);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(Label1_1);
    derecha->addWidget(lstBases);
    auto* botonesLista = new QHBoxLayout;
    botonesLista->addWidget(CmdRegistrar);
    botonesLista->addWidget(CmdLineaComando);
    derecha->addLayout(botonesLista);
    auto* medio = new QHBoxLayout;
    // The sign-in boxes take the room the registered connections' buttons leave, so that their
    // hints show whole.
    medio->addLayout(izquierda, 2);
    medio->addLayout(derecha, 1);
    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(bcAceptar);
    abajo->addWidget(bcCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 4);
    todo->addWidget(Label1_2);
    todo->addWidget(Label7);
    todo->addWidget(Label8);
    todo->addLayout(medio);
    todo->addWidget(linea);
    todo->addLayout(abajo);

    connect(bcAceptar, &QPushButton::clicked, this, &frmAcceso::conectar);
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::cancelar);
    connect(CmdRegistrar, &QPushButton::clicked, this, &frmAcceso::registrar);
    connect(CmdLineaComando, &QPushButton::clicked, this, &frmAcceso::crearAccesoDirecto);
    // A click on the row that is already current does not change the row, so the click signal is
    // connected as well; that lets the operator bring the registered values back after editing the
    // boxes.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this] { AsignarDatosBase(); });
    connect(lstBases, &QListWidget::itemClicked, this, [this] { AsignarDatosBase(); });
    // The boxes are filled first because conectar reads them. AsignarDatosBase empties the user
    // and password boxes, so a double click connects with both blank.
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] {
        AsignarDatosBase();
        conectar();
    });
    // Enter walks through the boxes in order and ends on "Conectar", where the next Enter presses
    // the button through the event filter.
    connect(TxtUserId, &QLineEdit::returnPressed, TxtUserPassword, qOverload<>(&QWidget::setFocus));
    connect(TxtUserPassword, &QLineEdit::returnPressed, TxtDbName, qOverload<>(&QWidget::setFocus));
    connect(TxtDbName, &QLineEdit::returnPressed, TxtServidor, qOverload<>(&QWidget::setFocus));
    connect(TxtServidor, &QLineEdit::returnPressed, bcAceptar, qOverload<>(&QWidget::setFocus));

    // The load: centred, the list filled, the hints in.
    if (const QScreen* pantalla = screen())
        move(pantalla->geometry().center() - rect().center());
    // Called after the signals are connected, so that selecting the first row fills the boxes. The
    // caller may then replace those values with cargar.
    llenarlist();
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor})
        MensajeInicial(t);
}

// The password box has no case here, so its hint is set to an empty text.
void frmAcceso::MensajeInicial(QLineEdit* ObjTxt)
{
    const QString nombre = ObjTxt->objectName();
    QString ayuda;
    if (nombre == QLatin1String("TxtUserId"))
        ayuda = QStringLiteral("Ingrese el usuario");
    else if (nombre == QLatin1String("TxtDbName"))
        ayuda = QStringLiteral("ingrese el nombre de la base de datos");
    else if (nombre == QLatin1String("TxtServidor"))
        ayuda = QStringLiteral("ingrese el nombre del servidor e instancia");
    // The hint is shown only while the box is empty and is never its value.
    ObjTxt->setPlaceholderText(ayuda);
}

void frmAcceso::llenarlist()
{
    lstBases->clear();
    // Only Retry reads the list again: Ignore, like any other answer, leaves it empty.
    core::runSteps({[&]() -> std::optional<core::ErrorInfo> {
                       // The records are read in full before the list is touched, so a read that
                       // fails and is repeated cannot leave items twice.
                       std::vector<RegistroBase> registros;
                       try {
                           registros = leerBases();
                       } catch (const std::exception&) {
                           return core::errorDeExcepcion();
                       }
                       // A record with a blank name is not listed, since the name is what a
                       // selection is looked up by.
                       for (const RegistroBase& r : registros)
                           if (!r.nombre.trimmed().isEmpty())
                               lstBases->addItem(r.nombre);
                       return std::nullopt;
                   }},
                   core::reporterFor(QStringLiteral("FormLoad")));
    // The list was just cleared, so this changes the current row and AsignarDatosBase runs: the
    // boxes then show the first record, whatever they held before.
    if (lstBases->count() > 0)
        lstBases->setCurrentRow(0);
}

// Copies the first record with this name into the members, reading the file again on each call.
// Names are compared trimmed but with regard to case. Without a match the members keep their old
// values, so a caller that wants to know whether the name exists must clear one beforehand, as
// registrar does.
void frmAcceso::DatosBase(const QString& nombre)
{
    try {
        for (const RegistroBase& r : leerBases()) {
            if (r.nombre.trimmed() == nombre.trimmed()) {
                servidorBase_ = r.servidor;
                dbBase_ = r.base;
                usuarioBase_ = r.usuario;
                // Decoded last because it can throw. By then the server is already set, so
                // registrar still sees the name as taken when the password cannot be read;
                // passwordBase_ keeps its earlier value.
                passwordBase_ = core::decodificar(r.password);
                return;
            }
        }
    } catch (const core::ErrorCodificacion&) {
        // The record's password cannot be read with this installation's key: the key is named.
        core::avisarError(core::errorDeExcepcion(), QStringLiteral("DatosBase"));
    } catch (const std::exception&) {
        core::InformarError(core::errorDeExcepcion(), core::kBotonesError,
                            QStringLiteral("DatosBase"));
    }
}

void frmAcceso::AsignarDatosBase()
{
    const QListWidgetItem* elegido = lstBases->currentItem();
    // An empty list has no current row, and the boxes are then left alone.
    if (!elegido)
        return;
    DatosBase(elegido->text().trimmed());
    QString servidor = servidorBase_;
    // A stored "srv01:1500" puts "1500" in puerto_ and shows "SRV01" as the server. A server
    // without ":" is shown as it was stored, with no change of case.
    if (const qsizetype dos = servidor.indexOf(u':'); dos >= 0) {
        puerto_ = servidor.mid(dos + 1);
        servidor = servidor.left(dos).trimmed().toUpper();
    }
    TxtServidor->setText(servidor);
    // The login stored in the record is not shown: the operator types the user and password to
    // sign in with.
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(dbBase_);
    TxtPuerto->setText(puerto_.toString());
}

// Runs a command and waits for its end. True means that it started and ended, whatever its exit
// code; ErrDevuelto is written only when it could not start. The text is split at blanks, with
// double quotes holding a part together.
bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto)
{
    const QStringList partes = QProcess::splitCommand(Archivo);
    QProcess proceso;
    if (!partes.isEmpty()) {
        proceso.setProgram(partes.first());
        proceso.setArguments(partes.mid(1));
        proceso.start();
    }
    // The empty list is tested first, since no process was started in that case and there is
    // nothing to wait for.
    if (partes.isEmpty() || !proceso.waitForStarted()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    // Waits in slices of 50 milliseconds and handles pending events between them, so the window
    // keeps painting. Clicks are handled too, so other slots can run before this returns.
    while (proceso.state() != QProcess::NotRunning && !proceso.waitForFinished(50))
        QCoreApplication::processEvents();
    return true;
}

// Opens and closes a connection of its own to test a login. Any ADO error gives false, so a wrong
// password, an unknown database and an unreachable server look the same to the caller. The values
// pass through valorConexion; the provider goes in as it is.
bool frmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname,
                                  const QString& Usuario, const QString& Password,
                                  const QString& Proveedor)
{
    try {
        ado::Connection prueba;
        prueba.Open(QStringLiteral("PROVIDER=") + Proveedor + QStringLiteral(";Server=") +
                    core::valorConexion(Servidor) + QStringLiteral(";Database =") +
                    core::valorConexion(Dbname) + QStringLiteral(";UId=") +
                    core::valorConexion(Usuario) + QStringLiteral(";Pwd=") +
                    core::valorConexion(Password) + QStringLiteral(";"));
        prueba.Close();
        return true;
    } catch (const ado::ComError&) {
        return false;
    }
}

// Registers the connection on the first sign-in only, while BASES.TXT does not exist yet. What
// registrar reports does not stop the sign-in.
void frmAcceso::RegistrarBases()
{
    if (!QFileInfo::exists(rutaBases()))
        registrar();
}

// Run after the constructor, so these values replace the ones taken from the first registered
// connection. The port is not part of the data and keeps what the box holds.
void frmAcceso::cargar(const core::DatosAcceso& datos)
{
    TxtDbName->setText(datos.TxtDbName);
    TxtServidor->setText(datos.TxtServidor);
    TxtUserId->setText(datos.TxtUserId);
    TxtUserPassword->setText(datos.TxtUserPassword);
    CboPlataformaDB->setCurrentIndex(datos.CboPlataformaDB);
}

core::DatosAcceso frmAcceso::datos() const
{
    // The values are matched by position with the fields of DatosAcceso, so a change of order
    // there must be repeated here.
    return {TxtDbName->text(), TxtServidor->text(), TxtUserId->text(), TxtUserPassword->text(),
            CboPlataformaDB->currentIndex()};
}

// Closes the window without testing the login; the opening of the connection is left to the
// caller.
void frmAcceso::conectar()
{
    core::Sesion& s = core::sesion();
    // The user and password are taken before RegistrarBases because registering reloads the list,
    // and selecting its first row empties both boxes.
    s.gUsuarioSesion = TxtUserId->text();
    s.gPasswordSesion = TxtUserPassword->text();
    Aceptar = true;
    RegistrarBases();
    done(QDialog::Accepted);
}

void frmAcceso::cancelar()
{
    Aceptar = false;
    done(QDialog::Rejected);
}

// Qt calls this for Esc and for a request to close the window, so those count as "Cancelar" too.
// It ends through done(), which does not call reject() again.
void frmAcceso::reject()
{
    cancelar();
}

// Checks go from cheap to slow: the name already registered, the characters that cannot be used,
// then the connection test. The record is written only after all of them pass, and each refusal
// returns with nothing stored.
void frmAcceso::registrar()
{
    const QString nombre = nombreConexion(TxtDbName->text(), TxtServidor->text());
    // DatosBase leaves the member alone when it finds nothing, so it is cleared first; a server in
    // it afterwards means the name is already registered.
    servidorBase_.clear();
    DatosBase(nombre);
    if (!servidorBase_.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "),
                   ui::vbInformation, QStringLiteral("Atencion"));
        return;
    }
    const double puerto = core::gFunciones().ValorDoble(TxtPuerto->text());
    // A port that reads as 0 becomes 1433, the usual port of SQL Server.
    puerto_ = puerto == 0 ? QVariant(1433) : QVariant(puerto);
    for (QLineEdit* t : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
        t->setText(t->text().trimmed());
    const QString servidor = TxtServidor->text();
    const QString base = TxtDbName->text();

    // Names go into a connection text: a ";" could add a keyword of its own.
    if (servidor.contains(u';') || base.contains(u';')) {
        ui::MsgBox(QStringLiteral("El nombre del servidor y el de la base de datos no pueden "
                                  "contener \";\""),
                   ui::vbInformation, kTituloAviso);
        return;
    }
    // The record is stored with the installation's login, not with the user typed in the window.
    const Credencial login = loginBaseDatos();
    // Checked before connecting, so the operator does not wait for a server only to learn that the
    // record cannot be stored. The password is not among the values because it is stored encoded.
    for (const QString& valor : {nombre, base, login.usuario, servidor}) {
        if (!valorAlmacenable(valor)) {
            ui::MsgBox(QStringLiteral("Los datos de la conexion no pueden contener comas, "
                                      "comillas ni saltos de linea"),
                       ui::vbInformation, kTituloAviso);
            return;
        }
    }

    const QString proveedor = core::DB_Dll::pSQLOLEDB();
    // One login that works is enough. The typed user is tried only when the installation's login
    // fails, so a server that does not answer costs two attempts.
    if (!ExisteBaseDeDatos(servidor, base, login.usuario, login.password, proveedor) &&
        !ExisteBaseDeDatos(servidor, base, TxtUserId->text(), TxtUserPassword->text(), proveedor)) {
        ui::MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + servidor +
                       QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                   ui::vbInformation, kTituloAviso);
        return;
    }

    try {
        // The last argument leaves out the "#" mark of Oracle, in line with the provider used for
        // the test.
        RegistrarBaseEnArchivo(nombre, base, login.usuario, login.password, servidor, false);
    } catch (const core::ErrorArchivoIni& e) {
        ui::MsgBox(e.mensaje(), ui::vbInformation, e.titulo());
    } catch (const std::exception&) {
        // The record could not be written (the key file, a read-only folder): the cause is told,
        // not a server's start.
        core::avisarError(core::errorDeExcepcion(), QStringLiteral("Registrar"), ui::vbOKOnly);
    }

    const QString odbc = platform::programFile(QStringLiteral("ODBC.exe"));
    // The helper program is optional and is started detached, so its result is not known here. Its
    // single argument uses ";" as separator, which the earlier refusal of ";" in both names also
    // protects.
    if (QFileInfo(odbc).isFile()) {
        QProcess::startDetached(odbc, {QStringLiteral("Server=") + servidor +
                                       QStringLiteral(";DB=") + base + QStringLiteral(";")});
    }
    // Reads the file again so that the new record appears in the list.
    llenarlist();
}

QString frmAcceso::rutaAccesoDirecto()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
        .filePath(nombrePrograma() + QStringLiteral(".desktop"));
}

void frmAcceso::crearAccesoDirecto()
{
    const QString ruta = rutaAccesoDirecto();
    // An existing launcher is never overwritten: to change its server or user it has to be deleted
    // first.
    if (QFileInfo::exists(ruta)) {
        ui::MsgBox(QStringLiteral("El acceso directo ya existe."), ui::vbInformation,
                   kTituloAccesoDirecto);
        return;
    }
    // The password is left blank, so the launcher, which other users may read, does not carry it.
    // Server, database and user are taken from the boxes as they stand.
    const QString argumentos =
        QStringLiteral(" ; @server=") + TxtServidor->text() + QStringLiteral("; @dbname=") +
        TxtDbName->text() + QStringLiteral("; @usuario=") + TxtUserId->text() +
        QStringLiteral("; @Password=; @ParametroAdicional=; torv@ ; @UsuarioLogeado = ; @Caja=;");
    // argumentoExec turns the whole parameter text into one quoted argument, so its blanks and ";"
    // reach the program together.
    const QString entrada = QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
                            nombrePrograma() + QStringLiteral("\nExec=") + inicioExec() + u' ' +
                            argumentoExec(argumentos) + QStringLiteral("\nIcon=") +
                            QCoreApplication::applicationFilePath() + QStringLiteral("\n");
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSaveFile archivo(ruta);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure in any of
    // the three steps leaves no half-written launcher on the desktop.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(entrada.toUtf8()) < 0 ||
        !archivo.commit()) {
        const QString mensaje = QStringLiteral("Se ha producido un error: ") +
                                platform::mensajeFallaArchivo(
                                    QStringLiteral("no se pudo grabar el acceso directo ") + ruta,
                                    archivo.errorString());
        ui::MsgBox(mensaje, ui::vbCritical, QStringLiteral("Error"));
        platform::writeErrorLog(QStringLiteral("CmdLineaComando_Click"), mensaje,
                                archivo.errorString());
        return;
    }
    // Done after the commit, when the file exists under its final name. Several desktops start a
    // launcher only if it is marked executable.
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    ui::MsgBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."),
               ui::vbInformation, kTituloAccesoDirecto);
}

// Shows the window modally and gives back the boxes' contents, or nothing when it was cancelled.
// The values are read after exec() returns, while the window object and its boxes still exist.
std::optional<core::DatosAcceso> pedirAcceso(const core::DatosAcceso& inicial)
{
    frmAcceso ventana;
    ventana.cargar(inicial);
    ventana.exec();
    if (!ventana.Aceptar)
        return std::nullopt;
    return ventana.datos();
}

void instalarVentanaAcceso()
{
    // The core layer reaches this window only through the function handed over here, so this must
    // run before a sign-in is asked for.
    core::setSignInPrompt(&pedirAcceso);
}

} // namespace session
