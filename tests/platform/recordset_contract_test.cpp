// Contract of the client-side Recordset and the schema rowsets on the embedded engine, through
// both paths (QSQLITE with our functions on its handle, SQLite's ODBC driver loading our module):
// moves, fields, ADO type codes, write-back seen by a second connection, and write errors.
#include "platform/ado/recordset.h"
#include "platform/ado/schema.h"
#include "platform/lang/lang.h"
#include "platform/sqlite/sqlite_api.h"
#include "platform/sqlite/tsql_functions.h"
#include "support/support.h"

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

using namespace ado;

namespace
{

// The name ends up as the suffix of each instantiated test, so it may hold just letters, digits
// and underscores; the server word goes before the colon in the connection string and is the one
// thing that differs between the two runs.
struct RecordsetPath {
    const char* name;
    const char* server;
};

// The tests count on these exact rows: nombre is a text, a Null and an empty text in rows 1, 2 and
// 3, and only row 3 lacks a price. An extra row or table here changes the expected counts and the
// schema listing. SQLite does not enforce the length in varchar(10), so the CHECK constraints are
// what refuse a longer text.
const char* kRecordsetSchema = R"(
CREATE TABLE articulos (
  id int PRIMARY KEY,
  codigo varchar(6) COLLATE TSQL NOT NULL,
  nombre varchar(10) COLLATE TSQL,
  alta datetime,
  precio money,
  CONSTRAINT tsql_size_codigo CHECK (length(codigo) <= 6),
  CONSTRAINT tsql_size_nombre CHECK (length(nombre) <= 10));
INSERT INTO articulos VALUES (1, 'A1', 'Lomo', '2024-03-01 08:30:00', 10.5),
                             (2, 'A2', NULL, NULL, 7),
                             (3, 'A3', '', '2024-03-02 00:00:00', NULL);
CREATE VIEW v_articulos AS SELECT id, codigo FROM articulos;
CREATE TABLE tipos (
  v varchar(20) COLLATE TSQL, c char(4) COLLATE TSQL, nv nvarchar(30) COLLATE TSQL,
  nc nchar(5) COLLATE TSQL, tx text COLLATE TSQL, ntx ntext COLLATE TSQL, i int, si smallint,
  ti tinyint, bi bigint, r real, f float, m money, d decimal(12,4), n numeric(10,2), b bit,
  dt datetime, da date);
INSERT INTO tipos VALUES ('texto', 'ab', 'ñandú', 'x', 'largo', 'largo', 1, 2, 3, 4, 1.5, 2.5,
                          3.25, 4.125, 5.5, 1, '2024-05-06 07:08:09', '2024-05-06');
)";

// Builds the file through SQLite's own API, so the starting data does not depend on the connection
// classes under test. It returns void because ASSERT_EQ can be used only in a function that does.
void createDatabase(const QString& file)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    // The script names the collation TSQL, which SQLite does not have built in, so this must run
    // on the same handle before the script does.
    tsql::registerFunctions(db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, kRecordsetSchema, nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // The message is allocated by sqlite3_exec and released by its caller. After a successful
    // script the pointer is still null, for which sqlite3_free does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The number of the ADO error an operation raises; 0 when none.
long recordsetErrorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const ComError& e) {
        // Other kinds of exception are let through and fail the test. As 0 means that nothing was
        // raised, comparing the result with an ADO code also fails when the operation quietly
        // succeeds.
        return e.Number();
    }
    return 0;
}

// Gives each test its own pair of connections to one database file. The schema script has no IF
// NOT EXISTS, so the program folder must not hold a planta.db with these tables when SetUp starts.
class RecordsetContract : public ::testing::TestWithParam<RecordsetPath>
{
  protected:
    void SetUp() override
    {
        // The file must exist with its tables before either connection opens it; createDatabase
        // has closed its own handle by then.
        createDatabase(QDir(testsupport::programFolder()).filePath("planta.db"));
        cn.Open(text());
        other.Open(text());
    }

    QString text() const
    {
        // Database=planta goes with the planta.db that SetUp creates in the same folder. Both
        // values are passed in one arg() call, so a percent sign followed by a digit in the
        // folder's path is not taken for a placeholder.
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1:%2;Database=planta;UId=sa;Pwd=x;")
            .arg(GetParam().server, testsupport::programFolder());
    }

    // What the second connection reads (SQLite's own SQL): the first column of the first row.
    QVariant seen(const QString& sql)
    {
        sqlite::Step step;
        step.sql = sql;
        // An absent row or column gives an invalid QVariant, which toInt() turns into 0. Where the
        // absence of a row is the point, the tests therefore ask for a count.
        return other.executeSteps({step}).rows.value(0).value(0);
    }

    // A plain Open gives a forward-only, read-only recordset, on which assigning a field or
    // calling AddNew raises adErrFeatureNotAvailable. Tests that write open their rows through
    // here instead.
    void openUpdatable(Recordset& rs, const QString& sql)
    {
        rs.Open(sql, &cn, adOpenDynamic, adLockOptimistic);
    }

    // Recordsets are given this object's address. As a member of the fixture it outlives the ones
    // declared in a test's body.
    Connection cn;
    // Checks read through this connection because cn would also see its own uncommitted changes;
    // here a write shows once it is committed to the file.
    Connection other;
};

