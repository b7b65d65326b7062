// ArchivoIni: values survive a new instance, names match without regard to case, the store
// files are Windows-1252 with CR LF in the program folder; a settings file that is not text in
// its encoding, or does not begin as its format does, is told by its path.
#include "core/utilidades/archivo_ini.h"
#include "platform/folders.h"
#include "platform/install_settings.h"
#include "support/support.h"
#include "support/workers.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace core;
using namespace testsupport;

namespace
{

TEST(ArchivoIniTest, ValuesSurviveANewInstanceWhateverTheCase)
{
    ArchivoIni().GrabarValor("QV710ap.INI", "EQUIPO|USUARIO", "FlatToolbars", "0");
    ArchivoIni().GrabarValor("QV710ap.INI", "USUARIO_BASEStyles", "Styles", "3 azul");
    ArchivoIni().GrabarValor("qv710AP.ini", "equipo|usuario", "FLATTOOLBARS", "1");

    const ArchivoIni otra;
    EXPECT_EQ(otra.LeerValor("qv710ap.ini", "Equipo|Usuario", "flattoolbars", "9"), "1");
    EXPECT_EQ(otra.LeerValor("QV710AP.INI", "usuario_basestyles", "styles", "4"), "3 azul");
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::Files), QStringList({"QV710ap.INI"}));
    EXPECT_EQ(readBytes(inProgramFolder("QV710ap.INI")),
              QByteArray("[EQUIPO|USUARIO]\r\nFlatToolbars=1\r\n\r\n[USUARIO_BASEStyles]\r\n"
                         "Styles=3 azul\r\n"));
}

TEST(ArchivoIniTest, MissingStoreSectionOrKeyGivesTheDefault)
{
    const ArchivoIni ini;
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "S", "K", "def"), "def");
    ini.GrabarValor("QV710ap.INI", "S", "K", "v");
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "Otra", "K", "def"), "def");
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "S", "Otra", ""), "");
}

TEST(ArchivoIniTest, AStoreNameWithoutExtensionIsAnIniFile)
{
    ArchivoIni().GrabarValor("QUORIBA_B1", "Balanza", "Settings", "9600,n,8,1");
    EXPECT_TRUE(QFile::exists(inProgramFolder("QUORIBA_B1.INI")));
    EXPECT_EQ(ArchivoIni().LeerValor("quoriba_b1", "BALANZA", "settings", ""), "9600,n,8,1");
}

TEST(ArchivoIniTest, AFileFromAWindowsInstallationIsReadAndKept)
{
    writeBytes(
        inProgramFolder("qv710ap.ini"),
        "; suite\r\n[Sesion]\r\nServidor = srv01 \r\nDbName=\"  base \"\r\nClave=\xE1\xF1o\r\n");
    const ArchivoIni ini;
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "SESION", "servidor", ""), "srv01");
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "sesion", "dbname", ""), "  base ");
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "sesion", "clave", ""), QStringLiteral("áño"));
    ini.GrabarValor("QV710ap.INI", "sesion", "Servidor", "srv02");
    EXPECT_EQ(readBytes(inProgramFolder("qv710ap.ini")),
              QByteArray("; suite\r\n[Sesion]\r\nServidor=srv02\r\nDbName=\"  base \"\r\n"
                         "Clave=\xE1\xF1o\r\n"));
    EXPECT_FALSE(QFile::exists(inProgramFolder("QV710ap.INI")) &&
                 QDir(programFolder()).entryList(QDir::Files).size() > 1);
}

TEST(ArchivoIniTest, AValueWithALineBreakIsRefusedAndTheFileKept)
{
    const ArchivoIni ini;
    ini.GrabarValor("QV710ap.INI", "S", "K", "v");
    const QByteArray before = readBytes(inProgramFolder("QV710ap.INI"));
    EXPECT_THROW(ini.GrabarValor("QV710ap.INI", "S", "K", "x\r\n[Otra]\r\nK=y"),
                 std::invalid_argument);
    EXPECT_EQ(readBytes(inProgramFolder("QV710ap.INI")), before);
}

