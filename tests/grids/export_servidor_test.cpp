// The query export on the SQL Server path (gDB through FreeTDS's driver to the tests' TDS
// stand-in): the records read from the server as they are written, counted first by a
// statement of their own, each cell as the recordset's road writes it; a link lost part-way
// leaves no workbook, and a statement sent while the records are read finds the link free.
#include "core/db_dll_fixture.h"
#include "grids/control/grid_database.h"
#include "grids/export/program_export.h"
#include "grids/export_fixtures.h"
#include "platform/spreadsheet_readback.h"
#include "support/servidor_sql.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace grids;
using Status = ExportResult::Status;

namespace
{

constexpr int kCajas = 3000;
const QString kCajasSql =
    QStringLiteral("SELECT ID, CODIGO, ARTICULO, KILOS, CAJAS, FECHA, PRECIO FROM X_CAJAS ORDER "
                   "BY ID");

// The statements of gDB opened only as recordsets: every record read at the open.
class RecordsetsOnly : public QuerySource
{
  public:
    std::unique_ptr<RowSource> open(const QString& sql) override { return db_->open(sql); }

  private:
    std::shared_ptr<GridDatabase> db_ = programDatabase();
};

class ServerExport : public dbdlltest::BaseDatos
{
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        // The records written on the embedded database, which the stand-in then serves.
        ado::Connection& cn = abrirPrincipal().gCnn;
        cn.Execute("CREATE TABLE X_CAJAS (ID int NOT NULL PRIMARY KEY, CODIGO varchar(8), "
                   "ARTICULO varchar(20), KILOS decimal(12,2), CAJAS int, FECHA datetime, "
                   "PRECIO money)");
        // Codes with leading zeros, NULLs here and there, dates at midnight and with a time.
        cn.BeginTrans();
        for (int first = 1; first <= kCajas; first += 500) {
            QStringList values;
            for (int i = first; i < first + 500; ++i) {
                const QString fecha =
                    i % 13 == 0 ? QStringLiteral("NULL")
                                : QStringLiteral("'2024-03-%1 %2'")
                                      .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                      .arg(i % 2 ? QStringLiteral("08:30:00") : "00:00:00");
                values << QStringLiteral("(%1, '%2', %3, %4, %5, %6, %7.5)")
                              .arg(i)
                              .arg(i, 5, 10, QLatin1Char('0'))
                              .arg(i % 7 == 0 ? QStringLiteral("NULL")
                                              : QStringLiteral("'Art %1'").arg(i))
                              .arg(i % 11 == 0 ? QStringLiteral("NULL")
                                               : QStringLiteral("%1.25").arg(i))
                              .arg(i * 2)
                              .arg(fecha)
                              .arg(i % 100);
            }
            cn.Execute("INSERT INTO X_CAJAS VALUES " + values.join(u','));
        }
        cn.CommitTrans();
        standin = testsupport::reabrirEnStandIn(QStringLiteral("planta"));
        ASSERT_TRUE(standin);
        standin->clear();
    }
    void TearDown() override
    {
        core::reiniciarInstanciasDB(); // gDB's connection closes before the stand-in stops
        standin.reset();
        BaseDatos::TearDown();
    }

    static QStringList temporaryFiles(const QString& target)
    {
        return QFileInfo(target).absoluteDir().entryList(
            {"." + QFileInfo(target).fileName() + ".*"}, QDir::Files | QDir::Hidden);
    }

    std::unique_ptr<testsupport::TdsStandIn> standin;
    exportfixtures::RecordedOpener opener;
};

} // namespace

