// The sign-in window on the embedded database: "Conectar" and "Cancelar" as the data layer sees
// them, "Registrar" writing BASES.TXT (or refusing to) without touching the main connection,
// the reader of the registered connections, "ODBC.exe" and the desktop launcher.
#include "core/utilidades/codificacion.h"
#include "platform/install_settings.h"
#include "platform/lang/textfile.h"
#include "sesion_db_fixture.h"
#include "session/acceso/frm_acceso.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace
{
using session::frmAcceso;

class FrmAccesoTest : public sesiontest::BaseSuite
{
  protected:
    void SetUp() override
    {
        BaseSuite::SetUp();
        core::crearClaveSiFalta();
        platform::InstallSettings::setValue(QStringLiteral("DatabaseLogin"), QStringLiteral("sa"));
        platform::InstallSettings::setValue(QStringLiteral("DatabasePassword"),
                                            QStringLiteral("secreta"));
        core::sesion().gUsuarioSesion = QStringLiteral("ana");
        core::sesion().gPasswordSesion = QStringLiteral("previa");
        session::instalarVentanaAcceso();
    }
    void TearDown() override
    {
        core::setSignInPrompt(nullptr);
        BaseSuite::TearDown();
    }

    // Runs `accion` on the sign-in window once it is shown modally.
    static void alMostrarse(std::function<void(frmAcceso&)> accion)
    {
        QTimer::singleShot(0, [accion] {
            auto* w = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            accion(*w);
        });
    }

    static QString bases() { return testsupport::inProgramFolder(QStringLiteral("BASES.TXT")); }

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
    session::RegistrarBaseEnArchivo(QStringLiteral("OTRA / SRV"), QStringLiteral("otra"),
                                    QStringLiteral("sa"), QStringLiteral("x"),
                                    QStringLiteral("srv"), false);
    core::DB_Dll& db = core::gDB();
    db.gServidor = QStringLiteral("viejo");
    db.gDBName = QStringLiteral("vieja");
    db.gUsuario = QStringLiteral("sa");
    alMostrarse([](frmAcceso& w) {
        // The caller's values stand in the boxes.
        EXPECT_EQ(w.TxtDbName->text(), "vieja");
        EXPECT_EQ(w.TxtServidor->text(), "viejo");
        EXPECT_EQ(w.TxtUserId->text(), "ana");
        EXPECT_EQ(w.TxtUserPassword->text(), "previa");
        escribir(w, QStringLiteral("planta"), servidor(), QStringLiteral(" beto "),
                 QStringLiteral("clave "));
        w.bcAceptar->click();
    });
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
    for (const bool escape : {false, true}) {
        core::DB_Dll& db = core::gDB();
        db.gServidor = servidor();
        db.gDBName = QStringLiteral("planta");
        alMostrarse([escape](frmAcceso& w) {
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
        EXPECT_FALSE(QFileInfo::exists(bases()));

        frmAcceso w;
        w.show();
        w.Aceptar = true;
        if (escape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.bcCancelar->click();
        EXPECT_FALSE(w.Aceptar);
        EXPECT_TRUE(w.isHidden());
    }
}

TEST_F(FrmAccesoTest, ConectarWithoutAFileRegistersTheConnection)
{
    frmAcceso w;
    escribir(w, QStringLiteral("planta"), servidor(), QStringLiteral("ana"),
             QStringLiteral("clave"));
    w.bcAceptar->click();
    EXPECT_TRUE(w.Aceptar);
    ASSERT_EQ(w.lstBases->count(), 1);
    EXPECT_EQ(w.lstBases->item(0)->text(), "PLANTA / SQLITE");
    // The registered connection now stands in the boxes, user and password emptied.
    EXPECT_EQ(w.TxtDbName->text(), "planta");
    EXPECT_EQ(w.TxtServidor->text(), "SQLITE");
    EXPECT_EQ(w.TxtUserId->text(), "");
    EXPECT_EQ(core::sesion().gUsuarioSesion, "ana");
}

TEST_F(FrmAccesoTest, RegistrarWritesARecordThatANewWindowReadsBack)
{
    core::DB_Dll& db = abrirPrincipal();
    {
        frmAcceso w;
        EXPECT_EQ(w.lstBases->count(), 0);
        escribir(w, QStringLiteral(" planta "), servidor(), QStringLiteral("x"),
                 QStringLiteral("y"));
        w.CmdRegistrar->click();
        ASSERT_EQ(w.lstBases->count(), 1);
        // The same connection again is refused, and nothing is added.
        escribir(w, QStringLiteral("planta"), servidor());
        testsupport::dialogs().answer(ui::vbOK, QStringLiteral("ya existe"));
        w.CmdRegistrar->click();
    }
    const QByteArray crudo = testsupport::readBytes(bases());
    EXPECT_TRUE(crudo.endsWith("\r\n"));
    EXPECT_EQ(crudo.count("\r\n"), 1);
    EXPECT_FALSE(crudo.contains("secreta")); // the password is stored encoded
    const auto registros = session::leerBases();
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].nombre, "PLANTA / SQLITE");
    EXPECT_EQ(registros[0].base, "planta");
    EXPECT_EQ(registros[0].usuario, "sa"); // the configured login, as the record stores it
    EXPECT_EQ(core::decodificar(registros[0].password), "secreta");
    EXPECT_EQ(registros[0].servidor, servidor());

    frmAcceso otra;
    ASSERT_EQ(otra.lstBases->count(), 1);
    EXPECT_EQ(otra.TxtDbName->text(), "planta");
    EXPECT_EQ(otra.TxtServidor->text(), "SQLITE");
    EXPECT_EQ(otra.TxtPuerto->text(), servidor().mid(servidor().indexOf(u':') + 1));

    // The main connection was never touched.
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(db.gUsuario, "sa");
    EXPECT_EQ(db.gDBName, "planta");
}

TEST_F(FrmAccesoTest, RegistrarRefusesWhatCannotBeOpenedOrStored)
{
    core::DB_Dll& db = abrirPrincipal();
    struct Caso {
        const char* base;
        QString servidor;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"nohay", servidor(), "NO SE PUDO CONECTAR AL SERVIDOR "},
        {"planta", servidor() + ";Database =otra", "\";\""},
        {"pla;nta", servidor(), "\";\""},
        {"pla,nta", servidor(), "comas"},
        {"pla\"nta", servidor(), "comas"},
    };
    for (const Caso& c : casos) {
        frmAcceso w;
        escribir(w, QString::fromUtf8(c.base), c.servidor, QStringLiteral("beto"),
                 QStringLiteral("x"));
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.mensaje));
        w.CmdRegistrar->click();
        EXPECT_EQ(testsupport::dialogs().pending(), 0) << c.base;
        EXPECT_FALSE(QFileInfo::exists(bases())) << c.base;
        EXPECT_EQ(w.lstBases->count(), 0);
    }
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(db.gUsuario, "sa");
    EXPECT_EQ(db.gUserPassWord, "clave");
}

