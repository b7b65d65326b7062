// The sign-in window on the embedded database: "Conectar" and "Cancelar" as the data layer sees
// them, "Registrar" writing BASES.TXT (or refusing to) without touching the main connection,
// the reader of the registered connections, "ODBC.exe" and the desktop launcher.
#include "core/utilidades/codificacion.h"
#include "platform/install_settings.h"
#include "platform/lang/textfile.h"
#include "sesion_db_fixture.h"
#include "session/acceso/frm_acceso.h"
#include "session/inicio/linea_comandos.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace
{
using session::frmAcceso;

// Gives each test a configured database login, a signed-in user "ana" and the sign-in window
// installed as the prompt of the data layer. The database login "sa" and the session user are kept
// different on purpose, so that a mix-up between them shows.
class FrmAccesoTest : public sesiontest::BaseSuite
{
  protected:
    void SetUp() override
    {
        BaseSuite::SetUp();
        core::crearClaveSiFalta();
        // Registering a connection stores this configured login and password, not what is typed in
        // the user boxes.
        platform::InstallSettings::setValue(QStringLiteral("DatabaseLogin"), QStringLiteral("sa"));
        platform::InstallSettings::setValue(QStringLiteral("DatabasePassword"),
                                            QStringLiteral("secreta"));
        core::sesion().gUsuarioSesion = QStringLiteral("ana");
        core::sesion().gPasswordSesion = QStringLiteral("previa");
        // From here on, an opening that asks for sign-in shows the real window.
        session::instalarVentanaAcceso();
    }
    void TearDown() override
    {
        // The prompt is global, so it is taken off before the base fixture is torn down.
        core::setSignInPrompt(nullptr);
        BaseSuite::TearDown();
    }

    // Runs `accion` on the sign-in window once it is shown modally.
    static void alMostrarse(std::function<void(frmAcceso&)> accion)
    {
        // The zero timer fires once an event loop runs, which here is the modal window's own. It
        // must therefore be set before the call that opens the window and blocks. The action is
        // captured by copy because this function has returned by then.
        QTimer::singleShot(0, [accion] {
            // The cast gives null when no modal window is up or it is of another class.
            auto* w = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            accion(*w);
        });
    }

    static QString bases() { return testsupport::inProgramFolder(QStringLiteral("BASES.TXT")); }

    // Leaving out the user and password empties those boxes. The port box is not touched; a server
    // written as "name:port" goes whole into the server box.
    static void escribir(frmAcceso& w, const QString& base, const QString& servidor,
                         const QString& usuario = QString(), const QString& password = QString())
    {
        w.TxtDbName->setText(base);
        w.TxtServidor->setText(servidor);
        w.TxtUserId->setText(usuario);
        w.TxtUserPassword->setText(password);
    }
};

TEST_F(FrmAccesoTest, ConectarHandsTheBoxesToTheDataLayer)
{
    // With a connection already in BASES.TXT, "Conectar" has nothing to register first; the start
    // without a file has its own test below.
    session::RegistrarBaseEnArchivo(QStringLiteral("OTRA / SRV"), QStringLiteral("otra"),
                                    QStringLiteral("sa"), QStringLiteral("x"),
                                    QStringLiteral("srv"), false);
    core::DB_Dll& db = core::gDB();
    db.gServidor = QStringLiteral("viejo");
    db.gDBName = QStringLiteral("vieja");
    db.gUsuario = QStringLiteral("sa");
    // Set up before OpenServerADODB, which does not return until the window has closed.
    alMostrarse([](frmAcceso& w) {
        // The caller's values stand in the boxes.
        EXPECT_EQ(w.TxtDbName->text(), "vieja");
        EXPECT_EQ(w.TxtServidor->text(), "viejo");
        // The user box shows the session's user, not the database login "sa" set above.
        EXPECT_EQ(w.TxtUserId->text(), "ana");
        EXPECT_EQ(w.TxtUserPassword->text(), "previa");
        // The spaces around the user and after the password must reach the session exactly as
        // typed.
        escribir(w, QStringLiteral("planta"), servidor(), QStringLiteral(" beto "),
                 QStringLiteral("clave "));
        w.bcAceptar->click();
    });
    // The window opens, is filled and is accepted inside this call.
    db.OpenServerADODB(true);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gDBName, "planta");
    EXPECT_EQ(db.gServidor, servidor());
    EXPECT_EQ(db.gUsuario, "sa"); // the database login is not the window's
    EXPECT_EQ(core::sesion().gUsuarioSesion, " beto ");
    EXPECT_EQ(core::sesion().gPasswordSesion, "clave ");
}

