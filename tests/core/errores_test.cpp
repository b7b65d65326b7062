// The error box and log shared by both reporters: message, title, answer words, the log line
// byte for byte, error 0, the common reporter's log folder, and a log that cannot be written: a
// log replaced by a symbolic link, a log on a full disk.
#include "core/errores.h"
#include "core/utilidades/globales.h"
#include "platform/folders.h"
#include "platform/install_settings.h"
#include "platform/lang/textfile.h"
#include "support/support.h"
#include "support/workers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace core;
using namespace testsupport;

namespace
{

// Points "temp" (and the system's temporary folder) at folders of the test's own.
class Reporter : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        reiniciarUtilidades();
        savedTemp_ = qgetenv("temp");
        savedTmpdir_ = qgetenv("TMPDIR");
        QDir(programFolder()).mkpath("temp");
        QDir(programFolder()).mkpath("tmpdir");
        qputenv("temp", (" " + inProgramFolder("temp") + "  ").toLocal8Bit());
        qputenv("TMPDIR", inProgramFolder("tmpdir").toLocal8Bit());
    }
    void TearDown() override
    {
        restore("temp", savedTemp_);
        restore("TMPDIR", savedTmpdir_);
        reiniciarUtilidades();
    }
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray savedTemp_, savedTmpdir_;
};

// The log bytes with the leading "mm-dd-yyyy hh:mm:ss" checked and cut off.
QByteArray afterTimestamp(const QByteArray& line)
{
    static const QRegularExpression stamp("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d");
    EXPECT_TRUE(stamp.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
    return line.mid(19);
}

TEST_F(Reporter, LogLineIsWrittenByteForByteInWindows1252)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9));
    const QString msg = mensajeError({-2147217900, "  Sintaxis incorrecta   ", "Proveedor"});
    EXPECT_EQ(msg, "Ha ocurrido el Siguiente Error (-2147217900) Sintaxis incorrecta");
    EXPECT_EQ(lang::toWindows1252(lineaLogError(t, "Actualizar Datos  ", msg, 4)),
              QByteArray("03-05-2024 07:08:09 Rutina: - Actualizar Datos Mensaje Ha ocurrido el "
                         "Siguiente Error (-2147217900) Sintaxis incorrecta Respondi\xF3 : "
                         "Reintentar"));
    // Without a label two blanks stand between "Rutina:" and "Mensaje".
    EXPECT_EQ(lang::toWindows1252(lineaLogError(t, QString(), "m", 1)),
              QByteArray("03-05-2024 07:08:09 Rutina:  Mensaje m Respondi\xF3 : "));
}

