// The embedded engine types, rounds, converts and refuses as SQL Server does, and the tests' server
// answers as one: each rule is a table of statements run on the embedded engine and through
// FreeTDS to the TDS stand-in, the same rows or the same error expected on both. Identities start
// at their seed; a decimal too large for its column or its conversion is error 8115 and is never
// stored; a datetime moved by days stays a datetime and keeps three-hundredths of a second; CASE
// takes the type of highest precedence; DATALENGTH counts bytes; TOP … WITH TIES keeps the ties;
// UPPER and LOWER change every Latin letter; result columns travel typed as a server types them;
// a duplicate key names its constraint and its value.
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "support/support.h"
#include "support/tds_standin.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using ado::ComError;
using ado::Connection;

namespace
{

enum class Path { Embedded, StandIn };

struct ServerTypingCase {
    const char* sql;
    const char* outcome; // rows as "a|b;c|d", NULL as "NULL"; "ERROR native: text" for a failure
};

const char* const kSchema[] = {
    "CREATE TABLE Cajas (Id int IDENTITY(100,1) NOT NULL CONSTRAINT PK_Cajas PRIMARY KEY, "
    "Pedido int NOT NULL, KG decimal(10,2) NULL, Precio money NULL, Fecha datetime NULL, Corta "
    "smalldatetime NULL, Nota varchar(10) NULL, NNota nvarchar(10) NULL, Codigo char(4) NULL, "
    "Chico smallint NULL)",
    "CREATE TABLE Claves (Codigo varchar(4) NOT NULL CONSTRAINT PK_Claves PRIMARY KEY, Texto "
    "varchar(20) NULL CONSTRAINT UQ_Claves_Texto UNIQUE)",
    "CREATE TABLE Dobles (A int NOT NULL, B varchar(4) NOT NULL, PRIMARY KEY (A, B))",
    "CREATE TABLE Marcas (Marca varchar(4) NOT NULL)",
    "CREATE UNIQUE INDEX IX_Marcas_Marca ON Marcas (Marca)",
    "INSERT INTO Cajas (Pedido, KG, Precio, Fecha, Nota, NNota, Codigo, Chico) VALUES (1, 2.50, "
    "3, '05/01/2024 10:00', 'ñandú', N'ñandú', 'A1', 7)",
    "INSERT INTO Cajas (Pedido, KG, Precio, Fecha, Nota) VALUES (1, 2.50, 4.5, '06/01/2024 "
    "10:00', 'b')",
    "INSERT INTO Cajas (Pedido, KG, Fecha) VALUES (2, 3.00, '07/01/2024 10:00')",
    "INSERT INTO Cajas (Pedido, KG, Fecha) VALUES (2, 1.00, '08/01/2024 10:00')",
    "INSERT INTO Claves (Codigo, Texto) VALUES ('A', 'uno')",
    "INSERT INTO Claves (Codigo, Texto) VALUES ('B', 'dos')",
    "INSERT INTO Dobles (A, B) VALUES (1, 'x')",
    "INSERT INTO Marcas (Marca) VALUES ('x')",
};

class ServerTyping : public ::testing::TestWithParam<Path>
{
  protected:
    void SetUp() override
    {
        const QString embedded =
            QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=TIPOS;")
                .arg(testsupport::programFolder());
        {
            Connection setup;
            setup.setCreateDatabase(true);
            setup.Open(embedded);
            for (const char* sql : kSchema)
                setup.Execute(QString::fromUtf8(sql));
        }
        if (GetParam() == Path::Embedded) {
            cn.Open(embedded);
            return;
        }
        standin = std::make_unique<testsupport::TdsStandIn>(testsupport::programFolder(),
                                                            QStringLiteral("TIPOS"));
        ASSERT_TRUE(standin->start());
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =TIPOS;UId=sa;Pwd=x;")
                    .arg(standin->server()));
        ASSERT_EQ(cn.engine(), ado::Engine::SqlServer);
        // The suite's dates are day first, as the program's own sessions say to the server.
        cn.Execute("SET DATEFORMAT dmy");
    }
    void TearDown() override
    {
        if (cn.State() == ado::adStateOpen)
            cn.Close();
        standin.reset();
    }

