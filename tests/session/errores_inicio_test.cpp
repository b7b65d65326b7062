// The start-up's faults, each told in Spanish by its cause: the key file missing, emptied, cut
// short or replaced (the key's path named, the line in DMERR.LOG, no failed sign-in recorded, no
// sign-in window), and a stored password that is not encoded (told, then the sign-in window); a
// full disk and a read-only database before the start (not the sign-in's help); a busy database
// asked about once, its usage row written once the lock is gone; and the files of the installation
// created owner-only.
#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "core/utilidades/archivo_ini.h"
#include "core/utilidades/codificacion.h"
#include "core/utilidades/globales.h"
#include "platform/ado/error_map.h"
#include "platform/install_settings.h"
#include "platform/ui/exit_service.h"
#include "session/acceso/bases_registradas.h"
#include "session/inicio/iniciar_aplicacion.h"
#include "support/sesion_iniciada.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

namespace
{
using namespace iniciotest;
using session::ResultadoInicio;

class ErroresInicio : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        reiniciar();
        prepararBase();
    }
    void TearDown() override
    {
        ado::setDatabaseFileProbe(nullptr);
        reiniciar();
    }

    static QList<QList<QVariant>> usos()
    {
        return filas(kBase, QStringLiteral("SELECT Usuario FROM Control_Acceso"));
    }
    static QList<QList<QVariant>> intentosFallidos()
    {
        return filas(kBase, QStringLiteral("SELECT Tipo_accion FROM V_MV_CPTEACCIONES"));
    }
    static QString log()
    {
        return QString::fromLatin1(
            testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"))));
    }
    static const QList<ui::DialogRecord>& vistos() { return testsupport::dialogs().shown(); }
};

// Each fault of the key file (or of the stored password) names its cause and the key's path; no
// "clave incorrecta", no sign-in window, no failed sign-in row; the start ends.
TEST_F(ErroresInicio, KeyFileFaultsAreToldByTheirCauseNotAsAWrongPassword)
{
    const QString clave = core::rutaClaveCodificacion();
    const QByteArray buena = testsupport::readBytes(clave);
    const struct {
        const char* nombre;
        std::function<void()> provocar;
        const char* texto;
    } fallas[] = {
        {"falta", [&] { QFile::remove(clave); }, "Falta el archivo de la clave de codificación"},
        {"vaciada", [&] { testsupport::writeBytes(clave, QByteArray()); },
         "está vacío, incompleto o no se puede leer"},
        {"cortada", [&] { testsupport::writeBytes(clave, buena.left(20)); },
         "está vacío, incompleto o no se puede leer"},
        {"reemplazada",
         [&] {
             QFile::remove(clave);
             core::crearClaveSiFalta();
         },
         "no corresponde a los datos guardados"},
        // Refused before it is opened: a FIFO would hold the start waiting for a writer, a link
        // to /dev/zero or a huge file would be read until the memory runs out.
        {"una tubería",
         [&] {
             QFile::remove(clave);
             ASSERT_EQ(::mkfifo(QFile::encodeName(clave).constData(), 0600), 0);
         },
         "no es un archivo común, es una tubería (FIFO)"},
        {"enlazada a /dev/zero",
         [&] {
             QFile::remove(clave);
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), clave));
         },
         "no es un archivo común, es un dispositivo"},
        {"agrandada", [&] { testsupport::writeBytes(clave, buena + QByteArray(1 << 20, 'x')); },
         "mide 1048640 bytes y una clave mide 64"},
    };
    for (const auto& f : fallas) {
        SCOPED_TRACE(f.nombre);
        reiniciar();
        ui::resetExit();
        QFile::remove(clave);
        testsupport::writeBytes(clave, buena);
        ejecutar(kBase, QStringLiteral("UPDATE TA_USUARIOS SET Password = '%1' WHERE NOMBRE = "
                                       "'oper1'")
                            .arg(core::gFunciones().Codificar(kPassword)));
        QFile::remove(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG")));
        testsupport::dialogs().clear();
        f.provocar();

        VentanaAcceso ventana; // never shown
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(f.texto));
        EXPECT_EQ(session::IniciarAplicacion(lineaLanzador()), ResultadoInicio::Terminar);
        EXPECT_TRUE(ui::programEnding());
        EXPECT_EQ(ventana.vecesMostrada(), 0);
        ASSERT_EQ(vistos().size(), 1);
        EXPECT_EQ(vistos()[0].title, QStringLiteral("Clave de codificación"));
        EXPECT_TRUE(vistos()[0].prompt.contains(QDir::toNativeSeparators(clave)))
            << vistos()[0].prompt.toStdString();
        EXPECT_FALSE(vistos()[0].prompt.contains(QStringLiteral("incorrect")));
        EXPECT_TRUE(intentosFallidos().isEmpty());
        EXPECT_TRUE(usos().isEmpty());
        const QString lineas = log();
        EXPECT_TRUE(lineas.contains(QStringLiteral("Rutina: - IniciarAplicacion Mensaje")))
            << lineas.toStdString();
        EXPECT_TRUE(lineas.contains(QStringLiteral("Texto original: ")));
    }
    QFile::remove(clave);
    testsupport::writeBytes(clave, buena);
}

