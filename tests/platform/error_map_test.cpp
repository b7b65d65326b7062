// The engine's failures as the operator reads them: each cause a Spanish description, the
// engine's or driver's own text kept apart for the log (never in the description), no value of
// the statement in the description, and an embedded database's file and folder told apart when
// it cannot be opened.
#include "platform/ado/connection.h"
#include "platform/ado/error_map.h"
#include "platform/folders.h"
#include "support/support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;

namespace
{

EngineFailure sqlite(const char* message, int code = -1)
{
    EngineFailure f;
    f.message = QString::fromUtf8(message);
    f.sqliteCode = code;
    return f;
}

EngineFailure server(const char* message, long native, const char* state = "42000")
{
    EngineFailure f;
    f.message = QString::fromUtf8(message);
    f.native = native;
    f.sqlState = QString::fromLatin1(state);
    return f;
}

TEST(ErrorMapSpanish, EachCauseItsSpanishTextAndTheEnginesTextApart)
{
    const struct {
        EngineFailure f;
        Dialect d;
        long native;
        const char* texto;    // in the description
        const char* original; // in Original
    } casos[] = {
        {sqlite("database or disk is full", 13), Dialect::SqliteEngine, kDiskFull,
         "El disco de la base de datos está lleno", "database or disk is full"},
        {sqlite("[SQLite]database or disk is full (13)"), Dialect::SqliteEngine, kDiskFull,
         "El disco de la base de datos está lleno", "database or disk is full"},
        {sqlite("attempt to write a readonly database", 8), Dialect::SqliteEngine,
         kReadOnlyDatabase, "es de solo lectura", "readonly database"},
        {sqlite("CHECK constraint failed: tsql_size_Descripcion", 275), Dialect::SqliteEngine,
         kTruncation, "más largo de lo que admite la columna «Descripcion»",
         "String or binary data would be truncated."},
        {sqlite("no such table: V_NO_HAY", 1), Dialect::SqliteEngine, kInvalidObject,
         "No existe en la base de datos la tabla o vista «V_NO_HAY»", "Invalid object name"},
        {sqlite("NOT NULL constraint failed: T.Nombre", 1299), Dialect::SqliteEngine, kNotNull,
         "La columna «Nombre» de la tabla «T» no puede quedar vacía", "Cannot insert the value"},
        {sqlite("UNIQUE constraint failed: T.a", 2067), Dialect::SqliteEngine, kDuplicateKey,
         "Ya existe en la base de datos un registro con la misma clave", "Violation of"},
        {sqlite("disk I/O error", 10), Dialect::SqliteEngine, kLostLink,
         "Se perdió la conexión con la base de datos", "General network error"},
        // A file that reads as no database, or damaged pages, met by any statement: damage.
        {sqlite("file is not a database", 26), Dialect::SqliteEngine, kNotADatabase, "está dañada",
         "file is not a database"},
        {sqlite("[SQLite]file is not a database (26)"), Dialect::SqliteEngine, kNotADatabase,
         "está dañada", "file is not a database"},
        {sqlite("database disk image is malformed", 11), Dialect::SqliteEngine, kNotADatabase,
         "está dañada", "malformed"},
        {server("String or binary data would be truncated.", 8152, "22001"), Dialect::Server,
         kTruncation, "Un texto es más largo de lo que admite su columna",
         "String or binary data would be truncated."},
        {server("String or binary data would be truncated in table 'p.dbo.T', column 'Nombre'. "
                "Truncated value: 'Pw-s3creto'.",
                2628, "22001"),
         Dialect::Server, 2628, "la columna «Nombre»", "Truncated value"},
        {server("Conversion failed when converting the varchar value 'Pw-s3creto' to data type "
                "int.",
                245, "22018"),
         Dialect::Server, kConversion, "no tiene el tipo de dato que espera su columna",
         "Conversion failed"},
        {server("Could not allocate space for object 'T' in database 'p' because the 'PRIMARY' "
                "filegroup is full.",
                1105, "42000"),
         Dialect::Server, kDiskFull, "está lleno", "Could not allocate"},
        {server("Failed to update database \"p\" because the database is read-only.", 3906,
                "25000"),
         Dialect::Server, kReadOnlyDatabase, "es de solo lectura", "read-only"},
        {server("General network error. Check your network documentation.", 11, "08S01"),
         Dialect::Server, kLostLink, "Se perdió la conexión", "General network error"},
        {server("[FreeTDS][SQL Server]Unexpected EOF from the server", 20017, "01000"),
         Dialect::Server, kLostLink, "Se perdió la conexión", "Unexpected EOF"},
        {server("Something new happened.", 4321), Dialect::Server, 4321,
         "La base de datos informó el error 4321", "Something new happened."},
        // The installation's own message (a trigger's RAISERROR): its words, without prefixes.
        {server("[FreeTDS][SQL Server]El artículo está bloqueado", 50000), Dialect::Server, 50000,
         "El artículo está bloqueado", "El artículo está bloqueado"},
        {sqlite("cuenta rechazada", 1811), Dialect::SqliteEngine, kUserMessage, "cuenta rechazada",
         "cuenta rechazada"},
    };
    for (const auto& c : casos) {
        const Error e = errorForStatement(c.f, c.d, "SQLOLEDB");
        const std::string donde = c.f.message.toStdString();
        EXPECT_EQ(e.NativeError, c.native) << donde;
        EXPECT_TRUE(e.Description.contains(QString::fromUtf8(c.texto)))
            << donde << " → " << e.Description.toStdString();
        EXPECT_TRUE(e.Original.contains(QString::fromUtf8(c.original)))
            << donde << " → " << e.Original.toStdString();
        EXPECT_FALSE(e.Description.contains(QStringLiteral("s3creto"))) << donde;
        EXPECT_TRUE(testsupport::palabrasEnIngles(e.Description).isEmpty())
            << e.Description.toStdString();
    }
}

// The data layer's own errors and those of the open, raised or listed, are described too.
TEST(ErrorMapSpanish, StateAndOpenErrorsAreDescribedWhereverTheyAreRaised)
{
    const Error cerrada = objectStateError(adErrObjectClosed);
    EXPECT_EQ(cerrada.Original, "Operation is not allowed when the object is closed.");
    EXPECT_TRUE(cerrada.Description.contains(QStringLiteral("está cerrado")));

    const Error servidor =
        cannotConnectError(kCannotConnect, "Server does not exist or access denied.", "X");
    EXPECT_TRUE(servidor.Description.contains(QStringLiteral("No se pudo conectar")));
    const Error lleno = cannotConnectError(
        kCannotOpenDatabase, "Cannot open database \"p\" (database or disk is full)", "X");
    EXPECT_EQ(lleno.NativeError, kDiskFull);

    // An error built with its English text alone is described when it is raised or listed.
    Error e{adErrUnspecified, kLostLink, "08S01", "General network error.", "SQLOLEDB"};
    EXPECT_TRUE(ComError(e).Description().contains(QStringLiteral("Se perdió la conexión")));
    Errors lista;
    lista.Add(e);
    EXPECT_EQ(lista.Item(0).Original, "General network error.");
    EXPECT_TRUE(lista.Item(0).Description.contains(QStringLiteral("Se perdió la conexión")));
    // Described once: describing again changes nothing.
    EXPECT_EQ(described(lista.Item(0)).Description, lista.Item(0).Description);
}

// An embedded database that cannot be used says which of its file, folder or disk is at fault.
TEST(ErrorMapSpanish, EmbeddedOpenTellsMissingReadOnlyAndFullApart)
{
    const QString carpeta = testsupport::programFolder();
    const QString archivo = QDir(carpeta).filePath(QStringLiteral("planta.db"));
    struct Caso {
        DatabaseFileState estado;
        bool creando;
        long native;
        const char* texto;
    };
    DatabaseFileState falta;
    falta.folderExists = true;
    DatabaseFileState soloLecturaArchivo;
    soloLecturaArchivo.exists = soloLecturaArchivo.folderExists = true;
    soloLecturaArchivo.writable = false;
    DatabaseFileState soloLecturaCarpeta;
    soloLecturaCarpeta.exists = soloLecturaCarpeta.folderExists = true;
    soloLecturaCarpeta.folderWritable = false;
    DatabaseFileState lleno;
    lleno.exists = lleno.folderExists = true;
    lleno.bytesFree = 1000;
    const Caso casos[] = {
        {falta, false, kCannotOpenDatabase, "no se encuentra su archivo"},
        {soloLecturaArchivo, false, kReadOnlyDatabase, "su archivo"},
        {soloLecturaCarpeta, false, kReadOnlyDatabase, "su carpeta"},
        {lleno, false, kDiskFull, "está lleno"},
    };
    for (const Caso& c : casos) {
        setDatabaseFileProbe([&](const QString&) { return c.estado; });
        const auto error = embeddedOpenObstacle(QStringLiteral("planta"), archivo, c.creando, "X");
        ASSERT_TRUE(error) << c.texto;
        EXPECT_EQ(error->NativeError, c.native) << c.texto;
        EXPECT_TRUE(error->Description.contains(QString::fromUtf8(c.texto)))
            << error->Description.toStdString();
        EXPECT_TRUE(error->Description.contains(QStringLiteral("«planta»")));

        // The same through a real open of the engine.
        Connection cn;
        try {
            cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;")
                        .arg(carpeta));
            ADD_FAILURE() << "opened: " << c.texto;
        } catch (const ComError& e) {
            EXPECT_EQ(e.error().NativeError, c.native) << c.texto;
            EXPECT_EQ(cn.Errors().Item(0).Description, error->Description);
        }
    }
    setDatabaseFileProbe(nullptr);
    // Nothing wrong: no obstacle.
    EXPECT_FALSE(embeddedOpenObstacle(QStringLiteral("planta"), archivo, true, "X"));
}

