// Speed and memory of the statement export to a workbook as the program runs it (the module
// exporter on gDB with the program's export environment), 100,000 records of 10 fields of every
// kind (integers, amounts, codes, names, dates, dates with times, floating point, money, texts
// with NULLs) from a table of the embedded database, against the floor in the same run: the same
// rows read by a statement prepared once on plain SQLite and written with libxlsxwriter directly
// (the same cells with the same formats and shading, titles, header and totals, constant-memory
// mode). After one unmeasured run of each, the two alternate, 7 runs each, each going first in
// every other run; each run prints both wall and processor times and their ratios, and the peak
// of the process's resident memory during each (and its growth over the memory in use when the
// run began); then the medians, the median of the run-by-run ratios with their range, in wall
// and processor time, the machine's load before and after, and the larger peaks. Then the
// memory of one export in a fresh process, 5 processes each, each going first in every other
// round: each process starts alike (the application, gDB open on the same database) and does
// one export, the program's or the floor's; it prints its peak resident memory and the peak's
// growth over its memory before the export; the medians and the ratio of the peaks with its
// range are printed with the machine's load. Then the same with a window shown and painted
// first in both processes, as the program exports from one.
// Run by hand: build/bench/xlsx_export_bench (about a minute).
#include "bench_planta.h"
#include "grids/export/program_export.h"
#include "platform/folders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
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
constexpr int kSamples = 7;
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

// The floor: plain SQLite into libxlsxwriter, laid out as the export lays this statement out:
// the title and the date, the header without ID, one cell per field with the export's format
// (amounts "#,##0.00" unless zero, texts "@", dates and dates with times), odd rows shaded, a
// Null text as an empty cell with its format, and the totals of IMPORTE and TIPO.
int exportarDirecto(const QString& file, const QString& target)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, kSql, -1, &rows, nullptr);
    const QByteArray temp = QFileInfo(target).absolutePath().toUtf8();
    lxw_workbook_options options = {LXW_TRUE, const_cast<char*>(temp.constData()), LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(target.toUtf8().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Hoja1");
    workbook_add_worksheet(book, "Hoja2");

    enum Kind { General, Amount, Text, Date, DateTime, Kinds };
    const char* const numberFormats[Kinds] = {nullptr, "#,##0.00", "@", "dd/mm/yyyy",
                                              "dd/mm/yyyy hh:mm:ss"};
    lxw_format* formats[Kinds][2] = {}; // [kind][shaded]
    for (int k = 0; k < Kinds; ++k) {
        for (int shaded = 0; shaded < 2; ++shaded) {
            lxw_format* f = workbook_add_format(book);
            if (numberFormats[k])
                format_set_num_format(f, numberFormats[k]);
            if (shaded) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, 0xC0C0C0);
            }
            formats[k][shaded] = f;
        }
    }
    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 16);
    format_set_font_color(title, 0xFF0000);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_font_color(header, 0xFFFFFF);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_bg_color(header, 0x0000FF);
    format_set_border(header, LXW_BORDER_THIN);
    lxw_format* total = workbook_add_format(book);
    format_set_bold(total);

    // Fields 1 to 9 of the statement (ID left out) into columns A to I.
    const Kind kinds[] = {Amount, Text, Text, Date, DateTime, General, General, Amount, Text};
    constexpr int kFields = 9;
    for (int c = 0; c < kFields; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 12, nullptr);
    worksheet_write_string(sheet, 0, 1, "Prueba", title);
    worksheet_write_string(
        sheet, 0, kFields - 1,
        QDate::currentDate().toString(QStringLiteral("dd/MM")).toUtf8().constData(), title);
    for (int c = 0; c < kFields; ++c)
        worksheet_write_string(sheet, 1, lxw_col_t(c), sqlite3_column_name(rows, c + 1), header);

    double sumImporte = 0, sumTipo = 0;
    lxw_row_t r = 2;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const int shaded = r % 2 == 0 ? 1 : 0; // worksheet rows from 1: odd ones
        for (int c = 0; c < kFields; ++c) {
            const int field = c + 1;
            const lxw_col_t col = lxw_col_t(c);
            const Kind kind = kinds[c];
            if (sqlite3_column_type(rows, field) == SQLITE_NULL) {
                worksheet_write_blank(sheet, r, col, formats[kind][shaded]);
                continue;
            }
            if (kind == Text) {
                worksheet_write_string(
                    sheet, r, col, reinterpret_cast<const char*>(sqlite3_column_text(rows, field)),
                    formats[Text][shaded]);
            } else if (kind == Date || kind == DateTime) {
                lxw_datetime d =
                    fecha(sqlite3_column_text(rows, field), sqlite3_column_bytes(rows, field));
                worksheet_write_datetime(sheet, r, col, &d, formats[kind][shaded]);
            } else {
                const double v = sqlite3_column_double(rows, field);
                if (c == 0)
                    sumImporte += v;
                if (c == 6)
                    sumTipo += v;
                worksheet_write_number(sheet, r, col, v, formats[v == 0 ? General : kind][shaded]);
            }
        }
        ++r;
    }
    const QByteArray last = QByteArray::number(r);
    worksheet_write_formula_num(sheet, r, 0, ("=SUM(A3:A" + last + ")").constData(), total,
                                sumImporte);
    worksheet_write_formula_num(sheet, r, 6, ("=SUM(G3:G" + last + ")").constData(), total,
                                sumTipo);
    workbook_close(book);
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return int(r - 2);
}