    // The rows of the batch's first statement that returns rows, or its error.
    std::string outcome(const QString& sql, const QVariantList& values = {})
    {
        try {
            const ado::QueryResult r = values.isEmpty() ? cn.Execute(sql) : cn.Execute(sql, values);
            QStringList rows;
            for (const auto& row : r.rows) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                rows << cells.join(u'|');
            }
            return rows.join(u';').toStdString();
        } catch (const ComError& e) {
            return QStringLiteral("ERROR %1: %2")
                .arg(e.error().NativeError)
                .arg(e.error().Original)
                .toStdString();
        }
    }

    void expectCases(std::initializer_list<ServerTypingCase> cases)
    {
        for (const ServerTypingCase& c : cases)
            EXPECT_EQ(outcome(QString::fromUtf8(c.sql)), std::string(c.outcome)) << c.sql;
    }

    std::unique_ptr<testsupport::TdsStandIn> standin;
    Connection cn;
};

} // namespace

// IDENTITY(100,1) numbers from 100; SCOPE_IDENTITY() and @@IDENTITY after an INSERT … SELECT are
// the last row's; an identity the engine cannot number as declared is refused, never numbered
// otherwise.
TEST_P(ServerTyping, IdentitiesNumberFromTheirSeed)
{
    expectCases({
        {"SELECT MIN(Id), MAX(Id) FROM Cajas", "100|103"},
        {"INSERT INTO Cajas (Pedido) SELECT Pedido FROM Cajas WHERE Pedido = 1 SELECT "
         "SCOPE_IDENTITY(), @@IDENTITY",
         "105|105"},
        {"SELECT Id FROM Cajas WHERE Id > 103 ORDER BY Id", "104;105"},
        {"CREATE TABLE Lotes (Id int IDENTITY(1000, 1) NOT NULL, Nombre varchar(5)) INSERT INTO "
         "Lotes (Nombre) VALUES ('a') INSERT INTO Lotes (Nombre) SELECT 'b' SELECT Id, Nombre "
         "FROM Lotes ORDER BY Id",
         "1000|a;1001|b"},
        {"CREATE TABLE Pasos (Id int IDENTITY(1, 2) NOT NULL, N int)",
         "ERROR 102: Incorrect syntax: column Id: IDENTITY(1, 2) is not supported; only an "
         "identity that starts at 1 or above and counts up by 1"},
        {"CREATE TABLE Pasos (Id int IDENTITY(0, 1) NOT NULL, N int)",
         "ERROR 102: Incorrect syntax: column Id: IDENTITY(0, 1) is not supported; only an "
         "identity that starts at 1 or above and counts up by 1"},
    });
}

