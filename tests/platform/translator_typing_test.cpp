// The types of the embedded engine's answers, case by case against SQL Server's documented
// ones: aggregates of decimals keep their scale (SUM gives decimal(38,s), AVG of an int is an
// int), ISNULL takes its first argument's type and COALESCE the highest of its arguments', a
// number converted to text keeps its scale, identities are never given twice, SCOPE_IDENTITY()
// is the current batch's, and integers out of range are SQL Server's overflow errors.
#include "platform/ado/recordset.h"
#include "support/support.h"
#include "translator_engine.h"

#include <QDir>
#include <gtest/gtest.h>

using translatortest::Engine;
using translatortest::rowsText;

namespace
{

struct TypingCase {
    const char* tsql;
    const char* expected; // rows as "a|b;c|d"; "ERROR: native: text" for a failure
};

class TranslatorTyping : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        engine = std::make_unique<Engine>(QDir(testsupport::programFolder()).filePath("T.db"));
        run("CREATE TABLE Pesos (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY, KG decimal(10,2) "
            "NULL, N int NULL, Precio money NULL, Chico smallint NULL, Nota varchar(10) NULL)");
        run("CREATE TABLE Notas (Clave varchar(4) NOT NULL PRIMARY KEY, Texto varchar(20))");
        run("INSERT INTO Pesos (KG, N, Precio, Nota) VALUES (2.50, 4, 2.5, 'a')");
        run("INSERT INTO Pesos (KG, N, Precio, Nota) VALUES (10.50, 5, 3, 'b')");
        run("INSERT INTO Pesos (KG, N, Precio, Nota) VALUES (NULL, NULL, NULL, 'c')");
    }

    std::string run(const char* tsql) { return rowsText(engine->run(QString::fromUtf8(tsql))); }

    void expectCases(std::initializer_list<TypingCase> cases)
    {
        for (const TypingCase& c : cases)
            EXPECT_EQ(run(c.tsql), std::string(c.expected)) << c.tsql;
    }

    std::unique_ptr<Engine> engine;
};

} // namespace

TEST_F(TranslatorTyping, AggregatesIsnullAndCoalesceTakeSqlServersTypes)
{
    expectCases({
        {"SELECT CONVERT(varchar(20), SUM(KG)) FROM Pesos", "13.00"},
        {"SELECT CONVERT(varchar(20), AVG(KG)) FROM Pesos", "6.500000"},
        {"SELECT CONVERT(varchar(20), MAX(KG) + 1) FROM Pesos", "11.50"},
        {"SELECT SUM(N), AVG(N) FROM Pesos", "9|4"},
        {"SELECT AVG(N * -1) FROM Pesos", "-4"},
        {"SELECT CONVERT(varchar(20), ISNULL(KG, 0)) FROM Pesos WHERE Nota = 'c'", "0.00"},
        {"SELECT CONVERT(varchar(20), COALESCE(KG, 0)) FROM Pesos WHERE Nota = 'c'", "0.00"},
        {"SELECT CONVERT(varchar(20), COALESCE(N, 1.5)) FROM Pesos WHERE Nota = 'a'", "4.0"},
        {"SELECT CONVERT(varchar(20), SUM(Precio)) FROM Pesos", "5.50"},
    });
}

// A number meeting a text function is converted to text as SQL Server converts it: a decimal
// with its scale, money with two decimals; the existence check LTRIM(RTRIM(col)) = 'value'
// then finds the row SQL Server finds.
TEST_F(TranslatorTyping, NumbersConvertedToTextKeepTheirScale)
{
    expectCases({
        {"SELECT LTRIM(RTRIM(KG)) FROM Pesos WHERE Nota = 'a'", "2.50"},
        {"SELECT COUNT(*) FROM Pesos WHERE LTRIM(RTRIM(KG)) = '2.50'", "1"},
        {"SELECT COUNT(*) FROM Pesos WHERE LTRIM(RTRIM(KG)) = '2.5'", "0"},
        {"SELECT LTRIM(RTRIM(Precio)) FROM Pesos WHERE Nota = 'b'", "3.00"},
        {"SELECT COUNT(*) FROM Pesos WHERE LTRIM(RTRIM(Precio)) = '3.00'", "1"},
        {"SELECT CAST(KG AS varchar(10)) FROM Pesos WHERE Nota = 'b'", "10.50"},
        {"SELECT LEN(KG) FROM Pesos WHERE Nota = 'a'", "4"},
        {"SELECT COUNT(*) FROM Pesos WHERE KG = '2.5'", "1"},
    });
}