TEST_P(RecordsetContract, MovesOverRowsReportBofEofAndPosition)
{
    Recordset rs;
    // The positions run 1, 2, 3 and then EOF. Stepping off the last row is allowed once and
    // changes the state without an error; a further step in the same direction raises, and the
    // same holds before the first row.
    rs.Open("SELECT * FROM articulos ORDER BY id", &cn);
    EXPECT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.CursorType(), adOpenForwardOnly);
    EXPECT_EQ(rs.LockType(), adLockReadOnly);
    EXPECT_FALSE(rs.BOF());
    EXPECT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.Fields("codigo").Value().toString(), "A1");
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("codigo").Value().toString(), "A3");
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
    EXPECT_FALSE(rs.BOF());
    EXPECT_EQ(rs.AbsolutePosition(), adPosEOF);
    EXPECT_EQ(recordsetErrorOf([&] { rs.Fields("codigo").Value(); }), adErrNoCurrentRecord);
    EXPECT_EQ(recordsetErrorOf([&] { rs.MoveNext(); }), adErrNoCurrentRecord);
    // From EOF a step back lands on the last row, not on the one before it.
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields("codigo").Value().toString(), "A3");
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    EXPECT_EQ(rs.AbsolutePosition(), adPosBOF);
    EXPECT_EQ(recordsetErrorOf([&] { rs.MovePrevious(); }), adErrNoCurrentRecord);
    rs.MoveLast();
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 3);
    // Positions count from 1, so 2 is the second row, whose id is 2.
    rs.setAbsolutePosition(2);
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 2);
    rs.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
}

TEST_P(RecordsetContract, EmptyResultIsAtBofAndEof)
{
    Recordset rs;
    // With no rows both ends are reported at once and the position is adPosUnknown, neither
    // adPosBOF nor adPosEOF. The five columns are still described, and MoveFirst and MoveLast pass
    // without an error, while reading a value or moving on raises.
    rs.Open("SELECT * FROM articulos WHERE id = 99", &cn);
    EXPECT_TRUE(rs.BOF());
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(rs.AbsolutePosition(), adPosUnknown);
    EXPECT_EQ(rs.Fields().Count(), 5);
    rs.MoveFirst();
    rs.MoveLast();
    EXPECT_TRUE(rs.BOF() && rs.EOF_());
    EXPECT_EQ(recordsetErrorOf([&] { rs.Fields("codigo").Value(); }), adErrNoCurrentRecord);
    EXPECT_EQ(recordsetErrorOf([&] { rs.MoveNext(); }), adErrNoCurrentRecord);
}

TEST_P(RecordsetContract, FieldsFoundByNameWithoutRegardToCaseFirstOfDuplicates)
{
    Recordset rs;
    // Two columns differ only in case. A lookup by name, which also ignores blanks around it,
    // stops at the first and reads A1; the second is reached by its index, counted from 0, and
    // reads 1 * 10 = 10. Index 3 is thus already out of range.
    rs.Open("SELECT codigo, id * 10 AS CODIGO, nombre FROM articulos WHERE id = 1", &cn);
    ASSERT_EQ(rs.Fields().Count(), 3);
    EXPECT_EQ(rs.Fields("CODIGO").Value().toString(), "A1");
    EXPECT_EQ(rs.Fields(" Codigo ").Name(), "codigo");
    EXPECT_EQ(rs.Fields(1).Value().toInt(), 10);
    EXPECT_EQ(rs.Fields().Item("NoMbRe").Value().toString(), "Lomo");
    EXPECT_EQ(recordsetErrorOf([&] { rs.Fields("precio"); }), adErrItemNotFound);
    EXPECT_EQ(recordsetErrorOf([&] { rs.Fields(3); }), adErrItemNotFound);
}

// One expected column: its name, the ADO type code and the DefinedSize. Both the declared columns
// and the computed ones are checked with it.
struct TypeCase {
    const char* column;
    long type;
    long size;
};

