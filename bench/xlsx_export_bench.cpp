// Speed of the statement export to a workbook as the program runs it (the module exporter on
// gDB with the program's export environment), 100,000 records of 10 fields of every kind
// (integers, amounts, codes, names, dates, dates with times, floating point, money, texts with
// NULLs) from a table of the embedded database, against the floor in the same run: the same
// rows read by a statement prepared once on plain SQLite and written with libxlsxwriter
// directly (the same cell kinds and formats, constant-memory mode). Prints both and the ratio.
// Run by hand: build/bench/xlsx_export_bench (about half a minute).
#include "bench_planta.h"
#include "grids/export/program_export.h"
#include "platform/folders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>
#include <xlsxwriter.h>

namespace
{

constexpr int kRows = 100'000;
constexpr int kSamples = 3;
const char* const kSql = "SELECT ID, IMPORTE, CODIGO, NOMBRE, FECHA, FECHAHORA, FACTOR, TIPO, "
                         "PRECIO, NOTA FROM V_EXPORTA ORDER BY ID";

void crearBase(const QTemporaryDir& dir)
{
    ado::Connection cn;
    banco::abrirNuevaConUsuario(cn, dir);
    cn.Execute("CREATE TABLE V_EXPORTA (ID int NOT NULL PRIMARY KEY, IMPORTE decimal(12,2), "
               "CODIGO varchar(10), NOMBRE varchar(50), FECHA datetime, FECHAHORA datetime, "
               "FACTOR float, TIPO int, PRECIO money, NOTA varchar(20) NULL)");
    cn.Execute("BEGIN TRANSACTION");
    for (int from = 0; from < kRows; from += 500) {
        QStringList values;
        for (int i = from; i < from + 500; ++i) {
            const QDate day = QDate(2024, 1, 1).addDays(i % 365);
            values << QStringLiteral("(%1, %2, '%3', 'Artículo de prueba %4', '%5', '%6', %7, "
                                     "%8, %9, %10)")
                          .arg(i + 1)
                          .arg((i % 1000) * 1.25 + 0.5)
                          .arg(i, 8, 10, QLatin1Char('0'))
                          .arg(i % 500)
                          .arg(day.toString("yyyyMMdd"))
                          .arg(day.toString("yyyyMMdd") + " " +
                               QTime(8, 0).addSecs(i % 36000).toString("hh:mm:ss"))
                          .arg(i * 0.001)
                          .arg(i % 7)
                          .arg(QStringLiteral("%1.%2").arg(i % 10000).arg(i % 100, 2, 10,
                                                                          QLatin1Char('0')))
                          .arg(i % 3 ? QStringLiteral("'texto'") : QStringLiteral("NULL"));
        }
        cn.Execute("INSERT INTO V_EXPORTA VALUES " + values.join(','));
    }
    cn.Execute("COMMIT TRANSACTION");
}

struct Setting {
    QTemporaryDir dir;
    Setting() { banco::prepararPlanta(dir, crearBase); }
};

Setting& setting()
{
    static Setting s;
    return s;
}

// "yyyy-mm-dd[ hh:mm:ss]" as libxlsxwriter's date.
lxw_datetime fecha(const unsigned char* t, int n)
{
    auto num = [&](int at, int len) {
        int v = 0;
        for (int k = at; k < at + len && k < n; ++k)
            v = v * 10 + (t[k] - '0');
        return v;
    };
    return lxw_datetime{num(0, 4),  num(5, 2),  num(8, 2),
                        num(11, 2), num(14, 2), double(num(17, 2))};
}

// The floor: plain SQLite into libxlsxwriter, titles, header and rows as the export lays them.
int exportarDirecto(const QString& file, const QString& target)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, kSql, -1, &rows, nullptr);
    const QByteArray temp = QFileInfo(target).absolutePath().toUtf8();
    lxw_workbook_options options = {LXW_TRUE, const_cast<char*>(temp.constData()), LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(target.toUtf8().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    worksheet_write_string(sheet, 0, 0, "Prueba", bold);
    const int columns = sqlite3_column_count(rows);
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 2, lxw_col_t(c), sqlite3_column_name(rows, c), bold);
    lxw_row_t r = 3;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const lxw_col_t col = lxw_col_t(c);
            switch (sqlite3_column_type(rows, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                worksheet_write_number(sheet, r, col, sqlite3_column_double(rows, c),
                                       c == 1 || c == 8 ? amount : nullptr);
                break;
            default: {
                const unsigned char* t = sqlite3_column_text(rows, c);
                const int n = sqlite3_column_bytes(rows, c);
                if (c == 4 || c == 5) {
                    lxw_datetime d = fecha(t, n);
                    worksheet_write_datetime(sheet, r, col, &d, c == 4 ? date : dateTime);
                } else {
                    worksheet_write_string(sheet, r, col, reinterpret_cast<const char*>(t),
                                           nullptr);
                }
            }
            }
        }
        ++r;
    }
    workbook_close(book);
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return int(r - 3);
}

void BM_ExportVsLibxlsxwriter(benchmark::State& state)
{
    Setting& s = setting();
    const QString ours = s.dir.filePath(QStringLiteral("programa.xlsx"));
    const QString floor = s.dir.filePath(QStringLiteral("directo.xlsx"));
    for (auto _ : state) {
        std::vector<double> programa, directo;
        int records = 0, floorRecords = 0;
        for (int i = 0; i < kSamples; ++i) {
            QFile::remove(ours);
            programa.push_back(banco::msOf([&] {
                const auto result = grids::ExportarExcelPorRS(
                    QString::fromUtf8(kSql), false, QStringLiteral("Prueba"), QString(), ours,
                    nullptr, 0, QStringLiteral("IMPORTE,TIPO"));
                if (result.status != grids::ExportResult::Status::Saved)
                    state.SkipWithError(result.error.toUtf8().constData());
                records = result.records;
            }));
            QFile::remove(floor);
            directo.push_back(banco::msOf([&] {
                floorRecords = exportarDirecto(s.dir.filePath(QStringLiteral("planta.db")), floor);
            }));
        }
        const double m = banco::median(programa), f = banco::median(directo);
        std::printf("export of %d records x 10 fields: %.0f ms; libxlsxwriter directly (%d "
                    "records): %.0f ms; ratio %.2f\n",
                    records, m, floorRecords, f, m / f);
        state.SetIterationTime(m / 1000.0);
    }
}
BENCHMARK(BM_ExportVsLibxlsxwriter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