// The recordset's fields follow: a SUM of decimals is a decimal field, an AVG of ints an int.
TEST_F(TranslatorTyping, RecordsetFieldsFollowTheTypes)
{
    ado::Recordset rs;
    rs.Open("SELECT SUM(KG) AS Total, AVG(N) AS Medio, ISNULL(KG, 0) AS Kilos, COALESCE(Precio, "
            "0) AS Importe FROM Pesos WHERE Nota = 'c' OR Nota = 'a' GROUP BY KG, Precio",
            &engine->connection());
    EXPECT_EQ(rs.Fields("Total").Type(), ado::adNumeric);
    EXPECT_EQ(rs.Fields("Medio").Type(), ado::adInteger);
    EXPECT_EQ(rs.Fields("Kilos").Type(), ado::adNumeric);
    EXPECT_EQ(rs.Fields("Importe").Type(), ado::adCurrency);
}

// Integers out of their type's range are refused with SQL Server's numbers and texts.
TEST_F(TranslatorTyping, IntegersOutOfRangeAreOverflowErrors)
{
    expectCases({
        {"INSERT INTO Pesos (N) VALUES (99999999999999)",
         "ERROR: 8115: Arithmetic overflow error converting expression to data type int."},
        {"UPDATE Pesos SET N = 2147483648 WHERE Nota = 'a'",
         "ERROR: 8115: Arithmetic overflow error converting expression to data type int."},
        {"INSERT INTO Pesos (Chico) VALUES (70000)",
         "ERROR: 220: Arithmetic overflow error for data type smallint, value = 70000."},
        {"SELECT CAST(70000 AS smallint)",
         "ERROR: 220: Arithmetic overflow error for data type smallint, value = 70000."},
        {"SELECT CAST('70000' AS smallint)",
         "ERROR: 244: The conversion of the varchar value '70000' overflowed an INT2 column. Use "
         "a larger integer column."},
        {"SELECT CAST('9999999999' AS int)",
         "ERROR: 248: The conversion of the varchar value '9999999999' overflowed an int column."},
        {"SELECT N * 1000000000 FROM Pesos WHERE Nota = 'a'",
         "ERROR: 8115: Arithmetic overflow error converting expression to data type int."},
        {"SELECT CAST(2147483647 AS int), CAST(-32768 AS smallint)", "2147483647|-32768"},
        {"SELECT COUNT(*) FROM Pesos WHERE N IS NULL", "1"},
    });
}

// An identity is never given twice, even when the insert that took it was rolled back;
// SCOPE_IDENTITY() is the last identity of the current batch (NULL before one, and after an
// insert into a table without one), @@IDENTITY the connection's last.
TEST_F(TranslatorTyping, IdentitiesAsSqlServerKeepsThem)
{
    expectCases({
        {"BEGIN TRANSACTION INSERT INTO Pesos (N) VALUES (7) ROLLBACK TRANSACTION", ""},
        {"INSERT INTO Pesos (N) VALUES (8) SELECT Id FROM Pesos WHERE N = 8", "5"},
        {"SELECT SCOPE_IDENTITY()", "NULL"},
        {"SELECT @@IDENTITY", "5"},
        {"INSERT INTO Pesos (N) VALUES (9) INSERT INTO Notas (Clave) VALUES ('x') SELECT "
         "SCOPE_IDENTITY()",
         "6"},
        {"INSERT INTO Notas (Clave) VALUES ('y') SELECT SCOPE_IDENTITY()", "NULL"},
    });
}