TEST_P(RecordsetContract, FieldTypesAndSizesFollowTheDeclaredTypes)
{
    // For character types the size is the declared length in characters, and for fixed types a
    // byte count. The text limit is 2^31 - 1 and the ntext one is half of it, rounded down. Both
    // decimals report 19 whatever their precision, and a date column is reported as a timestamp.
    const TypeCase cases[] = {
        {"v", adVarChar, 20},
        {"c", adChar, 4},
        {"nv", adVarWChar, 30},
        {"nc", adWChar, 5},
        {"tx", adLongVarChar, 2147483647},
        {"ntx", adLongVarWChar, 1073741823},
        {"i", adInteger, 4},
        {"si", adSmallInt, 2},
        {"ti", adUnsignedTinyInt, 1},
        {"bi", adBigInt, 8},
        {"r", adSingle, 4},
        {"f", adDouble, 8},
        {"m", adCurrency, 8},
        {"d", adNumeric, 19},
        {"n", adNumeric, 19},
        {"b", adBoolean, 2},
        {"dt", adDBTimeStamp, 16},
        {"da", adDBTimeStamp, 16},
    };
    Recordset rs;
    rs.Open("SELECT * FROM tipos", &cn);
    for (const TypeCase& c : cases) {
        EXPECT_EQ(rs.Fields(c.column).Type(), c.type) << c.column;
        EXPECT_EQ(rs.Fields(c.column).DefinedSize(), c.size) << c.column;
    }
    EXPECT_EQ(rs.Fields("nv").Value().toString(), "ñandú");
    // QDateTime compares instants, so the expected value must be in UTC as well; the same clock
    // reading in local time would differ wherever the zone is not UTC.
    EXPECT_EQ(rs.Fields("dt").Value().toDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    EXPECT_EQ(rs.Fields("da").Value().toDateTime().date(), QDate(2024, 5, 6));
}

// The same statement opened again after the table was made anew with other types, by this
// connection or another: its fields take the new types, not those it had before.
TEST_P(RecordsetContract, ReopenedStatementTakesTheTypesOfTheSchemaAsItIsNow)
{
    const QString sql = QStringLiteral("SELECT x FROM cambia");
    const auto typeOfX = [&] {
        Recordset rs;
        rs.Open(sql, &cn);
        // The type is copied out before Close, because asking a recordset that is not open for its
        // fields raises adErrObjectClosed.
        const long type = rs.Fields("x").Type();
        rs.Close();
        return type;
    };
    cn.Execute("CREATE TABLE cambia (x int)");
    cn.Execute("INSERT INTO cambia VALUES (1)");
    EXPECT_EQ(typeOfX(), adInteger);
    // Repeated over the unchanged table, so that the statement has been opened more than once
    // before its table is replaced.
    EXPECT_EQ(typeOfX(), adInteger);
    cn.Execute("DROP TABLE cambia");
    cn.Execute("CREATE TABLE cambia (x varchar(12))");
    cn.Execute("INSERT INTO cambia VALUES ('uno')");
    EXPECT_EQ(typeOfX(), adVarChar);
    // This time cn runs none of the statements that change the table, so it has to learn of the
    // new type from the database itself.
    other.Execute("DROP TABLE cambia");
    other.Execute("CREATE TABLE cambia (x datetime)");
    other.Execute("INSERT INTO cambia VALUES ('20240506')");
    EXPECT_EQ(typeOfX(), adDBTimeStamp);
}

// A column its statement leaves untyped takes the type of the rows of each opening: the same
// text opened again over other rows is typed by them, its declared columns as they were.
TEST_P(RecordsetContract, ColumnsTypedByTheirValuesFollowTheRowsOfEachOpening)
{
    const QString sql =
        QStringLiteral("SELECT codigo, LEN(codigo) * 2 AS doble FROM articulos WHERE nombre = "
                       "'Nuevo'");
    const auto typesOf = [&] {
        Recordset rs;
        rs.Open(sql, &cn);
        std::pair<long, long> types{rs.Fields("codigo").Type(), rs.Fields("doble").Type()};
        rs.Close();
        return types;
    };
    // With no row to go by, doble falls back to adVarChar, while codigo keeps its declared type.
    const std::pair<long, long> sinFilas{adVarChar, adVarChar};
    // For the inserted row LEN('A4') * 2 is 4, so doble becomes an integer until that row is
    // deleted.
    const std::pair<long, long> conFila{adVarChar, adInteger};
    EXPECT_EQ(typesOf(), sinFilas);
    cn.Execute("INSERT INTO articulos (id, codigo, nombre) VALUES (4, 'A4', 'Nuevo')");
    EXPECT_EQ(typesOf(), conFila);
    EXPECT_EQ(typesOf(), conFila);
    cn.Execute("DELETE FROM articulos WHERE id = 4");
    EXPECT_EQ(typesOf(), sinFilas);
}

TEST_P(RecordsetContract, ExpressionColumnsAreTyped)
{
    // MAX and MIN keep their column's type and size, and ISNULL takes those of its first argument,
    // hence nvarchar(30). Joined literals add up their lengths: 'hola' has 4 characters and '!'
    // has 1, which gives 5.
    const TypeCase cases[] = {
        {"mayor", adVarChar, 20},
        {"primera", adDBTimeStamp, 16},
        {"suma", adInteger, 4},
        {"ahora", adDBTimeStamp, 16},
        {"manana", adDBTimeStamp, 16},
        {"cuantos", adInteger, 4},
        {"doble", adDouble, 8},
        {"texto", adVarChar, 5},
        {"convertida", adDBTimeStamp, 16},
        {"sin_nulo", adVarWChar, 30},
    };
    Recordset rs;
    // Aggregates and plain columns stand side by side without a GROUP BY, which SQLite accepts. As
    // tipos has a single row, the plain columns can come from that row alone.
    rs.Open("SELECT MAX(v) AS mayor, MIN(dt) primera, MAX(i) + 1 AS suma, getDate() AS ahora, "
            "DATEADD(day, 1, dt) AS manana, COUNT(*) AS cuantos, f * 2 AS doble, "
            "'hola' + '!' AS texto, CONVERT(datetime, '31/12/2024', 103) AS convertida, "
            "ISNULL(nv, '') sin_nulo FROM tipos with(nolock)",
            &cn);
    for (const TypeCase& c : cases) {
        EXPECT_EQ(rs.Fields(c.column).Type(), c.type) << c.column;
        EXPECT_EQ(rs.Fields(c.column).DefinedSize(), c.size) << c.column;
    }
    // SQLite has no date storage type, so the type code alone is not enough: the value handed out
    // must be a QDateTime and not the stored text.
    EXPECT_EQ(rs.Fields("primera").Value().metaType().id(), QMetaType::QDateTime);
    EXPECT_EQ(rs.Fields("ahora").Value().metaType().id(), QMetaType::QDateTime);
    EXPECT_EQ(rs.Fields("manana").Value().toDateTime().date(), QDate(2024, 5, 7));
    EXPECT_EQ(rs.Fields("convertida").Value().toDateTime().date(), QDate(2024, 12, 31));
    EXPECT_EQ(rs.Fields("cuantos").Value().toInt(), 1);
    EXPECT_EQ(rs.Fields("texto").Value().toString(), "hola!");
}

// The statements the data layer sends to write through a recordset: the error row and the
// configuration key, in SQL Server's dialect.
TEST_P(RecordsetContract, DataLayerStatementsAreUpdatable)
{
    cn.Execute("CREATE TABLE AUX_ERR (id int IDENTITY(1,1) PRIMARY KEY, proceso varchar(20), "
               "fecha datetime)");
    cn.Execute("CREATE TABLE TA_CONFIGURACION (GRUPO varchar(20) NOT NULL, CLAVE varchar(30) NOT "
               "NULL, VALOR varchar(255) NULL, PRIMARY KEY (GRUPO, CLAVE))");
    cn.Execute("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'THEME', '2')");

    Recordset rs;
    // The table is empty, so the recordset opens at EOF, yet AddNew works because the columns are
    // known without a row.
    openUpdatable(rs, "select  top 1 * from AUX_ERR  with(nolock) ");
    EXPECT_TRUE(rs.EOF_());
    rs.AddNew();
    rs.Fields("proceso") = "estacion";
    // The date is given in local time and is expected in the table with the same clock reading,
    // 10:00:00, not shifted to UTC.
    rs.Fields("fecha") = QDateTime(QDate(2024, 6, 1), QTime(10, 0));
    rs.Update();
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 1); // the identity, read back
    rs.Close();
    EXPECT_EQ(seen("SELECT proceso || '|' || fecha FROM AUX_ERR").toString(),
              "estacion|2024-06-01 10:00:00");

    // The stored values are 'THEME' and 'DATOS', and the lower-case text must find them:
    // comparison ignores case here although the CREATE TABLE above names no collation. The field
    // VALOR is likewise found as Valor.
    openUpdatable(rs, "SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'theme' AND "
                      "GRUPO = 'datos'");
    ASSERT_FALSE(rs.EOF_());
    rs.Fields("Valor") = "3";
    rs.Update();
    rs.Close();
    EXPECT_EQ(seen("SELECT VALOR FROM TA_CONFIGURACION").toString(), "3");
    openUpdatable(rs, "SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'THEME'");
    // A deletion needs no Update: the row is gone from the table once Delete returns, and Close
    // finds no pending edit.
    rs.Delete();
    rs.Close();
    EXPECT_EQ(seen("SELECT count(*) FROM TA_CONFIGURACION").toInt(), 0);
}

