// A statement's rows stepped from the embedded engine as they are read: the same fields, types,
// sizes, values and NULLs as the read-only recordset on the same statement, a failure part-way
// reported as the recordset reports it, and the statements left to the recordset.
#include "platform/ado/row_stream.h"
#include "platform/lang/lang.h"
#include "support/support.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ado;

namespace
{

const char* const kSchema[] = {
    "CREATE TABLE lotes (id int NOT NULL PRIMARY KEY, codigo varchar(8), kilos decimal(12,2), "
    "cajas smallint, alta datetime, dia date, precio money, factor float, activo bit, "
    "nota varchar(300))",
    "INSERT INTO lotes VALUES (1, '0012', 10.5, 3, '2024-03-01 08:30:00', '2024-03-01', 7.25, "
    "0.5, 1, 'uno')",
    "INSERT INTO lotes VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
    "INSERT INTO lotes VALUES (3, '', 0, -1, '2024-03-02', '2024-03-02', 0, -2.5, 0, '')",
    "CREATE TABLE piezas (lote int, peso decimal(8,3), texto varchar(10))",
    "INSERT INTO piezas VALUES (1, 1.5, '1'), (1, 2.25, '2'), (3, 4, 'x')",
};

class RowStreamTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QFile::remove(QDir(testsupport::programFolder()).filePath("planta.db"));
        cn.setCreateDatabase(true);
        cn.Open(text("sqlite"));
        for (const char* sql : kSchema)
            cn.Execute(sql);
    }

    static QString text(const char* server)
    {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1:%2;Database=planta;UId=sa;Pwd=x;")
            .arg(server, testsupport::programFolder());
    }

    Connection cn;
};

TEST_F(RowStreamTest, ReadsWhatTheRecordsetReads)
{
    const char* const statements[] = {
        "SELECT * FROM lotes ORDER BY id",
        "SELECT nota, id, alta FROM lotes with(nolock) WHERE id <> 1 ORDER BY id DESC",
        "SELECT l.codigo, p.peso, p.texto FROM lotes l INNER JOIN piezas p ON p.lote = l.id "
        "ORDER BY p.peso",
        "SELECT TOP 2 codigo, MAX(kilos) AS kilos, COUNT(*) AS n FROM lotes GROUP BY codigo "
        "ORDER BY codigo",
        "SELECT ISNULL(codigo, 'sin') AS codigo, CONVERT(datetime, dia) AS dia FROM lotes",
        "SELECT id FROM lotes WHERE id > 10",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        Recordset rs;
        rs.Open(sql, &cn);
        const std::unique_ptr<RowStream> stream = RowStream::open(cn, sql);
        ASSERT_TRUE(stream);
        ASSERT_EQ(stream->fields().size(), rs.Fields().Count());
        for (int f = 0; f < rs.Fields().Count(); ++f) {
            EXPECT_EQ(stream->fields()[f].name, rs.Fields(f).Name());
            EXPECT_EQ(stream->fields()[f].type.type, rs.Fields(f).Type());
            EXPECT_EQ(stream->fields()[f].type.definedSize, rs.Fields(f).DefinedSize());
        }
        EXPECT_EQ(stream->count(), rs.RecordCount());
        long rows = 0;
        for (; !rs.EOF_(); rs.MoveNext(), stream->moveNext(), ++rows) {
            ASSERT_FALSE(stream->eof());
            EXPECT_EQ(stream->position(), rs.AbsolutePosition());
            for (int f = 0; f < rs.Fields().Count(); ++f) {
                const QVariant expected = rs.Fields(f).Value(), got = stream->value(f);
                EXPECT_EQ(got.metaType(), expected.metaType()) << f;
                EXPECT_EQ(got, expected) << f;
                EXPECT_EQ(lang::isNull(got), lang::isNull(expected)) << f;
            }
        }
        EXPECT_TRUE(stream->eof());
        EXPECT_EQ(stream->count(), rows);
    }
}

TEST_F(RowStreamTest, LeavesToTheRecordsetWhatItMustReadWhole)
{
    // A column typed by its values, a batch, batch variables, a statement that writes.
    for (const char* sql : {"SELECT id * 2 AS doble FROM lotes", "SELECT 1 AS a; SELECT 2 AS b",
                            "DECLARE @n int SET @n = 1 SELECT id FROM lotes WHERE id = @n",
                            "UPDATE lotes SET cajas = 1 WHERE id = 99"})
        EXPECT_FALSE(RowStream::open(cn, sql)) << sql;
    // Another engine than the embedded one on its own handle.
    Connection odbc;
    odbc.Open(text("sqlite-odbc"));
    EXPECT_FALSE(RowStream::open(odbc, "SELECT id FROM lotes"));
}

TEST_F(RowStreamTest, AFailurePartWayIsTheRecordsetsErrorAndEndsTheRows)
{
    // What the recordset reports for the row that cannot be read.
    Error expected;
    try {
        Recordset rs;
        rs.Open("SELECT texto FROM piezas WHERE CONVERT(int, texto) > 0 AND texto = 'x'", &cn);
        FAIL() << "the conversion did not fail";
    } catch (const ComError& e) {
        expected = e.error();
    }

    const std::unique_ptr<RowStream> stream =
        RowStream::open(cn, "SELECT texto FROM piezas WHERE CONVERT(int, texto) > 0");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->value(0).toString(), "1");
    stream->moveNext();
    EXPECT_EQ(stream->value(0).toString(), "2");
    try {
        stream->moveNext();
        FAIL() << "the third row was read";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Number(), expected.Number);
        EXPECT_EQ(e.error().NativeError, expected.NativeError);
        EXPECT_EQ(e.error().Description, expected.Description);
    }
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).Description, expected.Description);
    EXPECT_TRUE(stream->eof());
    EXPECT_FALSE(stream->value(0).isValid());
    // The connection goes on.
    EXPECT_EQ(cn.Execute("SELECT COUNT(*) FROM piezas").rows.value(0).value(0).toInt(), 3);
}

TEST_F(RowStreamTest, TheCountIsOfTheRowsReadWhileAnotherConnectionCommits)
{
    const std::unique_ptr<RowStream> stream =
        RowStream::open(cn, "SELECT id, codigo FROM lotes ORDER BY id");
    ASSERT_TRUE(stream);
    Connection other;
    other.Open(text("sqlite"));
    other.Execute("INSERT INTO lotes (id, codigo) VALUES (4, 'nuevo')");
    EXPECT_EQ(stream->count(), 3);
    long rows = 0;
    for (; !stream->eof(); stream->moveNext())
        ++rows;
    EXPECT_EQ(rows, 3);
    // The next statement sees the commit.
    EXPECT_EQ(RowStream::open(cn, "SELECT id FROM lotes")->count(), 4);
}

} // namespace