// A text Windows-1252 cannot hold is refused with a message that names the character; nothing
// is written (the suite's files would keep "?" in its place).
TEST(ArchivoIniTest, ATextWindows1252CannotHoldIsRefusedNamingTheCharacter)
{
    const ArchivoIni ini;
    ini.GrabarValor("QV710ap.INI", "S", "K", "v");
    const QByteArray before = readBytes(inProgramFolder("QV710ap.INI"));
    const struct {
        QString seccion, clave, valor, caracter;
    } casos[] = {
        {"S", "K", QStringLiteral("Łódź"), QStringLiteral("\"Ł\" (U+0141)")},
        {"S", "K", QStringLiteral("caja \u2116 5"), QStringLiteral("\"\u2116\" (U+2116)")},
        {QStringLiteral("Secci\u00F3n \u03A9"), "K", "v", QStringLiteral("\"\u03A9\" (U+03A9)")},
    };
    for (const auto& c : casos) {
        try {
            ini.GrabarValor("QV710ap.INI", c.seccion, c.clave, c.valor);
            ADD_FAILURE() << "accepted " << c.valor.toStdString();
        } catch (const ErrorArchivoIni& e) {
            EXPECT_TRUE(e.mensaje().contains(c.caracter)) << e.mensaje().toStdString();
            EXPECT_EQ(e.titulo(), "Archivo de configuración");
        }
    }
    EXPECT_EQ(readBytes(inProgramFolder("QV710ap.INI")), before);
    ini.GrabarValor("QV710ap.INI", "S", "K", QStringLiteral("€ año ‰"));
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "S", "K", ""), QStringLiteral("€ año ‰"));
}

// A file saved by an editor as UTF-8 with a byte-order mark: the keys of its first section are
// found and its text read as UTF-8; a write keeps the suite's Windows-1252.
TEST(ArchivoIniTest, AByteOrderMarkBeforeTheFirstSectionHidesNoKey)
{
    writeBytes(inProgramFolder("QV710ap.INI"),
               "\xEF\xBB\xBF[Sesion]\r\nServidor=srv01\r\nClave=a\xC3\xB1o\r\n");
    const ArchivoIni ini;
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "Sesion", "Servidor", "?"), "srv01");
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "Sesion", "Clave", "?"), QStringLiteral("año"));
    ini.GrabarValor("QV710ap.INI", "Sesion", "Servidor", "srv02");
    EXPECT_EQ(readBytes(inProgramFolder("QV710ap.INI")),
              QByteArray("[Sesion]\r\nServidor=srv02\r\nClave=a\xF1o\r\n"));
}

// The file is read once per change: a change made by another program, even of the same size,
// is seen at the next read, and a deleted file gives the defaults again.
TEST(ArchivoIniTest, AChangeMadeOutsideIsSeenAtTheNextRead)
{
    const ArchivoIni ini;
    writeBytes(inProgramFolder("QV710ap.INI"), "[S]\r\nK=uno\r\n");
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "S", "K", ""), "uno");
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "S", "K", ""), "uno");
    writeBytes(inProgramFolder("QV710ap.INI"), "[S]\r\nK=dos\r\n");
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "S", "K", ""), "dos");
    ini.GrabarValor("QV710ap.INI", "S", "K", "tre");
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "S", "K", ""), "tre");
    ASSERT_TRUE(QFile::remove(inProgramFolder("QV710ap.INI")));
    EXPECT_EQ(ini.LeerValor("QV710ap.INI", "S", "K", "def"), "def");
}

// A program folder that cannot be written: the operator gets a Spanish message with its title
// through the dialog service.
TEST(ArchivoIniTest, AReadOnlyProgramFolderGivesASpanishMessageWithItsTitle)
{
    const QString carpeta = programFolder();
    platform::setProgramFolder(QStringLiteral("/proc/self"));
    try {
        ArchivoIni().GrabarValor("QV710ap.INI", "S", "K", "v");
        ADD_FAILURE() << "the write did not fail";
    } catch (const std::exception& e) {
        dialogs().answer(ui::vbOK, "solo lectura");
        avisarErrorArchivo(e, "otro");
    }
    platform::setProgramFolder(carpeta);
    ASSERT_EQ(dialogs().shown().size(), 1);
    EXPECT_TRUE(dialogs().shown()[0].prompt.startsWith("No se puede grabar el archivo de "
                                                       "configuración"));
    EXPECT_EQ(dialogs().shown()[0].title, "Archivo de configuración");
}