TEST_P(RecordsetContract, NullAndEmptyTextSurviveTheRoundTrip)
{
    Recordset rs;
    rs.Open("SELECT * FROM articulos ORDER BY id", &cn);
    EXPECT_TRUE(lang::isNull(rs.Fields("nombre").Value()) == false);
    rs.MoveNext();
    EXPECT_TRUE(lang::isNull(rs.Fields("nombre").Value()));
    EXPECT_TRUE(lang::isNull(rs.Fields("alta").Value()));
    rs.MoveNext();
    // Row 3 holds an empty text, which must not be reported as Null the way row 2's is.
    EXPECT_FALSE(lang::isNull(rs.Fields("nombre").Value()));
    EXPECT_EQ(rs.Fields("nombre").Value().toString(), "");
    rs.Close();

    openUpdatable(rs, "SELECT * FROM articulos WHERE id = 1");
    // QString("") stands for an empty text and a default QVariant for Null; the two must reach the
    // table as different values, both when a row is edited and when it is added.
    rs.Fields("nombre") = QString("");
    rs.Fields("precio") = QVariant();
    rs.Update();
    // The new rows have ids 4 and 5, outside the WHERE id = 1 this recordset was opened with; the
    // condition does not restrict what can be added.
    rs.AddNew();
    rs.Fields("id") = 4;
    rs.Fields("codigo") = "A4";
    rs.Fields("nombre") = QVariant();
    rs.Update();
    rs.AddNew();
    rs.Fields("id") = 5;
    rs.Fields("codigo") = "A5";
    rs.Fields("nombre") = QString("");
    rs.Update();
    rs.Close();

    EXPECT_EQ(seen("SELECT nombre IS NULL FROM articulos WHERE id = 1").toInt(), 0);
    EXPECT_EQ(seen("SELECT LEN(nombre) FROM articulos WHERE id = 1").toInt(), 0);
    EXPECT_EQ(seen("SELECT precio IS NULL FROM articulos WHERE id = 1").toInt(), 1);
    EXPECT_EQ(seen("SELECT nombre IS NULL FROM articulos WHERE id = 4").toInt(), 1);
    // Comparing Null with '' yields Null, which would read as 0, so a result of 1 proves that an
    // empty text was stored.
    EXPECT_EQ(seen("SELECT nombre = '' FROM articulos WHERE id = 5").toInt(), 1);

    rs.Open("SELECT nombre FROM articulos WHERE id IN (4, 5) ORDER BY id", &cn);
    EXPECT_TRUE(lang::isNull(rs.Fields("nombre").Value()));
    rs.MoveNext();
    // The whole QVariant is compared because toString() gives an empty string for Null as well and
    // would hide the difference.
    EXPECT_EQ(rs.Fields("nombre").Value(), QVariant(QString("")));
}