// A database the program creates is readable by its owner only, and so are the engine's work
// files beside it.
TEST(ErrorMapSpanish, ANewEmbeddedDatabaseIsOwnerOnly)
{
    Connection cn;
    cn.setCreateDatabase(true);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =nueva;")
                .arg(testsupport::programFolder()));
    cn.Execute(QStringLiteral("CREATE TABLE t (a int)"));
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    for (const char* sufijo : {".db", ".db-wal", ".db-shm"}) {
        const QString f = testsupport::inProgramFolder(QStringLiteral("nueva") + sufijo);
        ASSERT_TRUE(QFileInfo::exists(f)) << sufijo;
        EXPECT_EQ(testsupport::modoArchivo(f), 0600) << sufijo;
    }
}

} // namespace

// A file operation that fails is told by its cause in Spanish, from the system's own text of
// the real failure: a full device, a missing folder, a folder that is a file, a folder opened
// as a file.
TEST(FallaArchivo, EachRealFailureItsSpanishCause)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile comun(dir.filePath(QStringLiteral("archivo")));
    ASSERT_TRUE(comun.open(QIODevice::WriteOnly));
    comun.close();
    const auto textoDeEscritura = [](const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return f.errorString();
        if (f.write(QByteArray(4096, 'x')) < 0 || !f.flush())
            return f.errorString();
        return QString();
    };
    const struct {
        QString ruta;
        const char* causa;
    } casos[] = {
        {QStringLiteral("/dev/full"), "el disco está lleno"},
        {dir.filePath(QStringLiteral("no/existe.txt")), "no existe"},
        {dir.filePath(QStringLiteral("archivo/dentro.txt")), "no es una carpeta"},
        {dir.path(), "es una carpeta"},
    };
    for (const auto& c : casos) {
        const QString sistema = textoDeEscritura(c.ruta);
        ASSERT_FALSE(sistema.isEmpty()) << c.causa;
        const QString mensaje =
            platform::mensajeFallaArchivo(QStringLiteral("No se pudo grabar ") + c.ruta, sistema);
        EXPECT_TRUE(mensaje.contains(QString::fromUtf8(c.causa))) << mensaje.toStdString();
        EXPECT_TRUE(testsupport::palabrasEnIngles(mensaje).isEmpty()) << mensaje.toStdString();
    }
    // A text that names no known cause: the action alone, never the system's words.
    EXPECT_EQ(platform::mensajeFallaArchivo(QStringLiteral("No se pudo grabar x"),
                                            QStringLiteral("Unknown error")),
              QStringLiteral("No se pudo grabar x."));
}