TEST_F(FrmAccesoTest, CancelarAndEscapeLeaveTheSessionAlone)
{
    // The button and the Escape key must have the same effect, so both go through all the checks.
    for (const bool escape : {false, true}) {
        core::DB_Dll& db = core::gDB();
        db.gServidor = servidor();
        db.gDBName = QStringLiteral("planta");
        // The lambda runs after this statement, so it takes its own copy of the flag.
        alMostrarse([escape](frmAcceso& w) {
            // Every box gets a value different from the current one, so any of them leaking out
            // would show below.
            escribir(w, QStringLiteral("otra"), QStringLiteral("srv"), QStringLiteral("beto"),
                     QStringLiteral("x"));
            if (escape)
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                w.bcCancelar->click();
        });
        db.OpenServerADODB(true);
        EXPECT_FALSE(db.gOpenFlag) << escape;
        EXPECT_EQ(db.gDBName, "planta");
        EXPECT_EQ(core::sesion().gUsuarioSesion, "ana");
        EXPECT_EQ(core::sesion().gPasswordSesion, "previa");
        // Cancelling must not register the connection that was typed either.
        EXPECT_FALSE(QFileInfo::exists(bases()));

        frmAcceso w;
        w.show();
        // Set to true beforehand, so the check proves that cancelling clears it and not merely
        // that it began as false.
        w.Aceptar = true;
        if (escape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.bcCancelar->click();
        EXPECT_FALSE(w.Aceptar);
        EXPECT_TRUE(w.isHidden());
    }
}

// With no BASES.TXT, "Conectar" also records the typed connection, which then appears in the list.
TEST_F(FrmAccesoTest, ConectarWithoutAFileRegistersTheConnection)
{
    frmAcceso w;
    escribir(w, QStringLiteral("planta"), servidor(), QStringLiteral("ana"),
             QStringLiteral("clave"));
    w.bcAceptar->click();
    EXPECT_TRUE(w.Aceptar);
    ASSERT_EQ(w.lstBases->count(), 1);
    // The name in the list is made from the base and the server in capitals, without the port.
    EXPECT_EQ(w.lstBases->item(0)->text(), "PLANTA / SQLITE");
    // The registered connection now stands in the boxes, user and password emptied.
    EXPECT_EQ(w.TxtDbName->text(), "planta");
    EXPECT_EQ(w.TxtServidor->text(), "SQLITE");
    EXPECT_EQ(w.TxtUserId->text(), "");
    EXPECT_EQ(core::sesion().gUsuarioSesion, "ana");
}

TEST_F(FrmAccesoTest, RegistrarWritesARecordThatANewWindowReadsBack)
{
    // The main connection is opened first, so the end of the test can show that registering left
    // it alone.
    core::DB_Dll& db = abrirPrincipal();
    {
        // This window is gone before the second one is made, so what the second shows can only
        // come from the file.
        frmAcceso w;
        EXPECT_EQ(w.lstBases->count(), 0);
        // The spaces around the base are trimmed in the record, and the typed user and password
        // are not stored in it.
        escribir(w, QStringLiteral(" planta "), servidor(), QStringLiteral("x"),
                 QStringLiteral("y"));
        w.CmdRegistrar->click();
        ASSERT_EQ(w.lstBases->count(), 1);
        // The same connection again is refused, and nothing is added.
        escribir(w, QStringLiteral("planta"), servidor());
        // The queued reply names only part of the expected message.
        testsupport::dialogs().answer(ui::vbOK, QStringLiteral("ya existe"));
        w.CmdRegistrar->click();
    }
    const QByteArray crudo = testsupport::readBytes(bases());
    // One record means one line, ended by CR LF, even after the refused second attempt.
    EXPECT_TRUE(crudo.endsWith("\r\n"));
    EXPECT_EQ(crudo.count("\r\n"), 1);
    EXPECT_FALSE(crudo.contains("secreta")); // the password is stored encoded
    const auto registros = session::leerBases();
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].nombre, "PLANTA / SQLITE");
    EXPECT_EQ(registros[0].base, "planta");
    EXPECT_EQ(registros[0].usuario, "sa"); // the configured login, as the record stores it
    // Decoding gives back the configured password, so the stored form is reversible and not a
    // hash.
    EXPECT_EQ(core::decodificar(registros[0].password), "secreta");
    EXPECT_EQ(registros[0].servidor, servidor());

    frmAcceso otra;
    ASSERT_EQ(otra.lstBases->count(), 1);
    EXPECT_EQ(otra.TxtDbName->text(), "planta");
    EXPECT_EQ(otra.TxtServidor->text(), "SQLITE");
    // The port is what follows the colon of the stored server; the record keeps both together and
    // the window splits them.
    EXPECT_EQ(otra.TxtPuerto->text(), servidor().mid(servidor().indexOf(u':') + 1));

    // The main connection was never touched.
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(db.gUsuario, "sa");
    EXPECT_EQ(db.gDBName, "planta");
}