QByteArray utf16(const QString& texto, bool marca)
{
    const QByteArray bytes(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
    return marca ? QByteArray("\xFF\xFE") + bytes : bytes;
}

// A settings file saved in another encoding, or beginning otherwise than its format does: the
// values it does not give take their defaults, and it is told once, on the status line and in
// DMERR.LOG, by its path and cause. A value written into a file that could not be read as text
// is refused and the file stays as it was: rewriting it would lose what it holds.
TEST(ArchivoIniTest, AFileThatIsNotTextOrBeginsOtherwiseIsToldByItsPath)
{
    const QString ini = inProgramFolder("QV710ap.INI");
    const QString conf = platform::InstallSettings::path();
    const auto leerIni = [] { return ArchivoIni().LeerValor("QV710ap.INI", "S", "K", "def"); };
    const auto grabarIni = [] { ArchivoIni().GrabarValor("QV710ap.INI", "S", "K", "nuevo"); };
    const auto leerConf = [] { return platform::InstallSettings::value("K", "def"); };
    const auto grabarConf = [] { platform::InstallSettings::setValue("K", "nuevo"); };
    const struct {
        const char* nombre;
        QString ruta;
        QByteArray bytes;
        std::function<QString()> leer;
        std::function<void()> grabar; // refused and the file kept, when given
        const char* leido;
        const char* causa;
    } casos[] = {
        {"ajustes en UTF-16", ini, utf16("[S]\r\nK=v\r\n", true), leerIni, grabarIni, "def",
         "está guardado como UTF-16"},
        {"instalación en UTF-16 sin marca", conf, utf16("K=v\r\n", false), leerConf, grabarConf,
         "def", "no es texto: tiene bytes nulos"},
        {"instalación en Windows-1252", conf,
         "K=contrase\xF1"
         "a\r\n",
         leerConf, grabarConf, "def", "no está escrito en UTF-8"},
        {"instalación con sección", conf, "; instalación\r\n[Estacion]\r\nK=v\r\n", leerConf,
         nullptr, "def", "no empieza con un valor (NOMBRE=valor) como debe sino con una sección"},
        {"ajustes con claves antes de la primera sección", ini, "K=x\r\n[S]\r\nK=v\r\n", leerIni,
         nullptr, "v", "no empieza con una sección ([NOMBRE]) como debe"},
    };
    const QString dmerr = inProgramFolder("DMERR.LOG");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogs().clear();
        QFile::remove(dmerr);
        writeBytes(c.ruta, c.bytes);
        EXPECT_EQ(c.leer(), QString::fromUtf8(c.leido));
        EXPECT_EQ(c.leer(), QString::fromUtf8(c.leido));
        const QString aviso = "El archivo de configuración " + QDir::toNativeSeparators(c.ruta) +
                              ' ' + QString::fromUtf8(c.causa);
        EXPECT_EQ(dialogs().statusLines().filter(aviso).size(), 1)
            << dialogs().statusLines().join('\n').toStdString();
        EXPECT_EQ(QString::fromLatin1(readBytes(dmerr)).split("\r\n").filter(aviso).size(), 1)
            << readBytes(dmerr).toStdString();
        if (c.grabar) {
            EXPECT_THROW(c.grabar(), std::runtime_error);
            EXPECT_EQ(readBytes(c.ruta), c.bytes);
        }
        QFile::remove(c.ruta);
    }
}

// Writes a value of args[1] characters into QV710ap.INI in the program folder args[0], no file
// growing past args[2] bytes (a full disk); prints the message of the failure, or "grabado".
STATION_WORKER(ajusteSinLugar)
{
    platform::setProgramFolder(args.value(0));
    if (!limitarArchivosA(args.value(2).toLongLong()))
        return 4;
    try {
        ArchivoIni().GrabarValor("QV710ap.INI", "S", "K", QString(args.value(1).toInt(), u'v'));
        std::printf("grabado");
    } catch (const ErrorArchivoIni& e) {
        std::printf("%s", e.mensaje().toUtf8().constData());
    }
    return 0;
}

// A value that does not fit on the disk: the write is refused naming the file and the cause, and
// the file keeps what it held, whole: no part of the new one takes its name, nothing is left
// beside it.
TEST(ArchivoIniTest, AWriteThatDoesNotFitOnTheDiskKeepsTheFileAsItWas)
{
    const QString ini = inProgramFolder("QV710ap.INI");
    ArchivoIni().GrabarValor("QV710ap.INI", "S", "K", "antes");
    const QByteArray antes = readBytes(ini);
    EXPECT_EQ(runWorkers("ajusteSinLugar", {programFolder(), "8000", "4096"}, 1).value(0),
              "No se pudo grabar el archivo de configuración " + ini +
                  ": el archivo llegó al tamaño máximo permitido.");
    EXPECT_EQ(readBytes(ini), antes);
    EXPECT_EQ(QDir(programFolder()).entryList({"QV710ap.INI*"}, QDir::Files | QDir::Hidden),
              QStringList({"QV710ap.INI"}));
}

} // namespace