// A value too large for its decimal column is error 8115 however it is written (a literal, an
// expression, INSERT … SELECT, a value bound apart) and nothing is stored; a conversion to a
// decimal too small is 8115 too; a number converted to a text too short for it is "*" when it is
// a whole number and the text char or varchar, else 8115.
TEST_P(ServerTyping, DecimalOverflowIsRefusedOnEveryStoreAndConversion)
{
    const std::string numeric =
        "ERROR 8115: Arithmetic overflow error converting numeric to data type numeric.";
    const std::string whole =
        "ERROR 8115: Arithmetic overflow error converting int to data type numeric.";
    const struct {
        const char* sql;
        std::string outcome;
    } stores[] = {
        {"INSERT INTO Cajas (Pedido, KG) VALUES (9, 123456789.12)", numeric},
        {"INSERT INTO Cajas (Pedido, KG) VALUES (9, 100000000)", whole},
        {"INSERT INTO Cajas (Pedido, KG) VALUES (9, 99999999.995)", numeric},
        {"INSERT INTO Cajas (Pedido, KG) SELECT 9, KG * 100000000 FROM Cajas", numeric},
        {"INSERT INTO Cajas (Pedido, KG) SELECT 9, 100000000", whole},
        {"UPDATE Cajas SET KG = KG * 100000000, Pedido = 9", numeric},
        {"UPDATE Cajas SET Precio = 1000000000000000, Pedido = 9",
         "ERROR 8115: Arithmetic overflow error converting numeric to data type money."},
        {"INSERT INTO Cajas (Pedido, KG) VALUES (9, 99999999.99) SELECT KG FROM Cajas WHERE "
         "Pedido = 9",
         "99999999.99"},
    };
    for (const auto& c : stores)
        EXPECT_EQ(outcome(QString::fromUtf8(c.sql)), c.outcome) << c.sql;
    EXPECT_EQ(outcome("INSERT INTO Cajas (Pedido, KG) VALUES (?, ?)", {8, 123456789.5}), numeric);
    EXPECT_EQ(outcome("INSERT INTO Cajas (Pedido, KG) VALUES (?, ?)", {8, 100000000}), whole);
    EXPECT_EQ(outcome("SELECT COUNT(*) FROM Cajas WHERE Pedido IN (8, 9)"), "1");
    EXPECT_EQ(outcome("SELECT MAX(KG) FROM Cajas WHERE Pedido < 8"), "3");

    expectCases({
        {"SELECT CONVERT(decimal(5,2), 1234.5)",
         "ERROR 8115: Arithmetic overflow error converting numeric to data type numeric."},
        {"SELECT CAST('1234.5' AS decimal(5,2))",
         "ERROR 8115: Arithmetic overflow error converting varchar to data type numeric."},
        {"SELECT CONVERT(decimal(5,2), 999.994), CAST(-999.99 AS numeric(5,2))", "999.99|-999.99"},
        {"SELECT CONVERT(varchar(2), 123), CONVERT(char(3), 12345), CONVERT(varchar(3), 123)",
         "*|*  |123"},
        {"SELECT CONVERT(nvarchar(2), 123)",
         "ERROR 8115: Arithmetic overflow error converting int to data type nvarchar."},
        {"SELECT CONVERT(varchar(3), KG) FROM Cajas WHERE Id = 100",
         "ERROR 8115: Arithmetic overflow error converting numeric to data type varchar."},
        {"SELECT CONVERT(varchar(3), 1.55)",
         "ERROR 8115: Arithmetic overflow error converting numeric to data type varchar."},
        {"SELECT CONVERT(varchar(4), KG), CONVERT(varchar(4), 'abcdef') FROM Cajas WHERE Id = 100",
         "2.50|abcd"},
    });
}

// A datetime plus or minus a number moves it by that many days (a fraction of a day too) and is
// still a datetime; a datetime less another is the time between, counted from 1900-01-01.
TEST_P(ServerTyping, ADateMovedByDaysIsADate)
{
    expectCases({
        {"SELECT Fecha - 1, Fecha + 1, Fecha - 0.5, 2 + Fecha FROM Cajas WHERE Id = 100",
         "2024-01-04 10:00:00|2024-01-06 10:00:00|2024-01-04 22:00:00|2024-01-07 10:00:00"},
        {"SELECT CONVERT(varchar(10), Fecha - 1, 103), DATEDIFF(day, Fecha - 7, Fecha) FROM Cajas "
         "WHERE Id = 100",
         "04/01/2024|7"},
        {"SELECT COUNT(*) FROM Cajas WHERE Fecha - 1 < '06/01/2024'", "2"},
        {"SELECT MAX(Fecha) - MIN(Fecha) FROM Cajas", "1900-01-04 00:00:00"},
        {"SELECT Fecha - 'x' FROM Cajas WHERE Id = 100",
         "ERROR 241: Conversion failed when converting date and/or time from character string."},
    });
}

