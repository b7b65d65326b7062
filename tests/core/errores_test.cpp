// The error box and log shared by both reporters: message, title, answer words, the log line
// byte for byte, error 0, the common reporter's log folder, and a log that cannot be written.
#include "core/errores.h"
#include "core/utilidades/globales.h"
#include "platform/folders.h"
#include "platform/install_settings.h"
#include "platform/lang/textfile.h"
#include "support/support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

} // namespace