// Each refusal must leave no file, no list entry and an unchanged main connection.
TEST_F(FrmAccesoTest, RegistrarRefusesWhatCannotBeOpenedOrStored)
{
    core::DB_Dll& db = abrirPrincipal();
    struct Caso {
        const char* base;
        QString servidor;
        const char* mensaje;
    };
    // The first case fails on connecting, the others on their characters. A semicolon is refused
    // in the base and in the server alike, and commas and quotes are refused because they delimit
    // the fields of a record.
    const Caso casos[] = {
        {"nohay", servidor(), "NO SE PUDO CONECTAR AL SERVIDOR "},
        {"planta", servidor() + ";Database =otra", "\";\""},
        {"pla;nta", servidor(), "\";\""},
        {"pla,nta", servidor(), "comas"},
        {"pla\"nta", servidor(), "comas"},
    };
    for (const Caso& c : casos) {
        // A new window for each case, so nothing typed or listed carries over.
        frmAcceso w;
        escribir(w, QString::fromUtf8(c.base), c.servidor, QStringLiteral("beto"),
                 QStringLiteral("x"));
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.mensaje));
        w.CmdRegistrar->click();
        // Nothing left pending means the expected message really appeared and used up its reply.
        EXPECT_EQ(testsupport::dialogs().pending(), 0) << c.base;
        EXPECT_FALSE(QFileInfo::exists(bases())) << c.base;
        EXPECT_EQ(w.lstBases->count(), 0);
    }
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(db.gUsuario, "sa");
    // Still the password of the main connection, neither the typed "x" nor the configured one that
    // registering uses.
    EXPECT_EQ(db.gUserPassWord, "clave");
}