// A datetime keeps three-hundredths of a second, its milliseconds rounded to .000, .003 or .007
// (.999 is the next second) wherever a value becomes one; a smalldatetime keeps the minute, 29.999
// seconds rounding up.
TEST_P(ServerTyping, DatetimesAreRoundedAsTheServerRoundsThem)
{
    expectCases({
        {"SELECT CAST('2024-03-01 10:00:00.001' AS datetime), CAST('2024-03-01 10:00:00.002' AS "
         "datetime), CAST('2024-03-01 10:00:00.005' AS datetime), CAST('2024-03-01 "
         "10:00:00.008' AS datetime), CAST('2024-03-01 23:59:59.999' AS datetime)",
         "2024-03-01 10:00:00|2024-03-01 10:00:00.003|2024-03-01 10:00:00.007|2024-03-01 "
         "10:00:00.007|2024-03-02 00:00:00"},
        {"SELECT CAST('2024-03-01 10:00:29.998' AS smalldatetime), CAST('2024-03-01 10:00:29.999' "
         "AS smalldatetime)",
         "2024-03-01 10:00:00|2024-03-01 10:01:00"},
        {"INSERT INTO Cajas (Pedido, Fecha, Corta) VALUES (5, '2024-03-01 10:00:00.001', "
         "'2024-03-01 10:00:30') SELECT Fecha, Corta FROM Cajas WHERE Id = SCOPE_IDENTITY()",
         "2024-03-01 10:00:00|2024-03-01 10:01:00"},
        {"SELECT COUNT(*) FROM Cajas WHERE Fecha = '2024-03-01 10:00:00.001'", "1"},
        {"SELECT DATEADD(ms, 2, Fecha), Fecha + CAST('1900-01-01 00:00:00.005' AS datetime) FROM "
         "Cajas WHERE Pedido = 5",
         "2024-03-01 10:00:00.003|2024-03-01 10:00:00.007"},
    });
    // A value bound apart, as the station binds a box's time.
    EXPECT_EQ(outcome("INSERT INTO Cajas (Pedido, Fecha) VALUES (?, ?) SELECT Fecha FROM Cajas "
                      "WHERE Id = SCOPE_IDENTITY()",
                      {6, QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0, 5))}),
              "2024-03-01 10:00:00.007");
}

// CASE is of the type of highest precedence among its values: the value it chooses is converted
// to it, a text that is none gives the server's conversion error, a whole number takes the
// decimal's scale, an empty text the date 1900-01-01; a value it does not choose is not converted.
TEST_P(ServerTyping, CaseTakesTheTypeOfHighestPrecedence)
{
    expectCases({
        {"SELECT CASE WHEN Id = 100 THEN 'abc' ELSE 1 END FROM Cajas WHERE Id = 100",
         "ERROR 245: Conversion failed when converting the varchar value 'abc' to data type int."},
        {"SELECT CASE WHEN Id = 100 THEN 1 ELSE 'abc' END FROM Cajas WHERE Id = 100", "1"},
        {"SELECT CASE WHEN Id = 100 THEN '7' ELSE 1 END + 1 FROM Cajas WHERE Id = 100", "8"},
        {"SELECT CASE WHEN Id = 100 THEN 'x' ELSE KG END FROM Cajas WHERE Id = 100",
         "ERROR 8114: Error converting data type varchar to numeric."},
        {"SELECT CONVERT(varchar(10), CASE WHEN Id = 100 THEN KG ELSE 0 END) FROM Cajas WHERE Id "
         "IN (100, 102) ORDER BY Id",
         "2.50;0.00"},
        {"SELECT CASE Id WHEN 100 THEN Fecha ELSE '' END FROM Cajas WHERE Id IN (100, 102) ORDER "
         "BY Id",
         "2024-01-05 10:00:00;1900-01-01 00:00:00"},
        {"SELECT CASE WHEN Id = 100 THEN 'x' ELSE Nota END FROM Cajas WHERE Id IN (100, 101) "
         "ORDER BY Id",
         "x;b"},
    });
}