// Rows that repeat a text or a date down a column (as an order's boxes do) each read their own
// value, whatever the rows around them hold: the same text after a Null, a number or another
// text; and a row's value written leaves the rows that read the same text as they were.
TEST_P(RecordsetContract, RepeatedTextsDownAColumnReadAsEachRowHoldsThem)
{
    // Rows 4, 5 and 7 repeat row 1, with Nulls between them in row 6. Row 8 comes close without
    // being equal: 'A10' begins with 'A1', 'Lomo ' has a trailing blank and its time is one second
    // later.
    cn.Execute(
        "INSERT INTO articulos (id, codigo, nombre, alta) VALUES "
        "(4, 'A1', 'Lomo', '2024-03-01 08:30:00'), (5, 'A1', 'Lomo', '2024-03-01 08:30:00'), "
        "(6, 'A1', NULL, NULL), (7, 'A1', 'Lomo', '2024-03-01 08:30:00'), "
        "(8, 'A10', 'Lomo ', '2024-03-01 08:30:01')");
    const QDateTime alta(QDate(2024, 3, 1), QTime(8, 30), Qt::UTC);
    // What one row must read as; a default QVariant stands for Null.
    struct Fila {
        int id;
        const char* codigo;
        QVariant nombre;
        QVariant alta;
    };
    const Fila filas[] = {
        {1, "A1", QString("Lomo"), alta},
        {2, "A2", QVariant(), QVariant()},
        {3, "A3", QString(""), QDateTime(QDate(2024, 3, 2), QTime(0, 0), Qt::UTC)},
        {4, "A1", QString("Lomo"), alta},
        {5, "A1", QString("Lomo"), alta},
        {6, "A1", QVariant(), QVariant()},
        {7, "A1", QString("Lomo"), alta},
        {8, "A10", QString("Lomo "), alta.addSecs(1)},
    };
    Recordset rs;
    openUpdatable(rs, "SELECT * FROM articulos ORDER BY id");
    for (const Fila& f : filas) {
        ASSERT_FALSE(rs.EOF_()) << f.id;
        EXPECT_EQ(rs.Fields("id").Value().toInt(), f.id);
        EXPECT_EQ(rs.Fields("codigo").Value().toString(), f.codigo) << f.id;
        // Null is checked apart from the text, since both Null and '' turn into an empty string;
        // without this, rows 2 and 3 would look alike.
        EXPECT_EQ(lang::isNull(rs.Fields("nombre").Value()), lang::isNull(f.nombre)) << f.id;
        EXPECT_EQ(rs.Fields("nombre").Value().toString(), f.nombre.toString()) << f.id;
        EXPECT_EQ(lang::isNull(rs.Fields("alta").Value()), lang::isNull(f.alta)) << f.id;
        EXPECT_EQ(rs.Fields("alta").Value().toDateTime(), f.alta.toDateTime()) << f.id;
        rs.MoveNext();
    }
    // Row 5 written: rows 4 and 7, which read the same texts, keep theirs.
    rs.MoveFirst();
    while (rs.Fields("id").Value().toInt() != 5)
        rs.MoveNext();
    rs.Fields("nombre") = QString("Bife");
    rs.Update();
    rs.MoveFirst();
    for (int id = 1; id <= 8; ++id, rs.MoveNext()) {
        // Rows 4, 5 and 7 are the ones checked here; for the others esperado stays empty and the
        // comparison is passed over.
        const QString esperado = id == 5 ? "Bife" : id == 4 || id == 7 ? "Lomo" : QString();
        if (!esperado.isEmpty()) {
            EXPECT_EQ(rs.Fields("nombre").Value().toString(), esperado) << id;
        }
    }
    // Trailing blanks do not count in the comparison: row 8 is among them.
    EXPECT_EQ(seen("SELECT COUNT(*) FROM articulos WHERE nombre = 'Lomo'").toInt(), 4);
}

TEST_P(RecordsetContract, AddNewUpdateAndDeleteAreSeenByAnotherConnection)
{
    Recordset rs;
    openUpdatable(rs, "SELECT * FROM articulos WHERE id >= 2 ORDER BY id");
    EXPECT_EQ(rs.EditMode(), adEditNone);
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    // Text is converted to the field's type on assignment: "10" to a number, the date read day
    // first, and "12,5" with a decimal comma, which is stored as 12.5.
    rs.Fields("id") = "10";
    rs.Fields("codigo") = "N10";
    rs.Fields("alta") = "31/12/2024 10:20";
    rs.Fields("precio") = "12,5";
    rs.Update();
    // The condition id >= 2 gave two rows and the added one makes three; it is also the current
    // row after Update.
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Fields("codigo").Value().toString(), "N10");
    EXPECT_EQ(seen("SELECT codigo || '|' || alta || '|' || precio FROM articulos WHERE id = 10")
                  .toString(),
              "N10|2024-12-31 10:20:00|12.5");

    rs.MoveFirst();
    rs.Fields("nombre") = "Matambre";
    rs.Fields("precio") = 8;
    EXPECT_EQ(seen("SELECT nombre FROM articulos WHERE id = 2"), QVariant()); // not yet written
    rs.MoveNext(); // a move writes the pending edit
    EXPECT_EQ(seen("SELECT nombre || precio FROM articulos WHERE id = 2").toString(), "Matambre8");
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 3);

    // The order is now 2, 3, 10. Deleting 3 leaves the position on a gap: reading there raises,
    // MoveNext goes on to 10, and MovePrevious from 10 goes straight to 2.
    rs.Delete();
    EXPECT_EQ(seen("SELECT count(*) FROM articulos WHERE id = 3").toInt(), 0);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(recordsetErrorOf([&] { rs.Fields("id").Value(); }), adErrNoCurrentRecord);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 10);
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 2);
    rs.Close();
    // Three rows at the start, one added and one deleted.
    EXPECT_EQ(seen("SELECT count(*) FROM articulos").toInt(), 3);
}