// One user's stored password that is not in the installation's encoding (written by another
// program, or in clear) refuses that user with its own message, then offers the sign-in window
// as a refused check does; on the hand-over too. Another user signs in there.
TEST_F(ErroresInicio, AnUndecodableStoredPasswordRefusesThatUserAndOffersTheSignIn)
{
    agregarUsuario(kBase, QStringLiteral("oper2"), QStringLiteral("Otra9"));
    ejecutar(kBase, "UPDATE TA_USUARIOS SET Password = 'Clave1' WHERE NOMBRE = 'oper1'");
    for (const QString& password : {kPassword, QString(kBase)}) { // typed; the hand-over
        SCOPED_TRACE(password.toStdString());
        reiniciar();
        ui::resetExit();
        testsupport::dialogs().clear();
        VentanaAcceso ventana;
        ventana.conectar(QStringLiteral("oper2"), QStringLiteral("Otra9"));
        testsupport::dialogs().answer(ui::vbOK,
                                      QStringLiteral("no está codificado con la clave de la "
                                                     "instalación"));
        EXPECT_EQ(session::IniciarAplicacion(lineaLanzador(kUsuario, password)),
                  ResultadoInicio::Continuar);
        EXPECT_FALSE(ui::programEnding());
        EXPECT_EQ(ventana.vecesMostrada(), 1);
        ASSERT_EQ(vistos().size(), 1);
        EXPECT_EQ(vistos()[0].title, QStringLiteral("Clave de codificación"));
        EXPECT_EQ(core::sesion().gUsuarioSesion, QStringLiteral("oper2"));
        EXPECT_TRUE(log().contains(QStringLiteral("Rutina: - IniciarAplicacion Mensaje")));
    }
}