// A record has exactly five fields: name, base, user, password and server. The password may be
// empty, but its comma must be there.
TEST_F(FrmAccesoTest, ReaderTakesDelimitedRecordsAndSkipsMalformedLines)
{
    struct Caso {
        const char* linea;
        bool valido;
        const char* nombre;
        const char* servidor;
    };
    // Four or six fields are refused. Quotes keep a comma inside a field, so "A, / B" stays one
    // name, but an unclosed quote or text after the closing one spoils the line.
    const Caso casos[] = {
        {"A / B,a,sa,,b", true, "A / B", "b"},
        {"  A / B , a ,sa,,b:1433", true, "A / B", "b:1433"},
        {"\"A, / B\",a,sa,,\"#b\"", true, "A, / B", "#b"},
        {"A / B,a,sa,b", false, "", ""},
        {"A / B,a,sa,,b,c", false, "", ""},
        {"\"A / B,a,sa,,b", false, "", ""},
        {"\"A\" x,a,sa,,b", false, "", ""},
    };
    for (const Caso& c : casos) {
        const auto r = session::leerRegistro(QString::fromUtf8(c.linea));
        // Compares acceptance first, so the fields are read only when there is a record.
        ASSERT_EQ(r.has_value(), c.valido) << c.linea;
        if (r) {
            EXPECT_EQ(r->nombre, c.nombre);
            EXPECT_EQ(r->servidor, c.servidor);
        }
    }
    // A short line and a lone CR ending a line: every later record still reads as written.
    testsupport::writeBytes(bases(), "A / B,a,sa,,b\rROTA,x\r\nC / D,c,sa,,d:99\n , ,sa,,e\r\n"
                                     "E / F,e,sa,,f");
    frmAcceso w;
    // The text holds five lines. "ROTA,x" has too few fields and the fourth line has a blank name
    // and base, so three records remain, the last one without a line end.
    ASSERT_EQ(w.lstBases->count(), 3);
    EXPECT_EQ(w.lstBases->item(1)->text(), "C / D");
    EXPECT_EQ(w.lstBases->item(2)->text(), "E / F");
    // Selecting a row fills the boxes; the stored "d:99" is split into server "D" and port "99".
    w.lstBases->setCurrentRow(1);
    EXPECT_EQ(w.TxtServidor->text(), "D");
    EXPECT_EQ(w.TxtPuerto->text(), "99");
    EXPECT_EQ(w.TxtDbName->text(), "c");

    // Appending keeps every line and rewrites the file with CR LF.
    session::RegistrarBaseEnArchivo(QStringLiteral("G / H"), QStringLiteral("g"),
                                    QStringLiteral("sa"), QString(), QStringLiteral("h"), true);
    const auto lineas = lang::readLines(bases());
    ASSERT_TRUE(lineas.has_value());
    // The five lines that were there, malformed ones included, plus the new one.
    EXPECT_EQ(lineas->size(), 6);
    // With true as the last argument the server is stored with a "#" before it. The empty password
    // keeps its place between two commas.
    EXPECT_EQ(lineas->last(), "G / H,g,sa,,#h");
    // The lone CR, the lone LF and the missing end of the last line have all become CR LF.
    EXPECT_EQ(testsupport::readBytes(bases()).count("\r\n"), 6);
    // A comma in the name is refused by exception when writing, although the reader accepts one
    // inside quotes. The file must stay as it was.
    EXPECT_THROW(session::RegistrarBaseEnArchivo(QStringLiteral("I,J"), QStringLiteral("i"),
                                                 QStringLiteral("sa"), QString(),
                                                 QStringLiteral("j"), false),
                 session::ValorNoAlmacenable);
    EXPECT_EQ(lang::readLines(bases())->size(), 6);
}

// When odbc.EXE is in the program folder, "Registrar" starts it with the typed server and base as
// its argument.
TEST_F(FrmAccesoTest, RegistrarStartsOdbcWithTheTypedDatabase)
{
    const QString salida = testsupport::inProgramFolder(QStringLiteral("odbc_args.txt"));
    const QString programa = testsupport::inProgramFolder(QStringLiteral("odbc.EXE"));
    // A shell script plays the program: it writes its first argument and the number of arguments.
    // It writes to a temporary name and then moves the file, so the output is complete once it
    // exists.
    testsupport::writeBytes(programa, "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > \"$0.tmp\" && "
                                      "mv \"$0.tmp\" \"$(dirname \"$0\")/odbc_args.txt\"\n");
    // The script must be executable to be started, and readable because the shell opens it as a
    // file.
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    frmAcceso w;
    escribir(w, QStringLiteral("planta"), servidor());
    w.CmdRegistrar->click();
    // The started program runs on its own, so its output may appear some time after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(salida); }, 10000));
    // The final 1 shows that the whole text came as a single argument and was not split.
    EXPECT_EQ(testsupport::readBytes(salida), ("Server=" + servidor() + ";DB=planta;|1").toUtf8());
}