// Sets `*pintada` once the widget it watches has been painted.
class PrimeraPintura : public QObject
{
  public:
    PrimeraPintura(bool* pintada, QObject* padre) : QObject(padre), pintada_(pintada) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [p = pintada_] { *p = true; });
        return false;
    }

  private:
    bool* pintada_;
};

// Runs `work`, its wall and processor time; `peak` and `growth` get the peak of the resident
// memory while it ran and that peak less the memory in use before it.
banco::Tiempo measured(const std::function<void()>& work, double& peak, double& growth)
{
    banco::resetPeak();
    const double before = banco::rssMb();
    const banco::Tiempo t = banco::medir(work);
    peak = banco::peakMb();
    growth = peak - before;
    return t;
}

void BM_ExportVsLibxlsxwriter(benchmark::State& state)
{
    Setting& s = setting();
    const QString ours = s.dir.filePath(QStringLiteral("programa.xlsx"));
    const QString floor = s.dir.filePath(QStringLiteral("directo.xlsx"));
    for (auto _ : state) {
        std::vector<banco::Tiempo> programa, directo;
        double peakOurs = 0, peakFloor = 0, growthOurs = 0, growthFloor = 0;
        int records = 0, floorRecords = 0;
        const auto exportar = [&] {
            QFile::remove(ours);
            const auto result = grids::ExportarExcelPorRS(
                QString::fromUtf8(kSql), false, QStringLiteral("Prueba"), QString(), ours, nullptr,
                0, QStringLiteral("IMPORTE,TIPO"));
            if (result.status != grids::ExportResult::Status::Saved)
                state.SkipWithError(result.error.toUtf8().constData());
            records = result.records;
        };
        const auto piso = [&] {
            QFile::remove(floor);
            floorRecords = exportarDirecto(s.dir.filePath(QStringLiteral("planta.db")), floor);
        };
        const QString carga = banco::machineLoad();
        // One of each unmeasured first: the database file read into the cache, the code paged in.
        exportar();
        piso();
        for (int i = 0; i < kSamples; ++i) {
            double peak = 0, growth = 0, floorPeak = 0, floorGrowth = 0;
            // Which of the two goes first alternates, run after run.
            if (i % 2 == 0) {
                programa.push_back(measured(exportar, peak, growth));
                directo.push_back(measured(piso, floorPeak, floorGrowth));
            } else {
                directo.push_back(measured(piso, floorPeak, floorGrowth));
                programa.push_back(measured(exportar, peak, growth));
            }
            peakOurs = std::max(peakOurs, peak);
            peakFloor = std::max(peakFloor, floorPeak);
            growthOurs = std::max(growthOurs, growth);
            growthFloor = std::max(growthFloor, floorGrowth);
            const banco::Tiempo& a = programa.back();
            const banco::Tiempo& b = directo.back();
            std::printf("run %d: export %.0f ms (processor %.0f ms), libxlsxwriter directly %.0f "
                        "ms (processor %.0f ms): %.2fx, processor %.2fx; peak memory %.1f MB "
                        "(+%.1f), floor's %.1f MB (+%.1f): %.2fx\n",
                        i + 1, a.ms, a.cpuMs, b.ms, b.cpuMs, a.ms / b.ms, a.cpuMs / b.cpuMs, peak,
                        growth, floorPeak, floorGrowth, peak / floorPeak);
        }
        const auto pared = banco::ratioRange(programa, directo, false);
        const auto cpu = banco::ratioRange(programa, directo, true);
        std::printf("export of %d records x 10 fields, medians of %d interleaved runs: %.0f ms "
                    "(processor %.0f ms); libxlsxwriter directly (%d records): %.0f ms "
                    "(processor %.0f ms); wall %.2fx (%.2f-%.2f), processor %.2fx (%.2f-%.2f); "
                    "load %s before, %s after\n",
                    records, kSamples, banco::medianOf(programa, false),
                    banco::medianOf(programa, true), floorRecords, banco::medianOf(directo, false),
                    banco::medianOf(directo, true), banco::medianRatio(programa, directo, false),
                    pared.first, pared.second, banco::medianRatio(programa, directo, true),
                    cpu.first, cpu.second, qPrintable(carga), qPrintable(banco::machineLoad()));
        std::printf("peak memory: %.1f MB (+%.1f over the run's start), floor's %.1f MB (+%.1f): "
                    "%.2fx\n",
                    peakOurs, growthOurs, peakFloor, growthFloor, peakOurs / peakFloor);
        // What of the export's growth is the statement's rows as the data layer holds them: the
        // same statement opened on gDB and read to its end, nothing written.
        double rowsPeak = 0, rowsGrowth = 0;
        int read = 0;
        measured(
            [&] {
                const auto rows = grids::programQuerySource()->open(QString::fromUtf8(kSql));
                for (; rows && !rows->eof(); rows->moveNext())
                    ++read;
            },
            rowsPeak, rowsGrowth);
        std::printf("the statement's %d rows opened and read alone: peak %.1f MB (+%.1f)\n", read,
                    rowsPeak, rowsGrowth);
        state.SetIterationTime(banco::medianOf(programa, false) / 1000.0);
    }
}
BENCHMARK(BM_ExportVsLibxlsxwriter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One export in this fresh process (`cual`: "programa" or "piso") on the database of `carpeta`:
// prints the process's peak resident memory and its growth over the memory before the export.
// With `conVentana`, a main window with a label is shown and painted first, as the window the
// operator exports from is: the painting code and the fonts are then in memory before the export
// in both processes, and the export's banner does not bring them in.
int exportarSolo(const QString& cual, const QString& carpeta, bool conVentana)
{
    QMainWindow ventana;
    if (conVentana) {
        bool pintada = false;
        auto* rotulo = new QLabel(QStringLiteral("Exportar"));
        ventana.setCentralWidget(rotulo);
        ventana.show();
        rotulo->installEventFilter(new PrimeraPintura(&pintada, rotulo));
        QElapsedTimer espera;
        espera.start();
        while (!pintada && espera.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (qEnvironmentVariableIsEmpty("STATION_DB_DIR"))
        qputenv("STATION_DB_DIR", banco::fuente(QStringLiteral("db")).toLocal8Bit());
    platform::setProgramFolder(carpeta);
    if (!banco::abrirGDB(carpeta))
        return 1;
    const QString destino = QDir(carpeta).filePath(cual + QStringLiteral("-solo.xlsx"));
    QFile::remove(destino);
    const double antes = banco::rssMb();
    if (cual == QLatin1String("programa")) {
        const auto result = grids::ExportarExcelPorRS(QString::fromUtf8(kSql), false,
                                                      QStringLiteral("Prueba"), QString(), destino,
                                                      nullptr, 0, QStringLiteral("IMPORTE,TIPO"));
        if (result.status != grids::ExportResult::Status::Saved)
            return 1;
    } else {
        exportarDirecto(QDir(carpeta).filePath(QStringLiteral("planta.db")), destino);
    }
    std::printf("%.2f %.2f\n", banco::peakMb(), banco::peakMb() - antes);
    core::reiniciarInstanciasDB();
    return 0;
}

// The peak and its growth of one export in a fresh process of this program.
std::pair<double, double> enProcesoNuevo(const QString& cual, const QString& carpeta,
                                         bool conVentana)
{
    QProcess p;
    QStringList argumentos{QStringLiteral("--una-exportacion"), cual, carpeta};
    if (conVentana)
        argumentos << QStringLiteral("--con-ventana");
    p.start(QCoreApplication::applicationFilePath(), argumentos);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        banco::stop("fresh process", cual);
    const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
    return {v.value(0).toDouble(), v.value(1).toDouble()};
}

void memoriaEnProcesosNuevos(bool conVentana)
{
    Setting& s = setting();
    const QString carga = banco::machineLoad();
    std::vector<double> picos, pisos, crecimientos, crecimientosPiso;
    for (int i = 0; i < 5; ++i) {
        // Which of the two starts first alternates, round after round.
        const auto nuestro = [&] {
            const auto [pico, crece] =
                enProcesoNuevo(QStringLiteral("programa"), s.dir.path(), conVentana);
            picos.push_back(pico), crecimientos.push_back(crece);
        };
        const auto delPiso = [&] {
            const auto [piso, crecePiso] =
                enProcesoNuevo(QStringLiteral("piso"), s.dir.path(), conVentana);
            pisos.push_back(piso), crecimientosPiso.push_back(crecePiso);
        };
        if (i % 2 == 0)
            nuestro(), delPiso();
        else
            delPiso(), nuestro();
    }
    const double p = banco::median(picos), f = banco::median(pisos);
    std::printf("one export in a fresh process%s (5 each, alternating): peak %.1f MB (+%.1f over "
                "the memory before it), the floor's %.1f MB (+%.1f): %.2fx (%.2f-%.2f); load "
                "%s before, %s after\n",
                conVentana ? " after a window painted" : "", p, banco::median(crecimientos), f,
                banco::median(crecimientosPiso), p / f,
                *std::min_element(picos.begin(), picos.end()) /
                    *std::max_element(pisos.begin(), pisos.end()),
                *std::max_element(picos.begin(), picos.end()) /
                    *std::min_element(pisos.begin(), pisos.end()),
                qPrintable(carga), qPrintable(banco::machineLoad()));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if ((argc == 4 || argc == 5) && QByteArray(argv[1]) == "--una-exportacion")
        return exportarSolo(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            argc == 5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    memoriaEnProcesosNuevos(false);
    memoriaEnProcesosNuevos(true);
    return 0;
}
