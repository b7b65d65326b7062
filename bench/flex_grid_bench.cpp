// Speed of the flex grid with a data page's load: 100,000 rows of 12 columns filled cell by cell,
// every second row striped and the first column bold, with Redraw off (as bulk loads do) and on,
// against the floor in the same run: a plain item model (QStandardItemModel shown in a table
// view) filled with the same rows, the same stripes and the same bold column. The two alternate,
// medians of 5; prints rows per second of each and the ratio of the times. Also the paint of a
// shown 100,000-row grid scrolled to its middle, against the table view's paint of the same rows.
// Run by hand: build/bench/flex_grid_bench (about a minute).
#include "bench_planta.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kCols = 12;
constexpr int kRows = 100'000;
constexpr int kSamples = 5;

void fill(platform::FlexGrid& grid, int rows)
{
    grid.setCols(kCols);
    grid.setRows(1);
    for (int c = 0; c < kCols; ++c)
        grid.setTextMatrix(0, c, QStringLiteral("Campo%1").arg(c));
    for (int r = 1; r <= rows; ++r) {
        grid.setRows(r + 1);
        for (int c = 0; c < kCols; ++c)
            grid.setTextMatrix(r, c, QString::number(r * kCols + c));
        grid.setRow(r);
        grid.setCol(1);
        grid.setCellFontBold(true);
        if (r % 2 == 0)
            for (int c = 1; c < kCols; ++c) {
                grid.setCol(c);
                grid.setCellBackColor(0x8000000F);
            }
    }
}

// The floor's rows: the same texts, stripes and bold column in a plain item model.
void fill(QStandardItemModel& model, int rows)
{
    model.setColumnCount(kCols);
    QStringList titles;
    for (int c = 0; c < kCols; ++c)
        titles << QStringLiteral("Campo%1").arg(c);
    model.setHorizontalHeaderLabels(titles);
    const QBrush stripe = QApplication::palette().button();
    QFont bold;
    bold.setBold(true);
    for (int r = 1; r <= rows; ++r) {
        QList<QStandardItem*> row;
        row.reserve(kCols);
        for (int c = 0; c < kCols; ++c) {
            auto* item = new QStandardItem(QString::number(r * kCols + c));
            if (c == 1)
                item->setFont(bold);
            if (r % 2 == 0 && c >= 1)
                item->setBackground(stripe);
            row.append(item);
        }
        model.appendRow(row);
    }
}

double fillGrid(bool redraw)
{
    platform::FlexGrid grid;
    grid.resize(800, 600);
    grid.show();
    return banco::msOf([&] {
        grid.setRedraw(redraw);
        fill(grid, kRows);
        grid.setRedraw(true);
        QApplication::processEvents();
    });
}

double fillModel(bool updates)
{
    QTableView view;
    view.resize(800, 600);
    view.show();
    QStandardItemModel model;
    view.setModel(&model);
    return banco::msOf([&] {
        view.setUpdatesEnabled(updates);
        fill(model, kRows);
        view.setUpdatesEnabled(true);
        QApplication::processEvents();
    });
}

void BM_FillRows(benchmark::State& state)
{
    const bool redraw = state.range(0) != 0;
    for (auto _ : state) {
        std::vector<double> grid, model;
        for (int i = 0; i < kSamples; ++i) {
            grid.push_back(fillGrid(redraw));
            model.push_back(fillModel(redraw));
        }
        const double g = banco::median(grid), m = banco::median(model);
        std::printf("fill of %d rows x %d columns, redraw %s: flex grid %.0f ms (%.0f rows/s), "
                    "plain model %.0f ms (%.0f rows/s): %.2fx\n",
                    kRows, kCols, redraw ? "on" : "off", g, kRows * 1000.0 / g, m,
                    kRows * 1000.0 / m, g / m);
        state.SetIterationTime(g / 1000.0);
    }
}
BENCHMARK(BM_FillRows)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("redraw")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PaintScrolled(benchmark::State& state)
{
    platform::FlexGrid grid;
    grid.resize(1024, 768);
    grid.setRedraw(false);
    fill(grid, kRows);
    grid.setRedraw(true);
    grid.show();
    grid.setTopRow(kRows / 2);
    QTableView view;
    view.resize(1024, 768);
    QStandardItemModel model;
    fill(model, kRows);
    view.setModel(&model);
    view.show();
    view.scrollTo(model.index(kRows / 2, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QImage floorImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::vector<double> ours, floor;
        for (int i = 0; i < 50; ++i) {
            ours.push_back(banco::msOf([&] { grid.viewport()->render(&image); }));
            floor.push_back(banco::msOf([&] { view.viewport()->render(&floorImage); }));
        }
        const double o = banco::median(ours), f = banco::median(floor);
        std::printf("paint scrolled to the middle: flex grid %.2f ms, table view %.2f ms: %.2fx\n",
                    o, f, o / f);
        state.SetIterationTime(o / 1000.0);
    }
}
BENCHMARK(BM_PaintScrolled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