// DATALENGTH is the bytes the server keeps: two a character in an n(var)char, one in a (var)char,
// a char(n) whole, and the fixed size of every other type.
TEST_P(ServerTyping, DatalengthCountsBytes)
{
    expectCases({
        {"SELECT DATALENGTH(N'ñandú'), DATALENGTH('ñandú'), DATALENGTH(NNota), DATALENGTH(Nota), "
         "DATALENGTH(Codigo) FROM Cajas WHERE Id = 100",
         "10|5|10|5|4"},
        {"SELECT DATALENGTH(Chico), DATALENGTH(Pedido), DATALENGTH(KG), DATALENGTH(Precio), "
         "DATALENGTH(Fecha), DATALENGTH(Id) FROM Cajas WHERE Id = 100",
         "2|4|9|8|8|4"},
        {"SELECT DATALENGTH(CONVERT(nvarchar(10), Nota)), DATALENGTH(NNota) FROM Cajas WHERE Id = "
         "101",
         "2|NULL"},
    });
}

// TOP n WITH TIES gives the first n rows and every row tied with the last of them, its ORDER BY
// keys named by column, alias or position; without ORDER BY it is the server's error 1062.
TEST_P(ServerTyping, TopWithTiesKeepsTheRowsTiedWithTheLast)
{
    expectCases({
        {"SELECT TOP 1 WITH TIES Id FROM Cajas ORDER BY KG", "103"},
        {"SELECT t.Id FROM (SELECT TOP 2 WITH TIES Id, KG FROM Cajas ORDER BY KG) t ORDER BY t.Id",
         "100;101;103"},
        {"SELECT TOP 2 WITH TIES KG AS Kilos, Id FROM Cajas ORDER BY Kilos DESC, Id",
         "3|102;2.5|100"},
        {"SELECT COUNT(*) FROM (SELECT TOP (2) WITH TIES Pedido, KG FROM Cajas ORDER BY 2 DESC) t",
         "3"},
        {"SELECT TOP 1 WITH TIES Pedido, COUNT(*) FROM Cajas GROUP BY Pedido ORDER BY COUNT(*)",
         "1|2;2|2"},
        {"SELECT TOP 1 WITH TIES Id FROM Cajas",
         "ERROR 1062: The TOP N WITH TIES clause is not allowed without a corresponding ORDER BY "
         "clause."},
        {"SELECT DISTINCT TOP 1 WITH TIES KG FROM Cajas ORDER BY KG",
         "ERROR 102: Incorrect syntax: TOP … WITH TIES is supported without PERCENT and DISTINCT "
         "only"},
    });
}

// UPPER and LOWER change every letter of the Latin alphabet, accented ones included; ß, which has
// no single capital, and µ stay.
TEST_P(ServerTyping, UpperAndLowerChangeEveryLatinLetter)
{
    expectCases({
        {"SELECT UPPER('abcxyz àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ'), LOWER('ABCXYZ "
         "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ')",
         "ABCXYZ ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ|abcxyz àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ"},
        {"SELECT UPPER(Nota), LOWER(UPPER(NNota)), UPPER('straße µ 1') FROM Cajas WHERE Id = 100",
         "ÑANDÚ|ñandú|STRAßE µ 1"},
        {"SELECT COUNT(*) FROM Cajas WHERE UPPER(Nota) = 'ÑANDÚ' COLLATE Latin1_General_BIN", "1"},
    });
}