TEST_F(FrmAccesoTest, ReaderTakesDelimitedRecordsAndSkipsMalformedLines)
{
    struct Caso {
        const char* linea;
        bool valido;
        const char* nombre;
        const char* servidor;
    };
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
    ASSERT_EQ(w.lstBases->count(), 3);
    EXPECT_EQ(w.lstBases->item(1)->text(), "C / D");
    EXPECT_EQ(w.lstBases->item(2)->text(), "E / F");
    w.lstBases->setCurrentRow(1);
    EXPECT_EQ(w.TxtServidor->text(), "D");
    EXPECT_EQ(w.TxtPuerto->text(), "99");
    EXPECT_EQ(w.TxtDbName->text(), "c");

    // Appending keeps every line and rewrites the file with CR LF.
    session::RegistrarBaseEnArchivo(QStringLiteral("G / H"), QStringLiteral("g"),
                                    QStringLiteral("sa"), QString(), QStringLiteral("h"), true);
    const auto lineas = lang::readLines(bases());
    ASSERT_TRUE(lineas.has_value());
    EXPECT_EQ(lineas->size(), 6);
    EXPECT_EQ(lineas->last(), "G / H,g,sa,,#h");
    EXPECT_EQ(testsupport::readBytes(bases()).count("\r\n"), 6);
    EXPECT_THROW(session::RegistrarBaseEnArchivo(QStringLiteral("I,J"), QStringLiteral("i"),
                                                 QStringLiteral("sa"), QString(),
                                                 QStringLiteral("j"), false),
                 session::ValorNoAlmacenable);
    EXPECT_EQ(lang::readLines(bases())->size(), 6);
}

