// The recordset's reading of its SELECT statement in SQL Server's dialect: the table it writes
// back to, where the rowid goes, and the declared type of each output column.
#include "platform/ado/recordset_source.h"

#include <gtest/gtest.h>

using namespace ado;

namespace
{

// For a statement that cannot be written back, withRowid is null and the rewriting is not tried.
struct ShapeCase {
    const char* sql;
    const char* table; // "" when not updatable
    const char* withRowid;
};

TEST(RecordsetSource, TheTableWrittenBackAndWhereTheRowidGoes)
{
    // The rowid column goes first in the list, after any TOP (n) PERCENT, and the rest of the text
    // keeps its spacing. Qualifiers and brackets are dropped from the table's name, so planta..T
    // gives T, and a comma or FROM inside quotes must not count as syntax. DISTINCT, joins,
    // grouping, subqueries and UNION leave no single table row to write to.
    const ShapeCase cases[] = {
        {"select  top 1 * from AUX_ERR  with(nolock) ", "AUX_ERR",
         "select  top 1 rowid AS k, * from AUX_ERR  with(nolock) "},
        {"SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'A' AND GRUPO = 'B'",
         "TA_CONFIGURACION",
         "SELECT rowid AS k, * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'A' AND GRUPO = "
         "'B'"},
        {"SELECT codigo, nombre FROM dbo.[V_MA_ARTICULOS] a WHERE a.codigo = 'x, FROM y'",
         "V_MA_ARTICULOS",
         "SELECT rowid AS k, codigo, nombre FROM dbo.[V_MA_ARTICULOS] a WHERE "
         "a.codigo = 'x, FROM y'"},
        {"SELECT TOP (5) PERCENT x FROM planta..T ORDER BY x", "T",
         "SELECT TOP (5) PERCENT rowid AS k, x FROM planta..T ORDER BY x"},
        {"SELECT DISTINCT codigo FROM T", "", nullptr},
        {"SELECT a.x, b.y FROM A a INNER JOIN B b ON a.id = b.id", "", nullptr},
        {"SELECT a.x FROM A a, B b", "", nullptr},
        {"SELECT codigo, count(*) FROM T GROUP BY codigo", "", nullptr},
        {"SELECT x FROM (SELECT x FROM T) d", "", nullptr},
        {"SELECT x FROM T UNION SELECT x FROM U", "", nullptr},
        {"UPDATE T SET x = 1", "", nullptr},
    };
    for (const ShapeCase& c : cases) {
        const SelectShape shape = analyseSelect(c.sql);
        EXPECT_EQ(shape.table.toStdString(), c.table) << c.sql;
        if (c.withRowid) {
            EXPECT_EQ(withRowid(c.sql, shape, "k").toStdString(), c.withRowid);
        }
    }
}

// The expected types stand one per output column, in order, with a star expanded into its table's
// columns.
struct TypesCase {
    const char* sql;
    QList<QString> types;
};

TEST(RecordsetSource, DeclaredTypesOfColumnsAndExpressions)
{
    // Answers for the database: given a table's name it lists the columns with their declared
    // types. An empty list means that the table is not known.
    const auto columns = [](const QString& table) -> QList<std::pair<QString, QString>> {
        if (table.compare("articulos", Qt::CaseInsensitive) == 0)
            return {{"id", "int"}, {"codigo", "varchar(6)"}, {"alta", "datetime"}};
        if (table.compare("lotes", Qt::CaseInsensitive) == 0)
            return {{"idlote", "bigint"}, {"kilos", "decimal(12,3)"}};
        return {};
    };
    // An empty type marks a column that cannot be resolved, such as IDUNIDAD, without spoiling its
    // neighbours. Literals take their length, so 'texto' is varchar(5), and in fecha = getdate()
    // the left side is just the column's alias.
    const TypesCase cases[] = {
        {"SELECT * FROM articulos with(nolock)", {"int", "varchar(6)", "datetime"}},
        {"SELECT *, IDUNIDAD UDBASE FROM articulos", {"int", "varchar(6)", "datetime", ""}},
        {"SELECT a.*, l.kilos FROM articulos a JOIN lotes l ON l.idlote = a.id",
         {"int", "varchar(6)", "datetime", "decimal(12,3)"}},
        {"SELECT MAX(codigo) AS m, min(a.alta), Max(id) + 1, count(*) n, COUNT_BIG(*) FROM "
         "articulos a",
         {"varchar(6)", "datetime", "int", "int", "bigint"}},
        {"SELECT getDate(), DATEADD(day, 1, alta) AS d, CONVERT(datetime, '01/02/2024', 103), "
         "CONVERT(varchar(10), alta, 103), CAST(codigo AS datetime) c, fecha = getdate() FROM "
         "articulos",
         {"datetime", "datetime", "datetime", "varchar(10)", "datetime", "datetime"}},
        {"SELECT [codigo] AS [el código], (id), 'texto' t, N'x' AS y FROM articulos",
         {"varchar(6)", "int", "varchar(5)", "nvarchar(1)"}},
        {"SELECT ISNULL(alta, getdate()), isnull(codigo, '') codigo, ISNULL(1, 2) FROM articulos",
         {"datetime", "varchar(6)", "int"}},
    };
    for (const TypesCase& c : cases) {
        const auto types = declaredTypesOf(analyseSelect(c.sql), columns);
        // Checked with ASSERT because the next line reads the optional, which must hold a value by
        // then.
        ASSERT_TRUE(types.has_value()) << c.sql;
        EXPECT_EQ(*types, c.types) << c.sql;
    }
    // An unknown table behind a star, or a statement that is not a SELECT, gives no list at all,
    // since not even the number of columns can be told.
    EXPECT_FALSE(declaredTypesOf(analyseSelect("SELECT * FROM desconocida"), columns));
    EXPECT_FALSE(declaredTypesOf(analyseSelect("DELETE FROM articulos"), columns));
}

} // namespace