// Environment variables set for one test and put back as they were when it ends.
class Variables
{
  public:
    ~Variables()
    {
        // An empty optional means the variable did not exist, so it is removed rather than set to
        // an empty text.
        for (const auto& [nombre, valor] : guardadas_) {
            if (valor)
                qputenv(nombre, *valor);
            else
                qunsetenv(nombre);
        }
    }
    // Saves the present value before writing the new one. Set each name once per object, since the
    // values go back in the order they were saved. The name is kept as a pointer, so it must
    // outlive the object, as a string literal does.
    void poner(const char* nombre, const QString& valor)
    {
        guardadas_.append({nombre, qEnvironmentVariableIsSet(nombre)
                                       ? std::optional<QByteArray>(qgetenv(nombre))
                                       : std::nullopt});
        qputenv(nombre, valor.toUtf8());
    }
    // A desktop of the test's own, in its folder.
    void escritorioPropio()
    {
        // On Linux Qt finds the desktop folder through the home folder and the user's
        // configuration folder, so both are moved into the test's folder.
        poner("HOME", testsupport::programFolder());
        poner("XDG_CONFIG_HOME", testsupport::inProgramFolder(QStringLiteral("config")));
    }

  private:
    QList<std::pair<const char*, std::optional<QByteArray>>> guardadas_;
};

// Covers the text of the launcher and the refusal to replace one that exists.
TEST_F(FrmAccesoTest, DesktopLauncherCarriesTheCommandLine)
{
    // Held in an optional so the environment can be restored before the checks, not only at the
    // end of the test.
    std::optional<Variables> variables(std::in_place);
    variables->escritorioPropio();
    frmAcceso w;
    // The quote and the dollar in the user need escaping in the launcher; the password is a word
    // to search for afterwards.
    escribir(w, QStringLiteral("VENTAS"), QStringLiteral("SRV01"), QStringLiteral("OPE\"RA$DOR"),
             QStringLiteral("nunca"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("creado correctamente"));
    w.CmdLineaComando->click();
    const QString ruta = frmAcceso::rutaAccesoDirecto();
    // Read between the two clicks, to be compared with the file after the second.
    const QByteArray antes = testsupport::readBytes(ruta);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("El acceso directo ya existe."));
    w.CmdLineaComando->click();
    variables.reset();

    EXPECT_TRUE(ruta.startsWith(testsupport::programFolder()));
    EXPECT_EQ(testsupport::readBytes(ruta), antes);
    // Two rules of desktop files add up here. Inside a quoted argument a quote or a dollar takes a
    // backslash, and in the value as a whole each backslash is doubled, so the file holds two
    // backslashes before each of them. The password field is written empty.
    EXPECT_TRUE(antes.contains(
        "\" ; @server=SRV01; @dbname=VENTAS; @usuario=OPE\\\\\"RA\\\\$DOR; @Password=; "
        "@ParametroAdicional=; torv@ ; @UsuarioLogeado = ; @Caja=;\"\n"))
        << antes.toStdString();
    EXPECT_FALSE(antes.contains("nunca"));
}

// A launcher that cannot be written (the desktop is no folder) is told with its cause, and its
// line in DMERR.LOG names the routine that failed.
TEST_F(FrmAccesoTest, DesktopLauncherNotWrittenIsLoggedUnderItsOwnRoutine)
{
    std::optional<Variables> variables(std::in_place);
    variables->escritorioPropio();
    frmAcceso w;
    // The folder that should hold the launcher, which is the desktop.
    const QString escritorio = QFileInfo(frmAcceso::rutaAccesoDirecto()).absolutePath();
    // An ordinary file now stands where the folder should be, so nothing can be created under that
    // path.
    testsupport::writeBytes(escritorio, "no es una carpeta");
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Se ha producido un error: "));
    w.CmdLineaComando->click();
    // The log is in the program folder, which does not depend on these variables, so they can go
    // back first.
    variables.reset();
    const QString log = QString::fromLatin1(
        testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Rutina: - CmdLineaComando_Click Mensaje Se ha "
                                            "producido un error")))
        << log.toStdString();
    // The failure must not be logged under another routine's name.
    EXPECT_FALSE(log.contains(QStringLiteral("DescargarImagen")));
}

