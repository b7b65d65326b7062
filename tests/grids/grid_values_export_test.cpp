// The grid's cells carry their values: both faces loaded from a real embedded database under the
// plant's regional profile and an English one, each cell shown in the profile's form (one form
// per kind of column, totals included), and the workbook each face's "Excel" button writes read
// back with openpyxl: every cell holds the value the grid holds, as a number, a date or a text,
// with a format of its own, and no column is formatted by one of its cells.
#include "core/db_dll_fixture.h"
#include "core/utilidades/globales.h"
#include "grids/control/dm_db_grid.h"
#include "grids/export_fixtures.h"
#include "grids/planta_rows.h"

#include "platform/ado/recordset.h"
#include "platform/grid/flex_grid.h"
#include "platform/lang/lang.h"
#include "platform/spreadsheet_readback.h"

#include <QDateTime>

namespace
{

const char* const kExportSql = "SELECT ID, CODIGO, IMPORTE, FACTOR, FECHA, NOTA FROM X_VALORES";

struct Profile {
    const char* name;
    lang::Regional regional;
};

lang::Regional enUS()
{
    lang::Regional r;
    r.dateOrder = lang::DateOrder::MDY;
    r.shortDate = QStringLiteral("m/d/yyyy");
    r.decimalSeparator = QLatin1Char('.');
    r.thousandsSeparator = QLatin1Char(',');
    return r;
}

class GridValuesExport : public dbdlltest::BaseDatos, public ::testing::WithParamInterface<Profile>
{
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        lang::Regional::setForTests(GetParam().regional);
        abrirPrincipal();
        cn.Open(texto());
        cn.Execute("CREATE TABLE X_VALORES (ID int NOT NULL PRIMARY KEY, CODIGO varchar(20), "
                   "IMPORTE decimal(12,3), FACTOR float, FECHA datetime, NOTA varchar(20) NULL)");
        // Codes of digits, amounts that read otherwise in the other profile, a large and a small
        // floating-point number, dates with and without their time, texts that read as numbers
        // and dates, NULLs.
        const char* const rows[] = {
            "1, '0042', 1.234, 10000000000, '2024-03-15 00:00:00', 'uno'",
            "2, '12345678901234567890', -0.125, 0.001, '2024-03-15 10:30:00', NULL",
            "3, 'A-7', 12.5, 2.5, '2024-12-31 00:00:00', '1234,5'",
            "4, '7', 1234.567, -3, NULL, '15/03/2024'",
            "5, '', 10.25, 0, '2023-01-02 00:00:00', ''",
        };
        for (const char* r : rows)
            cn.Execute(QStringLiteral("INSERT INTO X_VALORES VALUES (%1)").arg(r));
    }
    void TearDown() override
    {
        lang::Regional::setForTests(std::nullopt);
        BaseDatos::TearDown();
    }

    static QString texto() { return plantatest::texto(); }

    // The workbook the face's "Excel" button handed to the opener, read back.
    readback::BookRead exported(grids::DmDbGrid& grid)
    {
        grid.Toolbar1_ButtonClick(QStringLiteral("Excel"));
        EXPECT_EQ(opener->opened.size(), 1);
        if (opener->opened.isEmpty())
            return {};
        const auto book = readback::readWorkbook(opener->opened.last().path);
        EXPECT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        return book;
    }

