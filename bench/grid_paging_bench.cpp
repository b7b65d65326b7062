// Speed of the grid's pages over 1,000,000 boxes of the station's own table (V_MV_TROPA_EMPAQUE
// of the suite's schema: 7 columns, the date shown as text, the kilos as an amount), 100 rows a
// page, against floors on plain SQLite over the same file measured in the same run, samples
// interleaved, medians of 7 and the ratios' ranges, wall and processor time, the machine's load
// printed before and after:
// - cold page changes: before every sample another connection commits a box, so that neither
//   side finds what it read of the file still good. For the first page, the page after and the
//   page before page 5,000, a jump from page 1 to page 5,000, page 5,000 shown loaded again (a
//   refresh, a change of columns: by the bounds of the rows shown), the last page (its rows
//   counted again, as another connection wrote since) and the page before it: the grid's page
//   statement as the grid composed it for that move (opened through the data
//   layer, every field read) against a keyset page prepared once (the same columns, the date
//   formatted, WHERE ID > ? ORDER BY ID LIMIT 100), 21 pairs, each side first in turns, both
//   after the grid's change to the page before; the jump also against one OFFSET over the
//   key's index; and the whole page change in the grid (the statement, the rows shown, numbered,
//   dressed and painted) against the grid's change to page 1 and against a table view over a
//   plain model filled with the keyset page's rows as texts and painted;
// - the page shown at page 5,000 loaded again (a refresh), another connection committing before
//   every sample: the grid's whole reload against the keyset page and against the view's;
// - the page statement warm (nothing written between samples) at pages 1, 100, 500 and 5,000
//   after the page before it, and the last page after page 1 (the count of the rows still
//   good), against the keyset page;
// - the first page shown with 5 rows a page (the count, a page list of 200,000 pages, page 1)
//   against the count alone on plain SQLite, and the memory it took.
// Run by hand: build/bench/grid_paging_bench (a couple of minutes, some of it filling the table).
#include "bench_planta.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "grids/control/dm_db_grid.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/folders.h"
#include "platform/grid/flex_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace
{

constexpr int kRows = 1'000'000;
constexpr int kPageSize = 100;
constexpr int kSamples = 7;
constexpr int kStatementPairs = 3; // a page statement is cheap: more samples of it
const char* const kHost = "SELECT ID, IDPREPARACION, SECUENCIA, IDARTICULO, KG, FechaElaboracion, "
                          "Bultos FROM V_MV_TROPA_EMPAQUE";
const char* const kColumns =
    "SELECT ID, IDPREPARACION, SECUENCIA, IDARTICULO, ROUND(KG, 2), "
    "strftime('%d/%m/%Y', FechaElaboracion), Bultos FROM V_MV_TROPA_EMPAQUE ";
const char* const kBox =
    "INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, IDARTICULO, SECUENCIA, "
    "FechaElaboracion, FechaAlta, ClaveRomaneo, IDPREPARACION, Bultos, congelado, alvacio) "
    "VALUES (7, 321, 0, ?1 * 0.0137 + 10, '                     1001', ?1, ?2, ?2, 0, "
    "?1 / 500 + 1, 1, 0, 0)";

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The suite's schema, its user, and the million boxes written by plain SQLite in one
// transaction (the data layer would take minutes over them).
void crearBase(const QTemporaryDir& dir)
{
    {
        ado::Connection cn;
        banco::abrirNuevaConEsquema(cn, dir);
    }
    // The box table's trigger numbers each box with the suite's functions.
    sqlite3* db = banco::abrirEscritor(dir.filePath(QStringLiteral("planta.db")), "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* box = nullptr;
    check(sqlite3_prepare_v2(db, kBox, -1, &box, nullptr), db, "insert");
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray day =
            QDate(2025, 1, 1).addDays(i / 2000).toString("yyyy-MM-dd 00:00:00").toUtf8();
        sqlite3_bind_int(box, 1, i);
        sqlite3_bind_text(box, 2, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(box), db, "box");
        sqlite3_reset(box);
    }
    sqlite3_finalize(box);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

struct Setting {
    QTemporaryDir dir;
    Setting() { banco::prepararPlanta(dir, crearBase); }
    QString file() const { return dir.filePath(QStringLiteral("planta.db")); }
};

Setting& setting()
{
    static Setting s;
    return s;
}

// Another station: one box committed before every sample.
struct OtraEstacion {
    sqlite3* db = nullptr;
    sqlite3_stmt* box = nullptr;
    int next = kRows + 1;
    explicit OtraEstacion(const QString& file)
    {
        db = banco::abrirEscritor(file, "other station");
        check(sqlite3_prepare_v2(db, kBox, -1, &box, nullptr), db, "insert");
    }
    ~OtraEstacion()
    {
        sqlite3_finalize(box);
        sqlite3_close(db);
    }
    void commit()
    {
        sqlite3_bind_int(box, 1, next++);
        sqlite3_bind_text(box, 2, "2026-01-01 00:00:00", -1, SQLITE_STATIC);
        check(sqlite3_step(box), db, "box");
        sqlite3_reset(box);
    }
};

// The floors: a keyset page and an offset page prepared once, every value read.
struct Floor {
    sqlite3* db = nullptr;
    sqlite3_stmt* keyset = nullptr;
    sqlite3_stmt* offset = nullptr;
    sqlite3_stmt* count = nullptr;
    explicit Floor(const QString& file)
    {
        check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db,
              "open");
        const QByteArray columns(kColumns);
        check(sqlite3_prepare_v3(db, columns + "WHERE ID > ? ORDER BY ID LIMIT ?", -1,
                                 SQLITE_PREPARE_PERSISTENT, &keyset, nullptr),
              db, "keyset");
        check(sqlite3_prepare_v3(db, columns + "ORDER BY ID LIMIT ? OFFSET ?", -1,
                                 SQLITE_PREPARE_PERSISTENT, &offset, nullptr),
              db, "offset");
        check(sqlite3_prepare_v3(db, "SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE", -1,
                                 SQLITE_PREPARE_PERSISTENT, &count, nullptr),
              db, "count");
    }
    ~Floor()
    {
        sqlite3_finalize(keyset);
        sqlite3_finalize(offset);
        sqlite3_finalize(count);
        sqlite3_close(db);
    }
    static int read(sqlite3_stmt* s)
    {
        int n = 0;
        double sum = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            sum += double(sqlite3_column_int64(s, 0)) + sqlite3_column_double(s, 4);
            for (int c : {1, 2, 6})
                sum += sqlite3_column_int(s, c);
            benchmark::DoNotOptimize(sqlite3_column_text(s, 3));
            benchmark::DoNotOptimize(sqlite3_column_text(s, 5));
            ++n;
        }
        sqlite3_reset(s);
        benchmark::DoNotOptimize(sum);
        return n;
    }
    // The page after key `after`.
    int page(qint64 after)
    {
        sqlite3_bind_int64(keyset, 1, after);
        sqlite3_bind_int(keyset, 2, kPageSize);
        return read(keyset);
    }
    int skipping(qint64 rows)
    {
        sqlite3_bind_int(offset, 1, kPageSize);
        sqlite3_bind_int64(offset, 2, rows);
        return read(offset);
    }
    qint64 rows()
    {
        sqlite3_step(count);
        const qint64 n = sqlite3_column_int64(count, 0);
        sqlite3_reset(count);
        return n;
    }
};