// A full disk or a read-only database before the start: the cause and what to do, not the
// sign-in's help about users and servers; Yes tries again, No ends.
TEST_F(ErroresInicio, FullDiskOrReadOnlyDatabaseBeforeTheStartNamesTheCause)
{
    const struct {
        const char* nombre;
        ado::DatabaseFileState estado;
        const char* titulo;
        const char* texto;
    } casos[] = {
        {"disco lleno", {true, true, true, true, 100}, "Disco lleno", "está lleno"},
        {"carpeta de solo lectura",
         {true, true, true, false, -1},
         "Base de datos de solo lectura",
         "su carpeta"},
        {"archivo de solo lectura",
         {true, true, false, true, -1},
         "Base de datos de solo lectura",
         "su archivo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        reiniciar();
        ui::resetExit();
        testsupport::dialogs().clear();
        QFile::remove(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG")));
        const ado::DatabaseFileState estado = c.estado;
        ado::setDatabaseFileProbe([estado](const QString&) { return estado; });
        testsupport::dialogs().answer(ui::vbYes, QString::fromUtf8(c.texto));
        testsupport::dialogs().answer(ui::vbNo, QString::fromUtf8(c.texto));
        EXPECT_EQ(session::IniciarAplicacion(lineaLanzador()), ResultadoInicio::Terminar);
        ado::setDatabaseFileProbe(nullptr);
        ASSERT_EQ(vistos().size(), 2);
        for (const ui::DialogRecord& d : vistos()) {
            EXPECT_EQ(d.title, QString::fromUtf8(c.titulo));
            EXPECT_TRUE(d.prompt.contains(QStringLiteral("«planta»")));
            EXPECT_FALSE(d.prompt.contains(QStringLiteral("Verifique el Usuario")));
            EXPECT_FALSE(d.prompt.contains(QStringLiteral("disk I/O")));
        }
        EXPECT_TRUE(log().contains(QStringLiteral("Rutina: - OpenServerADODB Mensaje")));
        EXPECT_TRUE(usos().isEmpty());
    }
}

// Another station holds the lock while the start-up writes its usage row: the operator is asked
// once for that wait; after "Cancelar" no other box repeats it, and the row is written once the
// lock is gone.
TEST_F(ErroresInicio, BusyDatabaseAtTheStartIsAskedOnceAndTheUsageRowIsNotLost)
{
    platform::InstallSettings::setValue(QString::fromLatin1(ado::kBusyWaitSetting),
                                        QStringLiteral("1"));
    ado::Connection otro;
    otro.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;").arg(servidor(), kBase));
    otro.Execute(QStringLiteral("BEGIN TRANSACTION"));
    otro.Execute(QStringLiteral("INSERT INTO Control_Acceso (Maquina, Usuario) VALUES ('OTRO', "
                                "'OTRO')"));
    testsupport::dialogs().answer(ui::vbCancel, QStringLiteral("La base de datos está ocupada"));
    EXPECT_EQ(session::IniciarAplicacion(lineaLanzador()), ResultadoInicio::Continuar);
    ASSERT_EQ(vistos().size(), 1);
    EXPECT_EQ(vistos()[0].title, QStringLiteral("Base de datos ocupada"));
    // The other station finishes; the start is recorded without asking again.
    otro.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    otro.Close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return usos().size() == 1; }, 60000));
    ASSERT_EQ(usos().size(), 1);
    EXPECT_EQ(usos()[0][0].toString(), kUsuario.toUpper());
    EXPECT_EQ(vistos().size(), 1);
    EXPECT_TRUE(filas(kBase, QStringLiteral("SELECT * FROM AUX_ERR")).isEmpty());
}

// BASES.TXT, the settings file, the installation's settings and DMERR.LOG are created for their
// owner only: they hold logins, encoded passwords and statements.
TEST_F(ErroresInicio, InstallationFilesAreCreatedOwnerOnly)
{
    QFile::remove(testsupport::inProgramFolder(QStringLiteral("BASES.TXT")));
    session::RegistrarBaseEnArchivo(QStringLiteral("PLANTA / SRV"), QStringLiteral("planta"),
                                    QStringLiteral("sa"), QStringLiteral("s3creto"),
                                    QStringLiteral("srv"), false);
    core::gIni().GrabarValor(QStringLiteral("QV710ap.INI"), QStringLiteral("S"),
                             QStringLiteral("K"), QStringLiteral("V"));
    platform::InstallSettings::setValue(QStringLiteral("Prueba"), QStringLiteral("1"));
    core::gDB().TratamientoErrores(core::ErrorInfo{}, 0); // error 0 writes nothing
    testsupport::dialogs().answer(ui::vbOK);
    core::gDB().TratamientoErrores(
        core::ErrorInfo{5, QStringLiteral("Prueba"), QStringLiteral("X"), std::nullopt},
        ui::vbOKOnly);
    for (const QString& archivo :
         {testsupport::inProgramFolder(QStringLiteral("BASES.TXT")),
          core::ArchivoIni::rutaDe(QStringLiteral("QV710ap.INI")),
          platform::InstallSettings::path(),
          testsupport::inProgramFolder(QStringLiteral("DMERR.LOG")), core::rutaClaveCodificacion()})
        EXPECT_EQ(testsupport::modoArchivo(archivo), 0600) << archivo.toStdString();
}