// The variable that tells the program started by the launcher test to report what it got.
constexpr char kInformeLanzador[] = "ESTACION_PRUEBA_INFORME_LANZADOR";

// Run through the desktop's own launching (gio launch), the launcher starts this program as it
// runs now: its executable, with the program folder and the settings file it uses now (no longer
// in the environment it is launched from), and the command line the start-up reads. The program
// it starts is this test program, which, told so by a variable, only writes what it got.
TEST_F(FrmAccesoTest, DesktopLauncherStartsTheProgramAsItRunsNow)
{
    // In the started program this branch writes the report and returns, before it can create a
    // launcher or start anything itself.
    if (const QString informe = qEnvironmentVariable(kInformeLanzador); !informe.isEmpty()) {
        // One value to a line, in the order the waiting test reads them: executable, program
        // folder, settings file and command line without the program's name.
        const QStringList recibido = {QCoreApplication::applicationFilePath(),
                                      qEnvironmentVariable("STATION_HOME"),
                                      qEnvironmentVariable("STATION_SETTINGS"),
                                      QCoreApplication::arguments().mid(1).join(u' ')};
        // Written under a temporary name and renamed, so the waiting test never reads half a
        // report.
        testsupport::writeBytes(informe + QStringLiteral(".tmp"), recibido.join(u'\n').toUtf8());
        QFile::rename(informe + QStringLiteral(".tmp"), informe);
        return;
    }

    Variables variables;
    variables.escritorioPropio();
    QDir(testsupport::programFolder()).mkpath(QStringLiteral("ajustes"));
    const QString ajustes = testsupport::inProgramFolder(QStringLiteral("ajustes/estacion.conf"));
    // Set before the launcher is created, since the launcher must carry the settings file in use
    // at that moment.
    variables.poner("STATION_SETTINGS", ajustes);
    frmAcceso w;
    escribir(w, QStringLiteral("VENTAS"), QStringLiteral("SRV01"), QStringLiteral("OPERADOR"),
             QStringLiteral("nunca"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("creado correctamente"));
    w.CmdLineaComando->click();

    const QString salida = testsupport::inProgramFolder(QStringLiteral("informe.txt"));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // Without the STATION_ variables, the folder and settings that arrive can only come from the
    // launcher. The GTEST_ ones are dropped so that options of this run do not steer the started
    // one. The keys are a separate list, so removing entries while looping does not disturb it.
    for (const QString& clave : entorno.keys())
        if (clave.startsWith(QStringLiteral("GTEST_")) ||
            clave.startsWith(QStringLiteral("STATION_")))
            entorno.remove(clave);
    // Makes the started test program run this one test, where the next variable turns it into the
    // reporter.
    entorno.insert(QStringLiteral("GTEST_FILTER"),
                   QStringLiteral("FrmAccesoTest.DesktopLauncherStartsTheProgramAsItRunsNow"));
    entorno.insert(QString::fromLatin1(kInformeLanzador), salida);
    // The started program outlives gio and writes on what gio leaves it: a file, not a pipe that
    // closes when gio ends.
    const QString bitacora = testsupport::inProgramFolder(QStringLiteral("lanzado.log"));
    // The edited environment belongs to gio alone and reaches the program through it; this process
    // keeps its own.
    QProcess gio;
    gio.setProcessEnvironment(entorno);
    gio.setStandardOutputFile(bitacora);
    gio.setStandardErrorFile(bitacora, QIODevice::Append);
    gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), frmAcceso::rutaAccesoDirecto()});
    ASSERT_TRUE(gio.waitForFinished(120000));
    EXPECT_EQ(gio.exitCode(), 0);
    // The end of gio says nothing about the program it launched, so the report file is what is
    // waited for. On a timeout the log is shown as the cause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(salida); }, 120000))
        << testsupport::readBytes(bitacora).toStdString();

    const QStringList recibido = QString::fromUtf8(testsupport::readBytes(salida)).split(u'\n');
    // Checked before indexing; the four lines are those written by the branch above.
    ASSERT_EQ(recibido.size(), 4);
    EXPECT_EQ(recibido[0], QCoreApplication::applicationFilePath());
    EXPECT_EQ(recibido[1], QFileInfo(testsupport::programFolder()).absoluteFilePath());
    EXPECT_EQ(recibido[2], ajustes);
    // The start-up's own reader takes the command line apart, so writer and reader of the launcher
    // are tested against each other.
    const session::ParametrosInicio p = session::leerParametrosInicio(recibido[3]);
    EXPECT_EQ(p.servidor, "SRV01");
    EXPECT_EQ(p.dbName, "VENTAS");
    EXPECT_EQ(p.usuario, "OPERADOR");
    // The password is present but empty, which is different from a command line that does not name
    // it.
    EXPECT_EQ(p.passwordSesion, std::optional<QString>(QString()));
}

