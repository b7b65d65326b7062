// The one error path: each fault, injected for real where it can be (a full disk through the
// engine's page limit, a read-only session, a text longer than its column, a lost link, a closed
// connection, an overflow, a missing file, the key file), reaches the operator in Spanish with its
// cause's title, and its log line with the original text (masked) goes to DMERR.LOG. A lasting
// cause is told once until a write goes through; a busy database the operator gave up on is not
// told again.
#include "suite_fixture.h"

#include "core/secretos.h"
#include "core/sentencias/lista_sentencias.h"
#include "core/sentencias/registros.h"
#include "core/step_runner.h"
#include "core/traduccion_errores.h"
#include "core/utilidades/codificacion.h"
#include "platform/ado/error_map.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"
#include "support/connection_faults.h"
#include "support/support.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace
{

using namespace core;

class CaminoDeError : public suitetest::BaseSuite
{
  protected:
    static QString log()
    {
        return QString::fromLatin1(
            testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"))));
    }
    // The first error a statement leaves on gDB's connection.
    static ErrorInfo errorDe(const QString& sql)
    {
        db().EjecutaConsultaSQL(QString(sql));
        EXPECT_GT(db().gCnn.Errors().Count(), 0) << sql.toStdString();
        return db().gCnn.Errors().Count() > 0 ? infoError(db().gCnn.Errors().Item(0)) : ErrorInfo();
    }
    static ErrorInfo errorDeTrabajo(const std::function<void()>& trabajo)
    {
        return errorDelTrabajo(trabajo).value_or(ErrorInfo());
    }
    static void pragma(const QString& texto) { testsupport::pragmaEnSesiones(texto); }
    static void llenarDisco() { testsupport::llenarDisco(); }
    static void liberarDisco() { testsupport::liberarDisco(); }
    static QString filaGrande(int n)
    {
        return QStringLiteral("INSERT INTO AUX_ERR (Proceso, Error, Descripcion, Sql) VALUES "
                              "('x', %1, 'd', '%2')")
            .arg(n)
            .arg(QString(4000, u'x'));
    }
};

// A full disk, a read-only database, a text too long, a lost link, a closed connection, an
// overflow, a missing file and an invalid call: each its Spanish text and title on screen, its
// log line with what the engine or the platform said.
TEST_F(CaminoDeError, EachFaultItsSpanishTextTitleAndLogLine)
{
    struct Falla {
        const char* nombre;
        std::function<ErrorInfo()> provocar;
        const char* texto;
        const char* titulo;
        const char* original; // in DMERR.LOG's line "Texto original:"
    };
    const QString archivo = testsupport::inProgramFolder(QStringLiteral("falta.dmx"));
    const Falla fallas[] = {
        {"disco lleno",
         [] {
             llenarDisco();
             ErrorInfo e;
             for (int i = 0; i < 200 && !e.isError(); ++i) {
                 db().EjecutaConsultaSQL(filaGrande(i));
                 if (db().gCnn.Errors().Count() > 0)
                     e = infoError(db().gCnn.Errors().Item(0));
             }
             liberarDisco();
             return e;
         },
         "El disco de la base de datos está lleno", "Disco lleno", "database or disk is full"},
        {"solo lectura",
         [] {
             pragma(QStringLiteral("PRAGMA query_only = 1"));
             const ErrorInfo e =
                 errorDe(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Error) VALUES ('x', 1)"));
             pragma(QStringLiteral("PRAGMA query_only = 0"));
             return e;
         },
         "La base de datos es de solo lectura", "Base de datos de solo lectura",
         "readonly database"},
        {"texto largo",
         [] {
             return errorDe(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES "
                                           "('  99', '%1')")
                                .arg(QString(60, u'r')));
         },
         "más largo de lo que admite la columna «Descripcion»", "Texto demasiado largo",
         "String or binary data would be truncated."},
        {"enlace perdido",
         [] {
             ado::faults::injectLostLink(db().gCnn, 1);
             return errorDeTrabajo([] { db().gCnn.Execute(QStringLiteral("SELECT 1")); });
         },
         "Se perdió la conexión con la base de datos", "Conexión perdida", "General network error"},
        {"conexión cerrada",
         [] {
             ado::Connection cerrada;
             return errorDeTrabajo([&] { cerrada.Close(); });
         },
         "está cerrado", "Aviso al operador", "Operation is not allowed when the object is closed"},
        {"desbordamiento", [] { return errorDeTrabajo([] { lang::CInt(99999999999.0); }); },
         "Desbordamiento", "Número demasiado grande", "Overflow"},
        {"archivo que falta",
         [&] {
             return errorDeTrabajo([&] {
                 throw ErrorInfo{53, QStringLiteral("File not found"), archivo, std::nullopt};
             });
         },
         "No se encuentra el archivo", "Aviso al operador", "File not found"},
        {"argumento no válido",
         [] {
             return errorDeTrabajo([] {
                 throw ErrorInfo{5, QStringLiteral("Invalid procedure call or argument"), QString(),
                                 std::nullopt};
             });
         },
         "argumento no válido", "Aviso al operador", "Invalid procedure call or argument"},
        {"falta la clave",
         [] {
             QFile::remove(rutaClaveCodificacion());
             return errorDeTrabajo(
                 [] { decodificar(QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSUw==")); });
         },
         "Falta el archivo de la clave de codificación", "Clave de codificación", "falta la clave"},
    };
    for (const Falla& f : fallas) {
        SCOPED_TRACE(f.nombre);
        escrituraCorrecta();
        const ErrorInfo e = f.provocar();
        ASSERT_TRUE(e.isError());
        testsupport::dialogs().answer(ui::vbOK);
        avisarError(e, QStringLiteral("Prueba"));
        const ui::DialogRecord caja = testsupport::dialogs().shown().last();
        EXPECT_TRUE(caja.prompt.contains(QString::fromUtf8(f.texto))) << caja.prompt.toStdString();
        EXPECT_EQ(caja.title, QString::fromUtf8(f.titulo));
        const QString lineas = log();
        EXPECT_TRUE(lineas.contains(QStringLiteral("Rutina: - Prueba Mensaje ") +
                                    lang::Trim(e.description).section(u'\r', 0, 0)))
            << lineas.toStdString();
        EXPECT_TRUE(lineas.contains(QStringLiteral("Texto original: ")) &&
                    lineas.contains(QString::fromUtf8(f.original)))
            << lineas.toStdString();
        QFile::remove(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG")));
    }
    // The missing file names itself.
    EXPECT_TRUE(testsupport::dialogs().shown()[6].prompt.contains(archivo));
}

// The error box of the data layer shows the Spanish text under its own title; the log keeps
// the engine's text without the statement's secret.
TEST_F(CaminoDeError, ErrorBoxShowsSpanishAndLogsTheMaskedOriginal)
{
    ado::EngineFailure f;
    f.message =
        "Conversion failed when converting the varchar value 'Pw-s3creto' to data type int.";
    f.native = 245;
    const ErrorInfo e =
        infoError(ado::errorForStatement(f, ado::Dialect::Server, QStringLiteral("SQLOLEDB")));
    testsupport::dialogs().answer(ui::vbIgnore);
    EXPECT_EQ(db().TratamientoErrores(e, kBotonesError, QStringLiteral("Grabar")), ui::vbIgnore);
    const ui::DialogRecord caja = testsupport::dialogs().shown().last();
    EXPECT_TRUE(caja.prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
    EXPECT_TRUE(caja.prompt.contains(QStringLiteral("no tiene el tipo de dato")));
    EXPECT_FALSE(caja.prompt.contains(QStringLiteral("s3creto")));
    EXPECT_EQ(caja.title, QStringLiteral("SQLOLEDB - Grabar Aviso al operador!!! - 5 "));
    const QString lineas = log();
    EXPECT_TRUE(lineas.contains(QStringLiteral("Respondió : Ignorar")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("Texto original: Conversion failed")));
    EXPECT_FALSE(lineas.contains(QStringLiteral("s3creto")));
}

// A disk that fills while work goes on is told once, not once per failing write; a write that
// goes through again makes the next fault a new one.
TEST_F(CaminoDeError, ADiskFillingUpIsToldOnceNotOncePerWrite)
{
    llenarDisco();
    testsupport::dialogs().answer(ui::vbOK,
                                  QStringLiteral("El disco de la base de datos está lleno"));
    int fallidas = 0;
    for (int i = 0; i < 40; ++i) {
        QStringList sentencias{filaGrande(i)};
        bool error = false;
        qint32 nativo = 0;
        QString script, texto;
        GActualizarDatoScript(sentencias, error, nativo, false, false, script, texto, true);
        fallidas += error ? 1 : 0;
    }
    EXPECT_GT(fallidas, 10);
    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
    // Room again: a write goes through, and the next full disk is told again.
    liberarDisco();
    ejecutar(QStringLiteral("DELETE FROM AUX_ERR"));
    db().EjecutaConsultaSQL(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Error) VALUES ('x', 1)"));
    llenarDisco();
    testsupport::dialogs().answer(ui::vbOK,
                                  QStringLiteral("El disco de la base de datos está lleno"));
    for (int i = 0; i < 40 && testsupport::dialogs().shown().size() < 2; ++i) {
        QStringList sentencias{filaGrande(100 + i)};
        bool error = false;
        qint32 nativo = 0;
        QString script, texto;
        GActualizarDatoScript(sentencias, error, nativo, false, false, script, texto, true);
    }
    EXPECT_EQ(testsupport::dialogs().shown().size(), 2);
    liberarDisco();
}

// The error row of a failed statement list keeps no secret: neither in its statement nor in the
// engine's message stored as its description.
TEST_F(CaminoDeError, ErrorRowsAreMasked)
{
    GrabaErrorAuxErr(QStringLiteral("UPDATE V_TA_TPV SET Password = 'Pw-s3creto' WHERE "
                                    "CODIGO = '1'"),
                     QStringLiteral("prueba"), 245,
                     QStringLiteral("Conversion failed when converting the varchar value "
                                    "'Pw-s3creto' to data type int."));
    const auto fila = filas(QStringLiteral("SELECT Sql, Descripcion FROM AUX_ERR"));
    ASSERT_EQ(fila.size(), 1);
    EXPECT_EQ(fila[0][0].toString(),
              QStringLiteral("UPDATE V_TA_TPV SET Password = '***' WHERE CODIGO = '1'"));
    EXPECT_FALSE(fila[0][1].toString().contains(QStringLiteral("s3creto")));
    EXPECT_TRUE(fila[0][1].toString().contains(QStringLiteral("value '***'")));
}

// A password given unquoted comes back in the engine's "Invalid column name": neither the box,
// nor DMERR.LOG, nor the error row keeps it.
TEST_F(CaminoDeError, AnUnquotedPasswordIsMaskedInTheEnginesMessage)
{
    QStringList sentencias{QStringLiteral("UPDATE TA_USUARIOS SET Password=Zk19qW WHERE NOMBRE = "
                                          "'ana'")};
    bool error = false;
    qint32 nativo = 0;
    QString script, texto;
    testsupport::dialogs().answer(ui::vbOK);
    GActualizarDatoScript(sentencias, error, nativo, false, false, script, texto, true);
    EXPECT_TRUE(error);
    EXPECT_FALSE(texto.contains(QStringLiteral("Zk19qW"))) << texto.toStdString();
    for (const ui::DialogRecord& d : testsupport::dialogs().shown())
        EXPECT_FALSE(d.prompt.contains(QStringLiteral("Zk19qW"))) << d.prompt.toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("Zk19qW"))) << log().toStdString();
    for (const auto& fila : filas(QStringLiteral("SELECT Sql, Descripcion FROM AUX_ERR")))
        for (const QVariant& v : fila)
            EXPECT_FALSE(v.toString().contains(QStringLiteral("Zk19qW")))
                << v.toString().toStdString();
}

// A silent step is passed over, and what it passed over is written down.
TEST_F(CaminoDeError, SilentStepLogsWhatItPassedOver)
{
    bool siguiente = false;
    pasoSilencioso(QStringLiteral("Cargar"), [] { lang::CInt(1e12); });
    pasoSilencioso(QStringLiteral("Cargar"), [&] { siguiente = true; });
    EXPECT_TRUE(siguiente);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
    const QString lineas = log();
    EXPECT_TRUE(lineas.contains(QStringLiteral("Rutina: - Cargar Mensaje Ha ocurrido el Siguiente "
                                               "Error (6) Desbordamiento")))
        << lineas.toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("(sin aviso: se continuó)")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("Texto original: Overflow")));
    // Named after the routine that holds it when no label is given.
    const PasosSilenciosos paso;
    paso([] { throw std::runtime_error("roto"); });
    EXPECT_TRUE(log().contains(QStringLiteral("Rutina: - TestBody Mensaje")));
}

// Exceptions of every layer become the suite's numbers and Spanish texts.
TEST_F(CaminoDeError, ExceptionsOfEveryLayerBecomeTheSuitesNumbers)
{
    const struct {
        std::function<void()> lanzar;
        qint32 numero;
        const char* texto;
    } casos[] = {
        {[] { throw lang::OverflowError("Overflow"); }, 6, "Desbordamiento"},
        // An exception the one translation does not know: an internal error, never error 5.
        {[] { throw std::runtime_error("x"); }, kErrorInterno, "Error interno del programa"},
        // The language's error raised with its stock text keeps its number.
        {[] { throw std::out_of_range("Subscript out of range"); }, 9, "fuera del rango"},
        {[] {
             throw ErrorInfo{13, QStringLiteral("Type mismatch"), QString(), std::nullopt};
         },
         13, "no es del tipo esperado"},
        {[] {
             throw ErrorDelSistema(
                 ErrorInfo{1001, QStringLiteral("Texto propio"), QString(), std::nullopt});
         },
         1001, "Texto propio"},
        {[] { throw ado::ComError(ado::objectStateError(ado::adErrInvalidConnection)); }, 3709,
         "no se puede usar"},
        // The tree control's parent that is not in the tree.
        {[] {
             throw ErrorInfo{35601, QStringLiteral("Element not found"), QString(), std::nullopt};
         },
         35601, "No se encuentra el elemento"},
    };
    for (const auto& c : casos) {
        const std::optional<ErrorInfo> e = errorDelTrabajo(c.lanzar);
        ASSERT_TRUE(e) << c.texto;
        EXPECT_EQ(e->number, c.numero) << c.texto;
        EXPECT_TRUE(e->description.contains(QString::fromUtf8(c.texto)))
            << e->description.toStdString();
    }
    // What is not the program's error passes through (a routine's own signal).
    EXPECT_THROW(errorDelTrabajo([] { throw AbandonoRutina{}; }), AbandonoRutina);
}

// A plain exception reaches the box as an internal error of the routine the box names, with what
// it said in DMERR.LOG; the installation's settings file that cannot be written is told by its
// path and cause.
TEST_F(CaminoDeError, UnknownExceptionsAreInternalErrorsOfTheRoutine)
{
    testsupport::dialogs().answer(ui::vbAbort, QStringLiteral("Error interno del programa"));
    EXPECT_FALSE(paso(reporterFor(QStringLiteral("LeerFormulario")),
                      [] { throw std::runtime_error("TA_CONFIG_FORM could not be read"); }));
    const ui::DialogRecord caja = testsupport::dialogs().shown().last();
    EXPECT_TRUE(caja.prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (51) ")));
    EXPECT_TRUE(caja.title.contains(QStringLiteral("LeerFormulario")));
    EXPECT_TRUE(testsupport::palabrasEnIngles(caja.prompt).isEmpty()) << caja.prompt.toStdString();
    const QString lineas = QString::fromLatin1(
        testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("temp/DMERR.LOG"))));
    EXPECT_TRUE(lineas.contains(QStringLiteral("Rutina: - LeerFormulario Texto original: "
                                               "TA_CONFIG_FORM could not be read")))
        << lineas.toStdString();

    // The settings file under a path that is no folder: a real failure of the system.
    const QString archivo = testsupport::inProgramFolder(QStringLiteral("archivo"));
    testsupport::writeBytes(archivo, "x");
    const QByteArray antes = qgetenv("STATION_SETTINGS");
    qputenv("STATION_SETTINGS", (archivo + QStringLiteral("/estacion.conf")).toLocal8Bit());
    const ErrorInfo e = errorDeTrabajo(
        [] { platform::InstallSettings::setValue(QStringLiteral("A"), QStringLiteral("1")); });
    qputenv("STATION_SETTINGS", antes);
    EXPECT_EQ(e.number, 75);
    EXPECT_TRUE(e.description.contains(QStringLiteral("No se pudo grabar el archivo")))
        << e.description.toStdString();
    EXPECT_TRUE(e.description.contains(QStringLiteral("estacion.conf")));
    EXPECT_TRUE(e.description.contains(QStringLiteral("no es una carpeta")))
        << e.description.toStdString();
}

// A step that finds its error itself returns it; one raised inside it is translated the same way.
TEST_F(CaminoDeError, AStepGivesTheErrorItFoundOrTheOneItRaised)
{
    const ErrorInfo propio{1001, QStringLiteral("Texto propio"), QStringLiteral("X"), std::nullopt};
    EXPECT_EQ(pasoConFallo([&]() -> std::optional<ErrorInfo> { return propio; })()->number, 1001);
    EXPECT_FALSE(pasoConFallo([]() -> std::optional<ErrorInfo> { return std::nullopt; })());
    const std::optional<ErrorInfo> lanzado =
        pasoConFallo([]() -> std::optional<ErrorInfo> { throw lang::OverflowError("Overflow"); })();
    ASSERT_TRUE(lanzado);
    EXPECT_EQ(lanzado->number, 6);
    EXPECT_TRUE(lanzado->description.contains(QStringLiteral("Desbordamiento")));
    EXPECT_THROW(pasoConFallo([]() -> std::optional<ErrorInfo> { throw AbandonoRutina{}; })(),
                 AbandonoRutina);
}

} // namespace