// Files of the installation found readable by others (left at 0644 by an older installation) are
// narrowed to their owner when the program opens them, each with a line in DMERR.LOG: the
// embedded database with its work files, the key, DMERR.LOG itself, BASES.TXT, the settings
// file and the installation's settings.
TEST_F(ErroresInicio, InstallationFilesFoundWiderAreNarrowedWhenOpened)
{
    const QString base = testsupport::inProgramFolder(kBase + QStringLiteral(".db"));
    const QString bases = testsupport::inProgramFolder(QStringLiteral("BASES.TXT"));
    const QString ini = core::ArchivoIni::rutaDe(QStringLiteral("QV710ap.INI"));
    const QString dmerr = testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"));
    session::RegistrarBaseEnArchivo(QStringLiteral("PLANTA / SRV"), QStringLiteral("planta"),
                                    QStringLiteral("sa"), QStringLiteral("s3creto"),
                                    QStringLiteral("srv"), false);
    core::gIni().GrabarValor(QStringLiteral("QV710ap.INI"), QStringLiteral("S"),
                             QStringLiteral("K"), QStringLiteral("V"));
    testsupport::writeBytes(dmerr, "01-01-2020 00:00:00 Rutina: - X Mensaje Y Respondió : \r\n");
    // Work files left beside the database, empty as SQLite leaves them after a clean close.
    testsupport::writeBytes(base + QStringLiteral("-wal"), QByteArray());
    testsupport::writeBytes(base + QStringLiteral("-shm"), QByteArray());
    const QStringList archivos{base,
                               base + QStringLiteral("-wal"),
                               base + QStringLiteral("-shm"),
                               core::rutaClaveCodificacion(),
                               dmerr,
                               bases,
                               ini,
                               platform::InstallSettings::path()};
    const auto ancho = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther;
    for (const QString& archivo : archivos) {
        ASSERT_TRUE(QFile::setPermissions(archivo, ancho)) << archivo.toStdString();
        ASSERT_EQ(testsupport::modoArchivo(archivo), 0644) << archivo.toStdString();
    }

    EXPECT_EQ(session::IniciarAplicacion(lineaLanzador()), ResultadoInicio::Continuar);
    // What the program writes: a line to its log, a registered connection, a setting each.
    core::gDB().gCnn.Execute(QStringLiteral("INSERT INTO Control_Acceso (Maquina, Usuario) "
                                            "VALUES ('X', 'X')"));
    testsupport::dialogs().answer(ui::vbOK);
    core::gDB().TratamientoErrores(
        core::ErrorInfo{1001, QStringLiteral("Prueba"), QStringLiteral("X"), std::nullopt},
        ui::vbOKOnly);
    session::RegistrarBaseEnArchivo(QStringLiteral("OTRA / SRV"), QStringLiteral("otra"),
                                    QStringLiteral("sa"), QStringLiteral("s3creto"),
                                    QStringLiteral("srv"), false);
    core::gIni().GrabarValor(QStringLiteral("QV710ap.INI"), QStringLiteral("S"),
                             QStringLiteral("K"), QStringLiteral("W"));
    platform::InstallSettings::setValue(QStringLiteral("Prueba"), QStringLiteral("1"));
    for (const QString& archivo : archivos)
        EXPECT_EQ(testsupport::modoArchivo(archivo), 0600) << archivo.toStdString();
    const QString lineas = log();
    for (const QString& archivo : {base, core::rutaClaveCodificacion(), dmerr})
        EXPECT_TRUE(lineas.contains(QDir::toNativeSeparators(archivo) +
                                    QStringLiteral(" se podía leer o escribir por otros")))
            << archivo.toStdString() << "\n"
            << lineas.toStdString();
}