TEST_F(Reporter, AnswerWords)
{
    const struct {
        int code;
        const char* word;
    } cases[] = {{1, ""},        {2, "Cancelar"}, {3, "Abortar"}, {4, "Reintentar"},
                 {5, "Ignorar"}, {6, "Sí"},       {7, "No"},      {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(palabraRespuesta(c.code), QString::fromUtf8(c.word)) << c.code;
}

TEST_F(Reporter, TitleIsSourceLabelAndSuffix)
{
    const ErrorInfo e{5, "x", "Modulo"};
    EXPECT_EQ(tituloError(e, "Leer", kSufijoInformarError),
              "Modulo - Leer Aviso al operador!!! - 2 ");
    EXPECT_EQ(tituloError(e, QString(), kSufijoTratamientoErrores),
              "Modulo Aviso al operador!!! - 5 ");
}

TEST_F(Reporter, InformarErrorShowsTheBoxAndAppendsTheAnswer)
{
    dialogs().answer(ui::vbRetry, "Ha ocurrido el Siguiente Error (5) Algo falló");
    dialogs().answer(ui::vbIgnore);
    const ErrorInfo e{5, "Algo falló  ", "Origen"};
    EXPECT_EQ(InformarError(e, kBotonesError, "errAddField"), ui::vbRetry);
    EXPECT_EQ(InformarError(e), ui::vbIgnore);

    const auto& box = dialogs().shown().first();
    EXPECT_EQ(box.title, "Origen - errAddField Aviso al operador!!! - 2 ");
    EXPECT_EQ(box.style, 18);
    EXPECT_EQ(box.buttons, QList<int>({ui::vbAbort, ui::vbRetry, ui::vbIgnore}));

    const QString path = inProgramFolder("temp/DMERR.LOG");
    EXPECT_EQ(rutaLogInformarError(), path);
    const QList<QByteArray> lines = readBytes(path).split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest after the last line end
    EXPECT_EQ(afterTimestamp(lines[0]),
              QByteArray(" Rutina: - errAddField Mensaje Ha ocurrido el Siguiente Error (5) Algo "
                         "fall\xF3 Respondi\xF3 : Reintentar\r"));
    EXPECT_EQ(afterTimestamp(lines[1]),
              QByteArray(" Rutina:  Mensaje Ha ocurrido el Siguiente "
                         "Error (5) Algo fall\xF3 Respondi\xF3 : Ignorar\r"));
}

TEST_F(Reporter, ErrorZeroShowsNothingAndWritesNoLine)
{
    EXPECT_EQ(InformarError({0, "nada", "X"}), 0);
    // The common reporter opens its log first: an empty file is left behind.
    EXPECT_TRUE(QFile::exists(inProgramFolder("temp/DMERR.LOG")));
    EXPECT_EQ(readBytes(inProgramFolder("temp/DMERR.LOG")), QByteArray());
    // The database object's reporter leaves the file untouched.
    const QString dbLog = inProgramFolder("DMERR.LOG");
    EXPECT_EQ(reportarError({0, "nada", "X"}, 18, "r", kSufijoTratamientoErrores, dbLog, false), 0);
    EXPECT_FALSE(QFile::exists(dbLog));
    EXPECT_TRUE(dialogs().shown().isEmpty());
}

TEST_F(Reporter, OkOnlyBoxLogsNoWordAndOwnLogPathIsUsed)
{
    dialogs().answer(ui::vbOK);
    const QString own = inProgramFolder("otro.log");
    EXPECT_EQ(reportarError({3, "d", "S"}, 16, QString(), kSufijoTratamientoErrores, own, false),
              ui::vbOK);
    EXPECT_EQ(dialogs().shown().first().title, "S Aviso al operador!!! - 5 ");
    EXPECT_TRUE(readBytes(own).endsWith("Respondi\xF3 : \r\n"));
    EXPECT_FALSE(QFile::exists(inProgramFolder("temp/DMERR.LOG")));
}

TEST_F(Reporter, DatabaseLogLiesInTheProgramFolderUnlessNamed)
{
    EXPECT_EQ(rutaLogTratamientoErrores(QString()), inProgramFolder("DMERR.LOG"));
    EXPECT_EQ(rutaLogTratamientoErrores("/var/log/otro.log"), "/var/log/otro.log");
    platform::setProgramFolder("/");
    EXPECT_EQ(rutaLogTratamientoErrores(QString()), "/DMERR.LOG");
    platform::setProgramFolder(programFolder());
}

TEST_F(Reporter, BlankTempFallsBackToTheSystemTemporaryFolder)
{
    qputenv("temp", "   ");
    dialogs().answer(ui::vbAbort);
    EXPECT_EQ(InformarError({1, "d", "S"}), ui::vbAbort);
    EXPECT_TRUE(readBytes(inProgramFolder("tmpdir/DMERR.LOG")).endsWith("Abortar\r\n"));
}

TEST_F(Reporter, UnwritableLogStillShowsTheBoxAndReturnsTheAnswer)
{
    qputenv("temp", inProgramFolder("no/such/folder").toLocal8Bit());
    dialogs().answer(ui::vbIgnore);
    EXPECT_EQ(InformarError({-1, "d", "S"}), ui::vbIgnore);
    EXPECT_TRUE(dialogs().shown().first().prompt.contains("(-1) d"));
}

// A database log that cannot be written (a read-only program folder) sends the line to the
// installation's other log.
TEST_F(Reporter, UnwritableLogLineGoesWhereTheInstallationSays)
{
    platform::InstallSettings::setValue(kLogAlternativoSetting, inProgramFolder("otro/DMERR.LOG"));
    dialogs().answer(ui::vbAbort);
    reportarError({-1, "d", "S"}, kBotonesError, "Rutina", kSufijoInformarError,
                  rutaLogTratamientoErrores("/proc/self/DMERR.LOG"), false);
    EXPECT_TRUE(readBytes(inProgramFolder("otro/DMERR.LOG")).endsWith("Abortar\r\n"));
}

// The lines of a log file that hold `text`.
int lineasCon(const QString& log, const QString& text)
{
    return int(
        QString::fromLatin1(readBytes(log)).split(QStringLiteral("\r\n")).filter(text).size());
}

// A log replaced by a symbolic link (to a file outside the program's folder) is never followed:
// the file it points at keeps its bytes and its permissions, the lines go to the installation's
// other log, and the link is told once, on the status line and in the other log. Each log: the
// program's DMERR.LOG, the common reporter's, and a database object's own.
TEST_F(Reporter, ALogThatIsALinkIsRefusedAndToldOnce)
{
    QTemporaryDir fuera;
    const QString objetivo = fuera.filePath("objetivo.log");
    const QString otro = inProgramFolder("otro/DMERR.LOG");
    platform::InstallSettings::setValue(kLogAlternativoSetting, otro);
    const struct {
        const char* nombre;
        QString log;
        std::function<void(const char*)> escribir;
    } casos[] = {
        {"DMERR.LOG del programa", inProgramFolder("DMERR.LOG"),
         [](const char* m) { escribirLog(rutaLogPrograma(), "Rutina", m, 0, QString()); }},
        {"DMERR.LOG del informe común", inProgramFolder("temp/DMERR.LOG"),
         [](const char* m) {
             dialogs().answer(ui::vbAbort);
             InformarError({5, m, "S"}, kBotonesError, "Rutina");
         }},
        {"registro propio de la base", inProgramFolder("propio.log"),
         [](const char* m) {
             dialogs().answer(ui::vbAbort);
             reportarError({5, m, "S"}, kBotonesError, "Rutina", kSufijoTratamientoErrores,
                           inProgramFolder("propio.log"), false);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(otro);
        dialogs().clear();
        writeBytes(objetivo, "antes\r\n");
        ASSERT_TRUE(QFile::setPermissions(objetivo, QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadGroup | QFile::ReadOther));
        ASSERT_TRUE(QFile::link(objetivo, c.log));

        c.escribir("primera linea");
        c.escribir("segunda linea");

        EXPECT_EQ(readBytes(objetivo), QByteArray("antes\r\n"));
        EXPECT_EQ(modoArchivo(objetivo), 0644);
        EXPECT_TRUE(QFileInfo(c.log).isSymLink());
        EXPECT_EQ(lineasCon(otro, "primera linea"), 1);
        EXPECT_EQ(lineasCon(otro, "segunda linea"), 1);
        EXPECT_EQ(lineasCon(otro, c.log + ": es un enlace simbólico"), 1) << readBytes(otro).data();
        ASSERT_EQ(dialogs().statusLines().size(), 1)
            << dialogs().statusLines().join('\n').toStdString();
        EXPECT_TRUE(dialogs().statusLines()[0].contains(c.log + " es un enlace simbólico"));
        EXPECT_TRUE(dialogs().statusLines()[0].contains(otro));
        QFile::remove(c.log);
    }

    // The other log a link too: neither takes the lines, and the status line says so once.
    dialogs().clear();
    QFile::remove(otro);
    ASSERT_TRUE(QFile::link(objetivo, otro));
    ASSERT_TRUE(QFile::link(objetivo, inProgramFolder("DMERR.LOG")));
    escribirLog(rutaLogPrograma(), "Rutina", "tercera", 0, QString());
    escribirLog(rutaLogPrograma(), "Rutina", "cuarta", 0, QString());
    EXPECT_EQ(readBytes(objetivo), QByteArray("antes\r\n"));
    EXPECT_EQ(dialogs().statusLines().filter("No se pudo escribir el registro de errores").size(),
              1)
        << dialogs().statusLines().join('\n').toStdString();
}

// Writes the lines of a log on a full disk: the file size limit of this process (RLIMIT_FSIZE,
// what a full disk does to a write: the write fails part way) is set to args[1] bytes, then
// args[2] lines are logged. Prints the status-line notices given, one a line.
STATION_WORKER(registroLleno)
{
    platform::setProgramFolder(args.value(0));
    if (!limitarArchivosA(args.value(1).toLongLong()))
        return 4;
    for (int i = 0; i < args.value(2).toInt(); ++i)
        escribirLog(rutaLogPrograma(), "Confirmar", QStringLiteral("linea %1 de la prueba").arg(i),
                    0, QString());
    for (const QString& aviso : static_cast<ui::ScriptedDialogs&>(ui::dialogs()).statusLines())
        std::printf("%s\n", aviso.toUtf8().constData());
    return 0;
}

// DMERR.LOG on a full disk: every line goes to the installation's other log, with one line there
// saying why, and DMERR.LOG keeps no half line; when the other log is full too, the status line
// says once that the log could not be written.
TEST_F(Reporter, ALogOnAFullDiskSendsItsLinesToTheOtherLogOrSaysSoOnce)
{
    constexpr int kLimite = 64 * 1024;
    const QString dmerr = inProgramFolder("DMERR.LOG");
    const QString otro = inProgramFolder("otro/DMERR.LOG");
    platform::InstallSettings::setValue(kLogAlternativoSetting, otro);
    // Ten bytes short of the limit: the first line is cut by the full disk part way.
    const QByteArray previo(kLimite - 10, 'x');
    writeBytes(dmerr, previo);

    QStringList avisos =
        runWorkers("registroLleno", {programFolder(), QString::number(kLimite), "20"}, 1)
            .value(0)
            .split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(readBytes(dmerr), previo);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(lineasCon(otro, QStringLiteral("linea %1 de la prueba").arg(i)), 1) << i;
    EXPECT_EQ(lineasCon(otro, "No se pudo escribir en el registro de errores " + dmerr +
                                  ": el archivo llegó al tamaño máximo permitido"),
              1)
        << readBytes(otro).data();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('\n').toStdString();

    const QByteArray otroPrevio(kLimite, 'y');
    writeBytes(otro, otroPrevio);
    avisos = runWorkers("registroLleno", {programFolder(), QString::number(kLimite), "20"}, 1)
                 .value(0)
                 .split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(readBytes(dmerr), previo);
    EXPECT_EQ(readBytes(otro), otroPrevio);
    ASSERT_EQ(avisos.size(), 1) << avisos.join('\n').toStdString();
    EXPECT_TRUE(avisos[0].startsWith("No se pudo escribir el registro de errores " + dmerr))
        << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains(otro));
}

} // namespace
