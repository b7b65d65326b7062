// A flex grid seen as the cells the grid-cells export reads: its counts, column widths in
// twips (-1 standard), texts, and the values its cells keep, each with the number format of its
// column's kind (the kinds the grid control knows of its page; a column of unknown kind takes
// its kind from the value).
#pragma once

#include "grids/control/grid_values.h"
#include "grids/export/export_interfaces.h"
#include "platform/grid/flex_grid.h"

#include <QList>

namespace grids
{

class FlexGridCells : public GridCells
{
  public:
    explicit FlexGridCells(const platform::FlexGrid& grid, QList<ColumnKind> kinds = {})
        : grid_(grid), kinds_(std::move(kinds))
    {
    }
    int Rows() const override { return grid_.Rows(); }
    int Cols() const override { return grid_.Cols(); }
    int ColWidth(int col) const override { return grid_.ColWidth(col); }
    QString TextMatrix(int row, int col) const override { return grid_.TextMatrix(row, col); }
    QVariant ValueMatrix(int row, int col) const override { return grid_.CellValue(row, col); }
    QString FormatMatrix(int row, int col) const override
    {
        const QVariant value = grid_.CellValue(row, col);
        return sheetFormat(col < kinds_.size() ? kinds_[col] : kindOfValue(value), value);
    }

  private:
    const platform::FlexGrid& grid_;
    QList<ColumnKind> kinds_;
};

} // namespace grids