TEST_F(FrmAccesoTest, RegistrarStartsOdbcWithTheTypedDatabase)
{
    const QString salida = testsupport::inProgramFolder(QStringLiteral("odbc_args.txt"));
    const QString programa = testsupport::inProgramFolder(QStringLiteral("odbc.EXE"));
    testsupport::writeBytes(programa, "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > \"$0.tmp\" && "
                                      "mv \"$0.tmp\" \"$(dirname \"$0\")/odbc_args.txt\"\n");
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    frmAcceso w;
    escribir(w, QStringLiteral("planta"), servidor());
    w.CmdRegistrar->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(salida); }, 10000));
    EXPECT_EQ(testsupport::readBytes(salida), ("Server=" + servidor() + ";DB=planta;|1").toUtf8());
}

TEST_F(FrmAccesoTest, DesktopLauncherCarriesTheCommandLine)
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", testsupport::programFolder().toUtf8());
    qputenv("XDG_CONFIG_HOME", testsupport::inProgramFolder(QStringLiteral("config")).toUtf8());
    frmAcceso w;
    escribir(w, QStringLiteral("VENTAS"), QStringLiteral("SRV01"), QStringLiteral("OPE\"RA$DOR"),
             QStringLiteral("nunca"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("creado correctamente"));
    w.CmdLineaComando->click();
    const QString ruta = frmAcceso::rutaAccesoDirecto();
    const QByteArray antes = testsupport::readBytes(ruta);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("El acceso directo ya existe."));
    w.CmdLineaComando->click();
    qputenv("HOME", home);
    if (config.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);

    EXPECT_TRUE(ruta.startsWith(testsupport::programFolder()));
    EXPECT_EQ(testsupport::readBytes(ruta), antes);
    EXPECT_TRUE(antes.contains(
        "\" ; @server=SRV01; @dbname=VENTAS; @usuario=OPE\\\\\"RA\\\\$DOR; @Password=; "
        "@ParametroAdicional=; torv@ ; @UsuarioLogeado = ; @Caja=;\"\n"))
        << antes.toStdString();
    EXPECT_FALSE(antes.contains("nunca"));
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
    escribir(w, QString(), QStringLiteral("srv"));
    EXPECT_EQ(w.TxtDbName->placeholderText(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(w.TxtUserId->placeholderText(), "Ingrese el usuario");
    EXPECT_EQ(w.datos().TxtDbName, ""); // a hint is never a value

    w.TxtUserId->setFocus();
    for (QWidget* siguiente : std::initializer_list<QWidget*>{w.TxtUserPassword, w.TxtDbName,
                                                              w.TxtServidor, w.bcAceptar}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), siguiente);
        EXPECT_FALSE(w.Aceptar);
    }
    QTest::keyClick(w.bcAceptar, Qt::Key_Return);
    EXPECT_TRUE(w.Aceptar);
    EXPECT_TRUE(w.isHidden());

    // A double-click connects with the selected connection, user and password emptied.
    frmAcceso otra;
    otra.TxtUserId->setText(QStringLiteral("beto"));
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
    EXPECT_TRUE(frmAcceso::EjecutarCmdRegDB(
        QStringLiteral("sh -c \"sleep 0.2; touch $0\" \"%1\"").arg(marca), error));
    EXPECT_TRUE(QFileInfo::exists(marca));
    EXPECT_EQ(error, "");
    for (const QString& orden : {QStringLiteral("/no/existe/programa"), QStringLiteral("  ")}) {
        EXPECT_FALSE(frmAcceso::EjecutarCmdRegDB(orden, error));
        EXPECT_EQ(error, "Error al ejecutar el comando");
    }
}

} // namespace