TEST_F(ServerExport, TheRecordsAreWrittenAsTheRecordsetsRoadWritesThem)
{
    const QString streamed = testsupport::inProgramFolder("leidas.xlsx");
    const ExportResult result =
        ExportarExcelPorRS(kCajasSql, false, "", "", streamed, nullptr, 0, "KILOS,CAJAS");
    ASSERT_EQ(result.status, Status::Saved) << result.error.toStdString();
    EXPECT_EQ(result.records, kCajas);
    // Counted first, then read forward: the server's one link never serves two at once.
    EXPECT_EQ(standin->batches(),
              QStringList({"SELECT COUNT(*) FROM (SELECT ID, CODIGO, ARTICULO, KILOS, CAJAS, "
                           "FECHA, PRECIO FROM X_CAJAS \n) t",
                           kCajasSql}));

    standin->clear();
    RecordsetsOnly recordsets;
    const QString whole = testsupport::inProgramFolder("enteras.xlsx");
    const ExportResult read =
        grids::ExportarExcelPorRS(recordsets, kCajasSql, false, "", "", whole, nullptr, 0,
                                  "KILOS,CAJAS", programExportEnvironment());
    ASSERT_EQ(read.status, Status::Saved) << read.error.toStdString();
    EXPECT_EQ(standin->batches(), QStringList({kCajasSql}));

    const auto book = readback::readWorkbook(streamed);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    const auto expected = readback::readWorkbook(whole);
    ASSERT_TRUE(expected.error.isEmpty()) << expected.error.toStdString();
    EXPECT_EQ(book.cellCount(), expected.cellCount());
    const QJsonObject cells = book.cells.value("Hoja1").toObject();
    const QJsonObject expectedCells = expected.cells.value("Hoja1").toObject();
    for (auto it = expectedCells.begin(); it != expectedCells.end(); ++it)
        ASSERT_EQ(cells.value(it.key()), it.value()) << it.key().toStdString();

    // Under the header: a code keeps its zeros, numbers are numbers, dates dates, a time of day
    // its time, NULL an empty cell; the sums after the last record.
    EXPECT_EQ(book.cell("A1").text(), "CODIGO");
    EXPECT_EQ(book.cell("A2").type, "s");
    EXPECT_EQ(book.cell("A2").text(), "00001");
    EXPECT_EQ(book.cell("B2").text(), "Art 1");
    EXPECT_DOUBLE_EQ(book.cell("C2").number(), 1.25);
    EXPECT_EQ(book.cell("C2").format, "#,##0.00");
    EXPECT_DOUBLE_EQ(book.cell("D2").number(), 2);
    EXPECT_EQ(book.cell("E2").type, "datetime");
    EXPECT_TRUE(book.cell("E2").text().startsWith("2024-03-02T08:30:00"))
        << book.cell("E2").text().toStdString();
    EXPECT_TRUE(book.cell("E3").type == "datetime" || book.cell("E3").type == "date");
    EXPECT_TRUE(book.cell("E3").text().startsWith("2024-03-03"))
        << book.cell("E3").text().toStdString();
    EXPECT_DOUBLE_EQ(book.cell("F2").number(), 1.5);
    EXPECT_EQ(book.cell("B8").type, "none");  // record 7: no article
    EXPECT_EQ(book.cell("C12").type, "none"); // record 11: no kilos
    EXPECT_EQ(book.cell("E14").type, "none"); // record 13: no date
    EXPECT_EQ(book.cell(QStringLiteral("A%1").arg(kCajas + 1)).text(), "03000");
    EXPECT_EQ(book.cell(QStringLiteral("C%1").arg(kCajas + 2)).text(),
              QStringLiteral("=SUM(C2:C%1)").arg(kCajas + 1));
    EXPECT_EQ(book.cell(QStringLiteral("D%1").arg(kCajas + 2)).text(),
              QStringLiteral("=SUM(D2:D%1)").arg(kCajas + 1));
    QFile::remove(streamed);
    QFile::remove(whole);
}

// The server lost after its first thousand records: those were written already (a recordset
// would have read all or none), the lost link is shown once, and no workbook is left.
TEST_F(ServerExport, ALinkLostPartWayLeavesNoWorkbook)
{
    const QString target = testsupport::inProgramFolder("cajas.xlsx");
    testsupport::writeBytes(target, "anterior");
    standin->cutNextReply(kCajasSql, 1000);
    testsupport::dialogs().answer(ui::vbOK, "Ha ocurrido el Siguiente Error");
    const qsizetype shown = testsupport::dialogs().shown().size();
    const ExportResult result =
        ExportarExcelPorRS(kCajasSql, false, "Cajas", "", target, nullptr, 0, "KILOS");
    EXPECT_EQ(result.status, Status::ReadFailed);
    EXPECT_EQ(result.records, 1000);
    EXPECT_TRUE(result.path.isEmpty());
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    ASSERT_EQ(testsupport::dialogs().shown().size(), shown + 1);
    EXPECT_TRUE(testsupport::dialogs().shown().last().prompt.contains("Se perdió la conexión"))
        << testsupport::dialogs().shown().last().prompt.toStdString();
    EXPECT_EQ(testsupport::readBytes(target), "anterior");
    EXPECT_TRUE(temporaryFiles(target).isEmpty());
    EXPECT_TRUE(opener->opened.isEmpty());

    // The next statement on gDB meets the lost link, opens it again and tells it (the data
    // layer's box, answered with Retry); the export then finds the server.
    testsupport::dialogs().answer(ui::vbRetry, "Se perdió la conexión");
    const ExportResult again =
        ExportarExcelPorRS(kCajasSql, false, "Cajas", "", target, nullptr, 0, "KILOS");
    ASSERT_EQ(again.status, Status::Saved) << again.error.toStdString();
    EXPECT_EQ(again.records, kCajas);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    QFile::remove(target);
}

// An event handled while the records are written (the exports let window events run as they
// go) reads the database through gDB: it gets its answer, and the export every record.
TEST_F(ServerExport, AStatementSentWhileTheRecordsAreReadFindsTheLinkFree)
{
    int read = -1;
    QTimer::singleShot(0, [&] {
        ado::Recordset rs;
        core::gDB().AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM X_CAJAS"), rs);
        read = rs.State() == ado::adStateOpen ? rs.Fields(0).Value().toInt() : 0;
    });
    const QString target = testsupport::inProgramFolder("cajas.xlsx");
    const ExportResult result =
        ExportarExcelPorRS(kCajasSql, false, "", "", target, nullptr, 0, "");
    ASSERT_EQ(result.status, Status::Saved) << result.error.toStdString();
    EXPECT_EQ(read, kCajas);
    EXPECT_EQ(result.records, kCajas);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
    const auto book = readback::readWorkbook(target);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.cell(QStringLiteral("A%1").arg(kCajas + 1)).text(), "03000");
    QFile::remove(target);
}