// The files the start-up and the sign-in window only read, found readable by others: each is
// narrowed to its owner when it is opened, with a line in DMERR.LOG naming it, although nothing
// is written to it.
TEST_F(ErroresInicio, FilesOnlyReadAreNarrowedToo)
{
    const QString bases = testsupport::inProgramFolder(QStringLiteral("BASES.TXT"));
    const QString ini = core::ArchivoIni::rutaDe(QStringLiteral("QV710ap.INI"));
    session::RegistrarBaseEnArchivo(QStringLiteral("PLANTA / SRV"), QStringLiteral("planta"),
                                    QStringLiteral("sa"), QStringLiteral("s3creto"),
                                    QStringLiteral("srv"), false);
    core::gIni().GrabarValor(QStringLiteral("QV710ap.INI"), QStringLiteral("S"),
                             QStringLiteral("FlatToolbars"), QStringLiteral("1"));
    const QStringList archivos{bases, ini, platform::InstallSettings::path()};
    reiniciar();
    QFile::remove(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG")));
    for (const QString& archivo : archivos)
        ASSERT_TRUE(
            QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther));

    EXPECT_EQ(session::IniciarAplicacion(lineaLanzador()), ResultadoInicio::Continuar);
    EXPECT_EQ(session::leerBases().size(), 1u);

    const QString lineas = log();
    for (const QString& archivo : archivos) {
        EXPECT_EQ(testsupport::modoArchivo(archivo), 0600) << archivo.toStdString();
        EXPECT_TRUE(lineas.contains(QDir::toNativeSeparators(archivo) +
                                    QStringLiteral(" se podía leer o escribir por otros")))
            << archivo.toStdString() << "\n"
            << lineas.toStdString();
    }
}

// A settings file or BASES.TXT far larger than any installation writes is refused with a Spanish
// message naming it, without being read, for a write as for a read (the file stays as it was); a
// normal one changed on disk is read again.
TEST_F(ErroresInicio, OversizedSettingsFilesAreRefusedByName)
{
    const QString ini = core::ArchivoIni::rutaDe(QStringLiteral("QV710ap.INI"));
    const QString bases = testsupport::inProgramFolder(QStringLiteral("BASES.TXT"));
    core::gIni().GrabarValor(QStringLiteral("QV710ap.INI"), QStringLiteral("S"),
                             QStringLiteral("K"), QStringLiteral("V"));
    EXPECT_EQ(core::gIni().LeerValor(QStringLiteral("QV710ap.INI"), QStringLiteral("S"),
                                     QStringLiteral("K"), QString()),
              QStringLiteral("V"));
    // Changed behind the program's back: read again.
    testsupport::writeBytes(ini, "[S]\r\nK=Otro\r\n");
    EXPECT_EQ(core::gIni().LeerValor(QStringLiteral("QV710ap.INI"), QStringLiteral("S"),
                                     QStringLiteral("K"), QString()),
              QStringLiteral("Otro"));

    const QByteArray grande = "[S]\r\n" + QByteArray(17 * 1024 * 1024, 'x') + "\r\nK=V\r\n";
    const struct {
        QString ruta;
        std::function<void()> leer;
        std::function<void()> grabar;
    } casos[] = {
        {ini,
         [] {
             core::gIni().LeerValor(QStringLiteral("QV710ap.INI"), QStringLiteral("S"),
                                    QStringLiteral("K"), QString());
         },
         [] {
             core::gIni().GrabarValor(QStringLiteral("QV710ap.INI"), QStringLiteral("S"),
                                      QStringLiteral("K"), QStringLiteral("W"));
         }},
        {bases, [] { session::leerBases(); },
         [] {
             session::RegistrarBaseEnArchivo(QStringLiteral("OTRA / SRV"), QStringLiteral("otra"),
                                             QStringLiteral("sa"), QStringLiteral("s3creto"),
                                             QStringLiteral("srv"), false);
         }},
        {platform::InstallSettings::path(),
         [] { platform::InstallSettings::value(QStringLiteral("K")); },
         [] { platform::InstallSettings::setValue(QStringLiteral("K"), QStringLiteral("W")); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        testsupport::writeBytes(c.ruta, grande);
        for (const auto& trabajo : {c.leer, c.grabar}) {
            const std::optional<core::ErrorInfo> e = core::errorDelTrabajo(trabajo);
            ASSERT_TRUE(e);
            EXPECT_TRUE(e->description.contains(QDir::toNativeSeparators(c.ruta)))
                << e->description.toStdString();
            EXPECT_TRUE(e->description.contains(QStringLiteral("demasiado grande")));
            EXPECT_TRUE(testsupport::palabrasEnIngles(e->description).isEmpty())
                << e->description.toStdString();
        }
        EXPECT_EQ(QFileInfo(c.ruta).size(), grande.size());
        QFile::remove(c.ruta);
    }
}

} // namespace
