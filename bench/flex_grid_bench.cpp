// Speed of the flex grid with a data page's load: 100,000 rows of 12 columns filled cell by cell,
// every second row striped and the first column bold, with Redraw off (as bulk loads do) and on,
// against the floor in the same run: a plain table model over vectors (each cell's text and its
// bold and stripe marks, no object per cell) shown in a table view, filled row by row with the
// same rows, the same stripes and the same bold column. The two alternate, 5 samples each;
// prints the medians in wall and processor time, rows per second, the ratio of the times with
// its range, and the machine's load. Also the paint of a shown 100,000-row grid scrolled to its
// middle, against the table view's paint of the same rows.
// Run by hand: build/bench/flex_grid_bench (about a minute).
#include "bench_planta.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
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

// The floor's model: the cells' texts and marks in vectors, row after row.
class PlainModel : public QAbstractTableModel
{
  public:
    enum Mark : quint8 { Bold = 1, Striped = 2 };

    PlainModel()
    {
        for (int c = 0; c < kCols; ++c)
            titles_ << QStringLiteral("Campo%1").arg(c);
        bold_.setBold(true);
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(texts_.size() / kCols);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : kCols;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const size_t cell = size_t(index.row()) * kCols + size_t(index.column());
        switch (role) {
        case Qt::DisplayRole:
            return texts_[cell];
        case Qt::FontRole:
            return marks_[cell] & Bold ? QVariant(bold_) : QVariant();
        case Qt::BackgroundRole:
            return marks_[cell] & Striped ? QVariant(stripe_) : QVariant();
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return titles_.value(section);
        return QAbstractTableModel::headerData(section, o, role);
    }
    // One row: its texts and marks.
    void append(const QString* texts, const quint8* marks)
    {
        const int row = rowCount();
        beginInsertRows({}, row, row);
        texts_.insert(texts_.end(), texts, texts + kCols);
        marks_.insert(marks_.end(), marks, marks + kCols);
        endInsertRows();
    }

  private:
    std::vector<QString> texts_;
    std::vector<quint8> marks_;
    QStringList titles_;
    QFont bold_;
    QBrush stripe_ = QApplication::palette().button();
};

// The floor's rows: the same texts, stripes and bold column.
void fill(PlainModel& model, int rows)
{
    QString texts[kCols];
    quint8 marks[kCols];
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            texts[c] = QString::number(r * kCols + c);
            marks[c] = quint8((c == 1 ? PlainModel::Bold : 0) |
                              (r % 2 == 0 && c >= 1 ? PlainModel::Striped : 0));
        }
        model.append(texts, marks);
    }
}

banco::Tiempo fillGrid(bool redraw)
{
    platform::FlexGrid grid;
    grid.resize(800, 600);
    grid.show();
    return banco::medir([&] {
        grid.setRedraw(redraw);
        fill(grid, kRows);
        grid.setRedraw(true);
        QApplication::processEvents();
    });
}

banco::Tiempo fillModel(bool updates)
{
    QTableView view;
    view.resize(800, 600);
    view.show();
    PlainModel model;
    view.setModel(&model);
    return banco::medir([&] {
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
        const QString load = banco::machineLoad();
        std::vector<banco::Tiempo> grid, model;
        for (int i = 0; i < kSamples; ++i) {
            grid.push_back(fillGrid(redraw));
            model.push_back(fillModel(redraw));
        }
        const double g = banco::medianOf(grid, false), m = banco::medianOf(model, false);
        const auto wall = banco::ratioRange(grid, model, false);
        const auto cpu = banco::ratioRange(grid, model, true);
        std::printf("fill of %d rows x %d columns, redraw %s: flex grid %.0f ms (processor %.0f, "
                    "%.0f rows/s), plain table model %.0f ms (processor %.0f, %.0f rows/s): "
                    "%.2fx (%.2f-%.2f), processor %.2fx (%.2f-%.2f); load %s before, %s after\n",
                    kRows, kCols, redraw ? "on" : "off", g, banco::medianOf(grid, true),
                    kRows * 1000.0 / g, m, banco::medianOf(model, true), kRows * 1000.0 / m,
                    banco::medianRatio(grid, model, false), wall.first, wall.second,
                    banco::medianRatio(grid, model, true), cpu.first, cpu.second, qPrintable(load),
                    qPrintable(banco::machineLoad()));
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
    PlainModel model;
    fill(model, kRows);
    view.setModel(&model);
    view.show();
    view.scrollTo(model.index(kRows / 2, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QImage floorImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QString load = banco::machineLoad();
        std::vector<banco::Tiempo> ours, floor;
        const auto pintarNuestra = [&] {
            ours.push_back(banco::medir([&] { grid.viewport()->render(&image); }));
        };
        const auto pintarPiso = [&] {
            floor.push_back(banco::medir([&] { view.viewport()->render(&floorImage); }));
        };
        // Which of the two paints first alternates, sample after sample.
        for (int i = 0; i < 50; ++i) {
            if (i % 2 == 0)
                pintarNuestra(), pintarPiso();
            else
                pintarPiso(), pintarNuestra();
        }
        const double o = banco::medianOf(ours, false), f = banco::medianOf(floor, false);
        const auto wall = banco::ratioRange(ours, floor, false);
        const auto cpu = banco::ratioRange(ours, floor, true);
        std::printf("paint scrolled to the middle: flex grid %.2f ms (processor %.2f), table view "
                    "%.2f ms (processor %.2f): %.2fx (%.2f-%.2f), processor %.2fx (%.2f-%.2f); "
                    "load %s before, %s after\n",
                    o, banco::medianOf(ours, true), f, banco::medianOf(floor, true),
                    banco::medianRatio(ours, floor, false), wall.first, wall.second,
                    banco::medianRatio(ours, floor, true), cpu.first, cpu.second, qPrintable(load),
                    qPrintable(banco::machineLoad()));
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