TEST_P(RecordsetContract, RowsWithEqualValuesAreWrittenOneAtATime)
{
    cn.Execute("INSERT INTO articulos (id, codigo, nombre) VALUES (7, 'X', 'igual')");
    cn.Execute("CREATE TABLE sinclave (codigo varchar(6), nombre varchar(10))");
    // The table has no key and its two rows are identical, so a write that picked its row by the
    // values would touch both. Changing the first and deleting the second must leave exactly one
    // row, with 'otro'.
    cn.Execute("INSERT INTO sinclave VALUES ('X', 'igual'), ('X', 'igual')");
    Recordset rs;
    openUpdatable(rs, "SELECT * FROM sinclave");
    rs.Fields("nombre") = "otro";
    rs.Update();
    rs.MoveNext();
    rs.Delete();
    rs.Close();
    EXPECT_EQ(seen("SELECT COUNT(*) FROM sinclave").toInt(), 1);
    EXPECT_EQ(seen("SELECT COUNT(*) FROM sinclave WHERE nombre = 'otro'").toInt(), 1);
}

TEST_P(RecordsetContract, AViewReadsAndItsWriteIsReportedInErrors)
{
    Recordset rs;
    openUpdatable(rs, "SELECT * FROM v_articulos WHERE id = 1");
    EXPECT_EQ(rs.Fields("codigo").Value().toString(), "A1");
    // The length comes from articulos.codigo, varchar(6), through the view.
    EXPECT_EQ(rs.Fields("codigo").DefinedSize(), 6);
    rs.Fields("codigo") = "Z1";
    // The assignment is accepted and the refusal comes with the write, since SQLite does not
    // modify a view that has no INSTEAD OF trigger. The error is both raised and left in the
    // connection's Errors.
    EXPECT_NE(recordsetErrorOf([&] { rs.Update(); }), 0);
    EXPECT_EQ(cn.Errors().Count(), 1);
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(seen("SELECT codigo FROM articulos WHERE id = 1").toString(), "A1");
}

TEST_P(RecordsetContract, ClosingWithAPendingEditRaises3219AndWritesNothing)
{
    Recordset rs;
    openUpdatable(rs, "SELECT * FROM articulos WHERE id = 1");
    rs.Fields("nombre") = "Vacio";
    // The failed Close leaves the recordset open with its edit pending, so CancelUpdate has to
    // come before the next Close; it also brings back the value that was read, Lomo.
    EXPECT_EQ(recordsetErrorOf([&] { rs.Close(); }), adErrIllegalOperation);
    EXPECT_EQ(rs.State(), adStateOpen);
    rs.CancelUpdate();
    EXPECT_EQ(rs.Fields("nombre").Value().toString(), "Lomo");
    rs.Close();

    openUpdatable(rs, "SELECT * FROM articulos");
    rs.AddNew();
    rs.Fields("id") = 8;
    EXPECT_EQ(recordsetErrorOf([&] { rs.Close(); }), adErrIllegalOperation);
    rs.CancelUpdate();
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 1); // back on the row before AddNew
    rs.Close();
    EXPECT_EQ(seen("SELECT count(*) FROM articulos").toInt(), 3);
    EXPECT_EQ(seen("SELECT nombre FROM articulos WHERE id = 1").toString(), "Lomo");
}

TEST_P(RecordsetContract, WritesBreakingASizeOrAKeyLandInErrorsWithNothingWritten)
{
    Recordset rs;
    openUpdatable(rs, "SELECT * FROM articulos WHERE id = 1");
    // This text has 25 characters and nombre takes 10. The price of 99 would fit, but the row is
    // written as a whole or not at all, so the table keeps Lomo and 10.5.
    rs.Fields("nombre") = "Un nombre demasiado largo";
    rs.Fields("precio") = 99;
    EXPECT_NE(recordsetErrorOf([&] { rs.Update(); }), 0);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, kTruncation);
    // A failed Update does not drop the edit, which has to be corrected or cancelled before the
    // recordset can be closed.
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(seen("SELECT nombre || precio FROM articulos WHERE id = 1").toString(), "Lomo10.5");

    openUpdatable(rs, "SELECT * FROM articulos");
    rs.AddNew();
    rs.Fields("id") = 2;
    rs.Fields("codigo") = "DUP";
    EXPECT_EQ(recordsetErrorOf([&] { rs.Update(); }), adErrIntegrity);
    // The count is 1 again, not 2: the truncation error from the earlier Update no longer counts.
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, kDuplicateKey);
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(seen("SELECT count(*) FROM articulos").toInt(), 3);
    EXPECT_EQ(seen("SELECT codigo FROM articulos WHERE id = 2").toString(), "A2");

    // A row another station deleted meanwhile cannot be written.
    openUpdatable(rs, "SELECT * FROM articulos WHERE id = 3");
    // The deletion comes after the opening, so rs still holds row 3 and its update finds nothing
    // to change. That must raise an error and not pass as a success.
    other.Execute("DELETE FROM articulos WHERE id = 3");
    rs.Fields("nombre") = "Tarde";
    EXPECT_EQ(recordsetErrorOf([&] { rs.Update(); }), -2147217864);
    ASSERT_EQ(cn.Errors().Count(), 1);
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(seen("SELECT count(*) FROM articulos WHERE nombre = 'Tarde'").toInt(), 0);
}