// The floor of a whole page change: the keyset page's rows as texts in a plain model, shown in a
// table view and painted.
class FloorView : public QAbstractTableModel
{
  public:
    FloorView()
    {
        view_.resize(1024, 768);
        view_.setModel(this);
        view_.show();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(cells_.size() / kColumnCount);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : kColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return cells_[size_t(index.row()) * kColumnCount + size_t(index.column())];
    }
    // The page after key `after` read, shown and painted.
    void show(sqlite3_stmt* keyset, qint64 after)
    {
        beginResetModel();
        cells_.clear();
        sqlite3_bind_int64(keyset, 1, after);
        sqlite3_bind_int(keyset, 2, kPageSize);
        while (sqlite3_step(keyset) == SQLITE_ROW)
            for (int c = 0; c < kColumnCount; ++c)
                cells_.push_back(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(keyset, c))));
        sqlite3_reset(keyset);
        endResetModel();
        view_.viewport()->repaint();
    }

  private:
    static constexpr int kColumnCount = 7;
    QTableView view_;
    std::vector<QString> cells_;
};

void configurar(grids::DmDbGrid& grid, int pageSize)
{
    grid.setSql(QString::fromUtf8(kHost));
    grid.setPrimaryKey("ID");
    grid.setPageSize(pageSize);
}

