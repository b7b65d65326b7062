// The entries of the page list ("1", "2", … up to the number of pages) made when they are
// shown, not kept: a count of a million rows at five a page lists 200,000 pages at no cost.
#pragma once

#include <QAbstractListModel>

namespace grids
{

class PageListModel : public QAbstractListModel
{
  public:
    using QAbstractListModel::QAbstractListModel;

    int pages() const { return pages_; }
    // The list from "1" to `pages`; the selection is gone.
    void setPages(int pages)
    {
        beginResetModel();
        pages_ = std::max(pages, 0);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : pages_;
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= pages_ ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return QString::number(index.row() + 1);
    }
    // Taking the entries away (QComboBox::clear) leaves an empty list.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override
    {
        if (parent.isValid() || row != 0 || count != pages_)
            return false;
        setPages(0);
        return true;
    }

  private:
    int pages_ = 0;
};

} // namespace grids