TEST_P(RecordsetContract, ValuesTheFieldCannotHoldRaise3421)
{
    struct Case {
        const char* column;
        QVariant value;
    };
    // The refusal comes at the assignment, before any Update. The numbers lie outside their types:
    // 3.0e10 is above 2147483647, 40000 is above 32767, and tinyint starts at 0. A bare year is
    // not taken as a date, nor an empty text as a number.
    const Case refused[] = {
        {"i", "abc"},          {"i", 3.0e10},  {"si", 40000},   {"ti", -1}, {"m", "doce"},
        {"dt", "no es fecha"}, {"dt", "2024"}, {"b", "quizás"}, {"f", ""},
    };
    Recordset rs;
    openUpdatable(rs, "SELECT * FROM tipos");
    for (const Case& c : refused)
        EXPECT_EQ(recordsetErrorOf([&] { rs.Fields(c.column) = c.value; }), adErrDataConversion)
            << c.column << " " << c.value.toString().toStdString();
    rs.Fields("v") = 12; // anything becomes text
    // Read day first, this is 1 February 2025. Below, " 42 " loses its blanks, 255 is the highest
    // tinyint, and the fields give back the converted values even before Update.
    rs.Fields("dt") = "01/02/2025";
    rs.Fields("i") = " 42 ";
    rs.Fields("ti") = 255;
    EXPECT_EQ(rs.Fields("v").Value().toString(), "12");
    EXPECT_EQ(rs.Fields("dt").Value().toDateTime().date(), QDate(2025, 2, 1));
    EXPECT_EQ(rs.Fields("i").Value().toInt(), 42);
    rs.Update();
    EXPECT_EQ(seen("SELECT v || '|' || dt || '|' || i FROM tipos").toString(),
              "12|2025-02-01 00:00:00|42");
}

TEST_P(RecordsetContract, ObjectStateErrors)
{
    Recordset rs;
    EXPECT_EQ(recordsetErrorOf([&] { rs.BOF(); }), adErrObjectClosed);
    EXPECT_EQ(recordsetErrorOf([&] { rs.MoveNext(); }), adErrObjectClosed);
    EXPECT_EQ(recordsetErrorOf([&] { rs.Fields("id"); }), adErrObjectClosed);
    EXPECT_EQ(recordsetErrorOf([&] { rs.Close(); }), adErrObjectClosed);
    rs.Open("SELECT * FROM articulos", &cn);
    EXPECT_EQ(recordsetErrorOf([&] { rs.Open("SELECT * FROM articulos", &cn); }), adErrObjectOpen);
    // The lock type can be set only while the recordset is closed, so the same call succeeds after
    // Close further down.
    EXPECT_EQ(recordsetErrorOf([&] { rs.setLockType(adLockOptimistic); }), adErrObjectOpen);
    EXPECT_EQ(recordsetErrorOf([&] { rs.Fields("nombre") = "x"; }), adErrFeatureNotAvailable);
    EXPECT_EQ(recordsetErrorOf([&] { rs.AddNew(); }), adErrFeatureNotAvailable);
    rs.Close();
    rs.setLockType(adLockOptimistic);
    // Open is given no lock here and takes the one set just before, so AddNew is refused because
    // of the GROUP BY and not because the recordset is read-only.
    rs.Open("SELECT codigo, count(*) AS n FROM articulos GROUP BY codigo", &cn);
    EXPECT_EQ(recordsetErrorOf([&] { rs.AddNew(); }), adErrFeatureNotAvailable);
    rs.Close();
    Connection closed;
    EXPECT_EQ(recordsetErrorOf([&] { rs.Open("SELECT 1", &closed); }), adErrInvalidConnection);
    EXPECT_EQ(recordsetErrorOf([&] { rs.Open("SELECT * FROM nada", &cn); }), adErrNoObject);
    EXPECT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(rs.State(), adStateClosed);
    // A statement without rows is carried out, but there is nothing to move over, so the recordset
    // stays closed.
    rs.Open("UPDATE articulos SET precio = 2 WHERE id = 2", &cn);
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(seen("SELECT precio FROM articulos WHERE id = 2").toInt(), 2);
}