// The grid shown and loaded, 100 rows a page.
void mostrarCargada(grids::DmDbGrid& grid)
{
    grid.resize(1024, 768);
    grid.show();
    configurar(grid, kPageSize);
    grid.LoadDmDBGrid();
}

// Goes to `page` through the page list, as the operator does.
void irA(grids::DmDbGrid& grid, int page)
{
    grid.cboPagSelect->setCurrentIndex(page - 1);
}

// The same, the grid painted with the page's rows; the page shown is loaded again, as a refresh
// does.
void irYPintar(grids::DmDbGrid& grid, int page)
{
    if (grid.PaginaActual() == page)
        grid.CargarGrid();
    else
        irA(grid, page);
    grid.repaint();
}

// The ratio's median and range, wall and processor time.
void imprimirRazon(const char* que, const std::vector<banco::Tiempo>& propio,
                   const std::vector<banco::Tiempo>& piso)
{
    const auto pared = banco::ratioRange(propio, piso, false);
    const auto cpu = banco::ratioRange(propio, piso, true);
    std::printf("%s %.2fx (%.2f-%.2f), processor %.2fx (%.2f-%.2f)", que,
                banco::medianRatio(propio, piso, false), pared.first, pared.second,
                banco::medianRatio(propio, piso, true), cpu.first, cpu.second);
}

// Shows `page` through the page list, loading it again when it is the page shown already: the
// data layer then serves it last, as when the operator arrives at it.
void mostrar(grids::DmDbGrid& grid, int page)
{
    if (grid.PaginaActual() == page)
        grid.CargarGrid();
    else
        irA(grid, page);
    QApplication::processEvents(); // the grid's paint, not in the sample timed after it
}

// The grid's statement opened as the grid opens it, every field of every row read.
int abrir(const QString& statement)
{
    ado::Recordset rs;
    core::gDB().AbrirRecordset(QString(statement), rs);
    int n = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
        for (int f = 0; f < rs.Fields().Count(); ++f)
            benchmark::DoNotOptimize(rs.Fields(f).Value());
        ++n;
    }
    rs.Close();
    return n;
}

struct Move {
    const char* name;
    int from;
    int to;
    bool jump; // also against one OFFSET
};