TEST_F(FrmAccesoTest, HintsArePlaceholdersAndEnterWalksTheBoxes)
{
    session::RegistrarBaseEnArchivo(QStringLiteral("OTRA / SRV"), QStringLiteral("otra"),
                                    QStringLiteral("sa"), QStringLiteral("x"),
                                    QStringLiteral("srv"), false);
    frmAcceso w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Empties the base, user and password boxes so that their hints show.
    escribir(w, QString(), QStringLiteral("srv"));
    EXPECT_EQ(w.TxtDbName->placeholderText(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(w.TxtUserId->placeholderText(), "Ingrese el usuario");
    EXPECT_EQ(w.datos().TxtDbName, ""); // a hint is never a value

    // The walk is user, password, base, server and then the "Conectar" button.
    w.TxtUserId->setFocus();
    for (QWidget* siguiente : std::initializer_list<QWidget*>{w.TxtUserPassword, w.TxtDbName,
                                                              w.TxtServidor, w.bcAceptar}) {
        // Each key goes to whatever has the focus, so one wrong step shows at once. Enter only
        // moves on until the button itself is reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), siguiente);
        EXPECT_FALSE(w.Aceptar);
    }
    QTest::keyClick(w.bcAceptar, Qt::Key_Return);
    EXPECT_TRUE(w.Aceptar);
    EXPECT_TRUE(w.isHidden());

    // A double-click connects with the selected connection, user and password emptied.
    frmAcceso otra;
    // Typed before the double-click, to show that it is not carried into the session.
    otra.TxtUserId->setText(QStringLiteral("beto"));
    // The signal is emitted directly, without a mouse; item 0 is the one connection registered at
    // the start.
    emit otra.lstBases->itemDoubleClicked(otra.lstBases->item(0));
    EXPECT_TRUE(otra.Aceptar);
    EXPECT_EQ(otra.datos().TxtDbName, "otra");
    EXPECT_EQ(core::sesion().gUsuarioSesion, "");
}

// The command runner waits for the command's end (its file is there when it returns) and says
// when a command cannot be started.
TEST(EjecutarCmdRegDB, WaitsForTheCommandAndReportsOneThatCannotStart)
{
    const QString marca = testsupport::inProgramFolder("hecho");
    QString error;
    // For "sh -c" the first argument after the command text becomes $0, so the script touches the
    // marker file. The short sleep makes a runner that did not wait return before the file exists.
    EXPECT_TRUE(frmAcceso::EjecutarCmdRegDB(
        QStringLiteral("sh -c \"sleep 0.2; touch $0\" \"%1\"").arg(marca), error));
    EXPECT_TRUE(QFileInfo::exists(marca));
    EXPECT_EQ(error, "");
    // The second order is only spaces, so it names no program at all; it must fail in the same way
    // as a path that does not exist.
    for (const QString& orden : {QStringLiteral("/no/existe/programa"), QStringLiteral("  ")}) {
        EXPECT_FALSE(frmAcceso::EjecutarCmdRegDB(orden, error));
        EXPECT_EQ(error, "Error al ejecutar el comando");
    }
}

} // namespace