    // The statement's own values, row by row.
    QList<QVariantList> rowsOf(const QString& sql)
    {
        ado::Recordset rs;
        rs.Open(sql, &cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        QList<QVariantList> out;
        for (; !rs.EOF_(); rs.MoveNext()) {
            QVariantList row;
            for (int f = 0; f < rs.Fields().Count(); ++f)
                row.append(rs.Fields(f).Value());
            out.append(row);
        }
        return out;
    }

    // A workbook cell against the value it must hold.
    static void expectCell(const readback::CellRead& cell, const QVariant& value,
                           const std::string& where)
    {
        SCOPED_TRACE(where);
        // A cell holds no empty text: an empty text is a blank cell.
        if (lang::isNull(value) ||
            (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
            EXPECT_EQ(cell.type, "none");
        } else if (value.typeId() == QMetaType::QDateTime) {
            EXPECT_TRUE(cell.type == "datetime" || cell.type == "date") << cell.type.toStdString();
            EXPECT_EQ(QDateTime::fromString(cell.value.toString(), Qt::ISODate)
                          .toString("yyyy-MM-dd hh:mm:ss"),
                      value.toDateTime().toString("yyyy-MM-dd hh:mm:ss"));
        } else if (lang::isNumberValue(value)) {
            EXPECT_EQ(cell.type, "n");
            EXPECT_DOUBLE_EQ(cell.number(), value.toDouble());
        } else {
            EXPECT_EQ(cell.type, "s");
            EXPECT_EQ(cell.text(), value.toString());
            EXPECT_EQ(cell.format, "@") << "a text stays text";
        }
    }

    // A number written as the plant writes it ("1.234,5"), in the profile's separators.
    QString regional(const char* esAR) const
    {
        const lang::Regional& r = GetParam().regional;
        QString out;
        for (const QChar c : QString::fromUtf8(esAR))
            out += c == u'.' ? r.thousandsSeparator : c == u',' ? r.decimalSeparator : c;
        return out;
    }

    ado::Connection cn;
    exportfixtures::RecordedOpener opener;
};

const QString kColumns = QStringLiteral("ABCDEFGH");

TEST_P(GridValuesExport, TheReducedFaceShowsAndExportsEveryCellsValue)
{
    const lang::Regional& r = GetParam().regional;
    grids::DmDbGridUDB grid;
    grid.pConnString = texto();
    grid.setSql(QString::fromUtf8(kExportSql));
    grid.setPrimaryKey("ID");
    grid.setPageSize(10);
    grid.LoadDmDBGrid();
    const platform::FlexGrid& g = *grid.MSFlexGrid1;
    ASSERT_EQ(g.Rows(), 6);
    ASSERT_EQ(g.TextMatrix(0, 3), "IMPORTE");

    // One form per kind of column, in the profile's separators.
    EXPECT_EQ(g.TextMatrix(1, 3), regional("1,234")) << "amounts keep their places";
    EXPECT_EQ(g.TextMatrix(2, 3), regional("-0,125"));
    EXPECT_EQ(g.TextMatrix(3, 3), regional("12,50"));
    EXPECT_EQ(g.TextMatrix(4, 3), regional("1.234,567"));
    EXPECT_EQ(g.TextMatrix(1, 4), "10000000000") << "no exponent";
    EXPECT_EQ(g.TextMatrix(2, 4), regional("0,001"));
    EXPECT_EQ(g.TextMatrix(1, 2), "0042");
    EXPECT_EQ(g.TextMatrix(1, 5), "15/03/2024") << "the date as the host's style writes it";

    const auto book = exported(grid);
    ASSERT_EQ(book.cell("D1").text(), "IMPORTE");
    for (int c = 0; c < g.Cols(); ++c) {
        EXPECT_EQ(book.columnFormat(kColumns.mid(c, 1)), "") << "column " << c;
        for (int row = 1; row < g.Rows(); ++row) {
            const QString ref = kColumns.mid(c, 1) + QString::number(row + 1);
            const QVariant value = g.CellValue(row, c);
            const auto cell = book.cell(ref);
            expectCell(cell, value, ref.toStdString() + " " + g.TextMatrix(row, c).toStdString());
            if (c == 3 && !lang::isNull(value)) {
                EXPECT_EQ(cell.format, "#,##0.00##") << ref.toStdString();
            }
            if (c == 1 || c == 0) {
                EXPECT_EQ(cell.format, "0") << ref.toStdString();
            }
            if (c == 5 && !lang::isNull(value)) {
                EXPECT_EQ(cell.format, r.shortDate) << ref.toStdString();
            }
        }
    }
    // The texts that read as numbers or dates are texts still.
    EXPECT_EQ(book.cell("C3").text(), "12345678901234567890");
    EXPECT_EQ(book.cell("G4").text(), "1234,5");
    EXPECT_EQ(book.cell("G5").text(), "15/03/2024");
    EXPECT_DOUBLE_EQ(book.cell("D5").number(), 1234.567);
    EXPECT_DOUBLE_EQ(book.cell("E2").number(), 1e10);
}

TEST_P(GridValuesExport, TheFullFaceExportsTheStatementsValuesAndTotalsAlike)
{
    grids::DmDbGrid grid;
    grid.setSql(QString::fromUtf8(kExportSql));
    grid.setPrimaryKey("ID");
    grid.setPageSize(10);
    grid.pCamposTotalizar = QStringLiteral("IMPORTE");
    grid.LoadDmDBGrid();
    const platform::FlexGrid& g = *grid.MSFlexGrid1;
    // Totalled or not, every number of the grid in the profile's form.
    EXPECT_EQ(g.TextMatrix(4, 3).trimmed(), regional("1.234,57"));
    EXPECT_EQ(g.TextMatrix(1, 4), "10000000000");
    EXPECT_EQ(g.TextMatrix(2, 4), regional("0,001"));
    EXPECT_EQ(g.TextMatrix(4, 4), "-3");
    lang::Currency sum;
    for (int row = 1; row <= 5; ++row)
        sum += core::gFunciones().ValorMoneda(g.TextMatrix(row, 3));
    EXPECT_EQ(g.TextMatrix(6, 3).trimmed(), lang::Format(sum, QStringLiteral("#,##0.00")))
        << "the sum of the amounts as shown";

    const auto book = exported(grid);
    const QList<QVariantList> rows = rowsOf(QString::fromUtf8(kExportSql));
    ASSERT_EQ(rows.size(), 5);
    // The statement's fields but ID, from column A, each cell the statement's value.
    ASSERT_EQ(book.cell("A1").text(), "CODIGO");
    for (int f = 1; f <= 5; ++f) {
        EXPECT_EQ(book.columnFormat(kColumns.mid(f - 1, 1)), "") << "field " << f;
        for (int row = 0; row < rows.size(); ++row) {
            const QString ref = kColumns.mid(f - 1, 1) + QString::number(row + 2);
            QVariant value = rows[row][f];
            // A text holding the value 0 or nothing as an amount is written as its text.
            expectCell(book.cell(ref), value, ref.toStdString());
        }
    }
    EXPECT_EQ(book.cell("B2").format, "#,##0.00");
    EXPECT_EQ(book.cell("D2").format, "dd/mm/yyyy");
    EXPECT_EQ(book.cell("D3").format, "dd/mm/yyyy hh:mm:ss") << "each date cell its own format";
    EXPECT_EQ(book.cell("C2").format, "General");
}

INSTANTIATE_TEST_SUITE_P(Profiles, GridValuesExport,
                         ::testing::Values(Profile{"esAR", lang::Regional::esAR()},
                                           Profile{"enUS", enUS()}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