void BM_ColdPageChanges(benchmark::State& state)
{
    Setting& s = setting();
    grids::DmDbGrid grid;
    mostrarCargada(grid);
    const int last = grid.UltimaPagina();
    OtraEstacion otra(s.file());
    Floor floor(s.file());
    FloorView view;
    std::printf("machine load (1, 5, 15 min) %s before\n", qPrintable(banco::machineLoad()));
    const Move moves[] = {
        {"first page (from page 2)", 2, 1, false},
        {"next page (5,000 to 5,001)", 5000, 5001, false},
        {"previous page (5,001 to 5,000)", 5001, 5000, false},
        {"jump (page 1 to 5,000)", 1, 5000, true},
        {"reload (page 5,000 shown again)", 5000, 5000, false},
        {"last page (from page 1)", 1, last, false},
        {"page before the last", last, last - 1, false},
    };
    for (auto _ : state) {
        double firstStatement = 0, firstChange = 0;
        for (const Move& m : moves) {
            // The statement the grid composes for this move.
            irA(grid, m.from);
            irA(grid, m.to);
            const QString statement = grid.SentenciaPagina();
            const qint64 after = qint64(m.to - 1) * kPageSize;
            std::vector<banco::Tiempo> ours, keyset, offset, change, viewChange;
            int rows = 0, floorRows = 0;
            for (int i = 0; i < kSamples; ++i) {
                // Pairs of the two statements, each after the grid's change to the page before
                // and another connection's commit, in turns: the one measured second finds the
                // file's pages fresh from the first one's reads.
                for (int pair = 0; pair < kStatementPairs; ++pair) {
                    mostrar(grid, m.from);
                    const auto mine = [&] {
                        otra.commit();
                        ours.push_back(banco::medir([&] { rows = abrir(statement); }));
                    };
                    const auto floors = [&] {
                        otra.commit();
                        keyset.push_back(banco::medir([&] { floorRows = floor.page(after); }));
                    };
                    if ((i * kStatementPairs + pair) % 2 == 0) {
                        mine();
                        floors();
                    } else {
                        floors();
                        mine();
                    }
                }
                if (m.jump) {
                    otra.commit();
                    offset.push_back(banco::medir([&] { floor.skipping(after); }));
                }
                mostrar(grid, m.from);
                otra.commit();
                change.push_back(banco::medir([&] { irYPintar(grid, m.to); }));
                QApplication::processEvents();
                otra.commit();
                viewChange.push_back(banco::medir([&] { view.show(floor.keyset, after); }));
            }
            const double o = banco::medianOf(ours, false), k = banco::medianOf(keyset, false),
                         c = banco::medianOf(change, false);
            if (m.to == 1) {
                firstStatement = o;
                firstChange = c;
            }
            std::printf("cold %s: page statement %.2f ms (processor %.2f, %d rows), keyset page "
                        "%.2f ms (processor %.2f, %d rows):",
                        m.name, o, banco::medianOf(ours, true), rows, k,
                        banco::medianOf(keyset, true), floorRows);
            imprimirRazon("", ours, keyset);
            std::printf("; %.2fx the first page's statement", o / firstStatement);
            if (m.jump) {
                std::printf("; one OFFSET %.2f ms:", banco::medianOf(offset, false));
                imprimirRazon("", ours, offset);
            }
            std::printf("; the grid's page change %.2f ms (processor %.2f): %.2fx the first "
                        "page's; a table view's change to the keyset page %.2f ms (processor "
                        "%.2f):",
                        c, banco::medianOf(change, true), c / firstChange,
                        banco::medianOf(viewChange, false), banco::medianOf(viewChange, true));
            imprimirRazon("", change, viewChange);
            std::printf("\n");
            state.SetIterationTime(o / 1000.0);
        }
        std::printf("machine load (1, 5, 15 min) %s after\n", qPrintable(banco::machineLoad()));
    }
}
BENCHMARK(BM_ColdPageChanges)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The page shown at page 5,000 loaded again, as a refresh or a change of columns does.
void BM_ReloadAtDepth(benchmark::State& state)
{
    Setting& s = setting();
    grids::DmDbGrid grid;
    mostrarCargada(grid);
    OtraEstacion otra(s.file());
    Floor floor(s.file());
    FloorView view;
    constexpr int kPage = 5000;
    const qint64 after = qint64(kPage - 1) * kPageSize;
    for (auto _ : state) {
        const QString load = banco::machineLoad();
        mostrar(grid, kPage);
        std::vector<banco::Tiempo> ours, keyset, offset, viewChange;
        for (int i = 0; i < kSamples; ++i) {
            otra.commit();
            ours.push_back(banco::medir([&] {
                grid.CargarGrid();
                grid.repaint();
            }));
            QApplication::processEvents();
            otra.commit();
            keyset.push_back(banco::medir([&] { floor.page(after); }));
            otra.commit();
            offset.push_back(banco::medir([&] { floor.skipping(after); }));
            otra.commit();
            viewChange.push_back(banco::medir([&] { view.show(floor.keyset, after); }));
        }
        std::printf("reload of page %d (the page shown loaded again and painted) %.2f ms "
                    "(processor %.2f): against the keyset page (%.2f ms)",
                    kPage, banco::medianOf(ours, false), banco::medianOf(ours, true),
                    banco::medianOf(keyset, false));
        imprimirRazon("", ours, keyset);
        std::printf("; against one OFFSET (%.2f ms)", banco::medianOf(offset, false));
        imprimirRazon("", ours, offset);
        std::printf("; against a table view's change to the keyset page (%.2f ms)",
                    banco::medianOf(viewChange, false));
        imprimirRazon("", ours, viewChange);
        std::printf("; load %s before, %s after\n", qPrintable(load),
                    qPrintable(banco::machineLoad()));
        state.SetIterationTime(banco::medianOf(ours, false) / 1000.0);
    }
}
BENCHMARK(BM_ReloadAtDepth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PageStatement(benchmark::State& state)
{
    Setting& s = setting();
    grids::DmDbGrid grid;
    configurar(grid, kPageSize);
    grid.LoadDmDBGrid();
    Floor floor(s.file());
    struct Page {
        const char* name;
        int from, to;
    };
    const int last = grid.UltimaPagina();
    const Page pages[] = {{"page 1", 2, 1},
                          {"page 100", 99, 100},
                          {"page 500", 499, 500},
                          {"page 5000", 4999, 5000},
                          {"the last page from page 1", 1, last}};
    for (auto _ : state) {
        for (const Page& p : pages) {
            irA(grid, p.from);
            irA(grid, p.to);
            const QString statement = grid.SentenciaPagina();
            std::vector<double> ours, keyset;
            int rows = 0, floorRows = 0;
            for (int i = 0; i < kSamples; ++i) {
                // The page the move starts from is the one served last: the statement follows it.
                mostrar(grid, p.from);
                ours.push_back(banco::msOf([&] { rows = abrir(statement); }));
                keyset.push_back(
                    banco::msOf([&] { floorRows = floor.page(qint64(p.to - 1) * kPageSize); }));
            }
            const double o = banco::median(ours), k = banco::median(keyset);
            std::printf("page statement warm, %s (%d rows): %.2f ms, keyset page %.2f ms (%d "
                        "rows): %.2fx\n",
                        p.name, rows, o, k, floorRows, o / k);
            state.SetIterationTime(o / 1000.0);
        }
    }
}
BENCHMARK(BM_PageStatement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SmallPages(benchmark::State& state)
{
    Setting& s = setting();
    Floor floor(s.file());
    for (auto _ : state) {
        std::vector<double> ours, counts, growth;
        int pages = 0;
        qint64 counted = 0;
        for (int i = 0; i < 5; ++i) {
            auto grid = std::make_unique<grids::DmDbGrid>();
            configurar(*grid, 5);
            banco::resetPeak();
            const double before = banco::rssMb();
            ours.push_back(banco::msOf([&] { grid->LoadDmDBGrid(); }));
            growth.push_back(banco::peakMb() - before);
            pages = grid->cboPagSelect->count();
            grid.reset();
            counts.push_back(banco::msOf([&] { counted = floor.rows(); }));
        }
        const double o = banco::median(ours), c = banco::median(counts);
        std::printf("first page at 5 rows a page (%d pages listed, %lld rows): %.1f ms, the count "
                    "alone %.1f ms: %.2fx; memory taken %.1f MB\n",
                    pages, counted, o, c, o / c, banco::median(growth));
        state.SetIterationTime(o / 1000.0);
    }
}
BENCHMARK(BM_SmallPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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