// Result columns as the server types them: arithmetic of decimals and money with the server's
// precision and scale (never a float), a datetime moved by days a datetime, the identity
// functions numeric(38,0), CASE by precedence. On the wire they travel so typed (money as
// decimal(19,4)); the recordset's fields follow on both engines.
TEST_P(ServerTyping, ResultColumnsAreTypedAsTheServerTypesThem)
{
    const struct {
        const char* expression;
        const char* onTheWire;
        long field; // the recordset's field type on the embedded engine
    } cases[] = {
        {"KG * 2", "decimal(12,2)", ado::adNumeric},
        {"KG / 2", "decimal(14,6)", ado::adNumeric},
        {"KG + Pedido", "decimal(13,2)", ado::adNumeric},
        {"Precio * 2", "decimal(19,4)", ado::adCurrency},
        {"Fecha + 1", "datetime", ado::adDBTimeStamp},
        {"Fecha - 1", "datetime", ado::adDBTimeStamp},
        {"SCOPE_IDENTITY()", "decimal(38,0)", ado::adNumeric},
        {"@@IDENTITY", "decimal(38,0)", ado::adNumeric},
        {"Pedido * 2", "int", ado::adInteger},
        {"CASE WHEN Id = 100 THEN KG ELSE 0 END", "decimal(12,2)", ado::adNumeric},
    };
    for (const auto& c : cases) {
        const QString sql =
            QStringLiteral("SELECT %1 AS Valor FROM Cajas WHERE Id = 100").arg(c.expression);
        SCOPED_TRACE(sql.toStdString());
        if (GetParam() == Path::StandIn) {
            const ado::QueryResult r = cn.Execute(sql);
            ASSERT_EQ(r.columns.size(), 1);
            EXPECT_EQ(r.columns[0].declaredType.toStdString(), std::string(c.onTheWire));
        }
        ado::Recordset rs;
        rs.Open(sql, &cn);
        const long expected =
            GetParam() == Path::StandIn && c.field == ado::adCurrency ? ado::adNumeric : c.field;
        EXPECT_EQ(rs.Fields("Valor").Type(), expected);
    }
    expectCases({
        {"SELECT KG * 2, KG / 2, Precio * 2 FROM Cajas WHERE Id = 100", "5|1.25|6"},
        {"SELECT CONVERT(varchar(20), KG * 2), CONVERT(varchar(20), KG / 2) FROM Cajas WHERE Id = "
         "100",
         "5.00|1.250000"},
    });
}

// A duplicate key is worded as the server words it: the constraint or unique index by its name
// (the name SQL Server makes up for an unnamed key), the table, and the duplicate key's value,
// whether the key came written in the statement or bound apart.
TEST_P(ServerTyping, ADuplicateKeyNamesItsConstraintAndItsValue)
{
    expectCases({
        {"INSERT INTO Claves (Codigo, Texto) VALUES ('B', 'otro')",
         "ERROR 2627: Violation of PRIMARY KEY constraint 'PK_Claves'. Cannot insert duplicate "
         "key in object 'dbo.Claves'. The duplicate key value is (B)."},
        {"UPDATE Claves SET Texto = 'uno' WHERE Codigo = 'B'",
         "ERROR 2627: Violation of UNIQUE KEY constraint 'UQ_Claves_Texto'. Cannot insert "
         "duplicate key in object 'dbo.Claves'. The duplicate key value is (uno)."},
        {"INSERT INTO Marcas (Marca) VALUES ('X')",
         "ERROR 2601: Cannot insert duplicate key row in object 'dbo.Marcas' with unique index "
         "'IX_Marcas_Marca'. The duplicate key value is (X)."},
        {"INSERT INTO Claves (Codigo) SELECT 'C' UNION ALL SELECT 'A'",
         "ERROR 2627: Violation of PRIMARY KEY constraint 'PK_Claves'. Cannot insert duplicate "
         "key in object 'dbo.Claves'. The duplicate key value is (A)."},
        {"SELECT Codigo FROM Claves ORDER BY Codigo", "A;B"},
    });
    EXPECT_EQ(outcome("INSERT INTO Claves (Codigo, Texto) VALUES (?, ?)",
                      {QStringLiteral("A"), QStringLiteral("nuevo")}),
              "ERROR 2627: Violation of PRIMARY KEY constraint 'PK_Claves'. Cannot insert "
              "duplicate key in object 'dbo.Claves'. The duplicate key value is (A).");
    const QString unnamed =
        QString::fromStdString(outcome("INSERT INTO Dobles (A, B) VALUES (1, 'X')"));
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^ERROR 2627: Violation of PRIMARY KEY constraint "
                                   "'PK__Dobles__[0-9A-F]{16}'\\. Cannot insert duplicate key "
                                   "in object 'dbo\\.Dobles'\\. The duplicate key value is "
                                   "\\(1, X\\)\\.$"))
                    .match(unnamed)
                    .hasMatch())
        << unnamed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, ServerTyping, ::testing::Values(Path::Embedded, Path::StandIn),
                         [](const auto& c) {
                             return c.param == Path::Embedded ? std::string("Embedded")
                                                              : std::string("StandIn");
                         });