TEST_P(RecordsetContract, FilterAndSortNarrowAndOrderTheRows)
{
    Recordset rs;
    rs.Open("SELECT * FROM articulos", &cn);
    rs.setFilter("nombre = 'LOMO'");
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 1);
    // AND binds tighter than OR: row 2 passes by its price of 7, row 3 by its code, and row 1
    // fails with 10.5 and 'A1'.
    rs.setFilter("precio >= 7 AND precio < 10 OR codigo LIKE 'a3*'");
    EXPECT_EQ(rs.RecordCount(), 2);
    // In a filter, unlike in SQL, = Null finds the Nulls. It matches row 2 and leaves out row 3,
    // whose text is empty.
    rs.setFilter("nombre = Null");
    EXPECT_EQ(rs.RecordCount(), 1);
    // Dates between # are read day first. Noon on 1 March is later than row 1's 08:30 and earlier
    // than row 3's date; row 2 has none.
    rs.setFilter("alta > #01/03/2024 12:00#");
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 3);
    rs.setFilter("codigo = 'ZZ'");
    EXPECT_TRUE(rs.EOF_() && rs.BOF());
    rs.setFilter(0);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(recordsetErrorOf([&] { rs.setFilter("nada = 1"); }), adErrItemNotFound);
    rs.setSort("precio DESC");
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 3); // Null last when descending
    // Ascending order puts Null first, then the empty text, then Lomo, so row 2 leads. An empty
    // sort afterwards returns to the order in which the rows were read.
    rs.setSort("nombre, id DESC");
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 2);
    rs.setSort("");
    EXPECT_EQ(rs.Fields("id").Value().toInt(), 1);
}

TEST_P(RecordsetContract, ExecuteReturnsARecordsetOnlyForRows)
{
    long affected = 0;
    Recordset rs = ado::Execute(cn, "SELECT codigo FROM articulos ORDER BY codigo", &affected);
    EXPECT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Fields("CODIGO").Type(), adVarChar);
    EXPECT_EQ(rs.Fields("CODIGO").DefinedSize(), 6);
    // The condition id < 3 covers rows 1 and 2, hence 2 affected. With no rows to return, the
    // result is a closed recordset and not an error.
    Recordset none = ado::Execute(cn, "UPDATE articulos SET precio = 1 WHERE id < 3", &affected);
    EXPECT_EQ(none.State(), adStateClosed);
    EXPECT_EQ(affected, 2);
}

TEST_P(RecordsetContract, SchemaRowsetsOfTablesAndColumns)
{
    // Takes the recordset by value, so a rowset fresh from OpenSchema can be passed directly and
    // walked from its first row to EOF.
    auto names = [](Recordset rs, const char* column) {
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext())
            out.append(rs.Fields(column).Value().toString());
        return out;
    };
    EXPECT_EQ(names(OpenSchema(cn, adSchemaTables), "TABLE_NAME"),
              QStringList({"articulos", "tipos", "v_articulos"}));
    // Restrictions go by position: catalog, schema, table, and then the table type or, for
    // columns, the column name. A default QVariant leaves its position open, and names match
    // without regard to case.
    Recordset tables = OpenSchema(cn, adSchemaTables, {QVariant(), QVariant(), "V_ARTICULOS"});
    ASSERT_EQ(tables.RecordCount(), 1);
    EXPECT_EQ(tables.Fields("TABLE_TYPE").Value().toString(), "VIEW");
    EXPECT_EQ(
        OpenSchema(cn, adSchemaTables, {QVariant(), QVariant(), QVariant(), "TABLE"}).RecordCount(),
        2);

    Recordset columns = OpenSchema(cn, adSchemaColumns, {"PLANTA", QVariant(), "Articulos"});
    // The catalog comes back as planta although PLANTA was asked for. It is read before columns is
    // moved into names, after which columns is not used again.
    EXPECT_EQ(columns.Fields("TABLE_CATALOG").Value().toString(), "planta");
    // Columns come in the order of the table, not by name. Positions count from 1, which makes
    // nombre number 3 further down.
    EXPECT_EQ(names(std::move(columns), "COLUMN_NAME"),
              QStringList({"id", "codigo", "nombre", "alta", "precio"}));
    Recordset one = OpenSchema(cn, adSchemaColumns, {"planta", QVariant(), "articulos", "NOMBRE"});
    ASSERT_EQ(one.RecordCount(), 1);
    EXPECT_EQ(one.Fields("DATA_TYPE").Value().toInt(), adVarChar);
    EXPECT_EQ(one.Fields("CHARACTER_MAXIMUM_LENGTH").Value().toInt(), 10);
    EXPECT_EQ(one.Fields("ORDINAL_POSITION").Value().toInt(), 3);
    // An unknown catalog or table gives an empty rowset and not an error.
    EXPECT_EQ(OpenSchema(cn, adSchemaColumns, {"otra", QVariant(), "articulos"}).RecordCount(), 0);
    EXPECT_EQ(OpenSchema(cn, adSchemaColumns, {"planta", QVariant(), "nada"}).RecordCount(), 0);
}

// Runs each test of the fixture once per path. The last argument puts the path's name in the
// test's name, so a failure shows which of the two broke.
INSTANTIATE_TEST_SUITE_P(Paths, RecordsetContract,
                         ::testing::Values(RecordsetPath{"Qsqlite", "sqlite"},
                                           RecordsetPath{"SqliteOdbc", "sqlite-odbc"}),
                         [](const auto& caso) { return std::string(caso.param.name); });

} // namespace
