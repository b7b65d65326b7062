// Small stand-ins the export tests drive: a grid of texts, a table of rows standing for an
// opened statement, a progress window and a picture box that record what they were shown, and a
// grid host whose cancel button is pressed after a given number of progress draws.
#pragma once

#include "grids/export/export_interfaces.h"
#include "platform/spreadsheet/file_opener.h"
#include "session/display/dll_display.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>

namespace exportfixtures
{

// For its lifetime the opener only records the workbooks handed to it; at its end the
// desktop's opener is back and the progress window gDisplay is made anew.
class RecordedOpener
{
  public:
    RecordedOpener()
    {
        auto recording = std::make_unique<platform::RecordingFileOpener>();
        opener_ = recording.get();
        platform::setFileOpener(std::move(recording));
    }
    ~RecordedOpener()
    {
        platform::setFileOpener(nullptr);
        resetGDisplay();
    }
    RecordedOpener(const RecordedOpener&) = delete;
    RecordedOpener& operator=(const RecordedOpener&) = delete;
    platform::RecordingFileOpener* operator->() const { return opener_; }

  private:
    platform::RecordingFileOpener* opener_ = nullptr;
};

class TableGrid : public grids::GridCells
{
  public:
    TableGrid(QList<int> widths, QList<QStringList> cells)
        : widths_(std::move(widths)), cells_(std::move(cells))
    {
    }
    int Rows() const override { return int(cells_.size()); }
    int Cols() const override { return int(widths_.size()); }
    int ColWidth(int col) const override { return widths_.at(col); }
    QString TextMatrix(int row, int col) const override { return cells_.at(row).value(col); }

  private:
    QList<int> widths_;
    QList<QStringList> cells_;
};

struct Field {
    QString name;
    int type;
    int size = 50;
};

class TableRows : public grids::RowSource
{
  public:
    // `failAt`: the 1-based record the rows fail at when moved to (after the database reported
    // it), -1 never.
    TableRows(QList<Field> fields, QList<QVariantList> rows, int failAt = -1)
        : fields_(std::move(fields)), rows_(std::move(rows)), failAt_(failAt)
    {
    }
    int fieldCount() const override { return int(fields_.size()); }
    QString fieldName(int f) const override { return fields_.at(f).name; }
    int fieldType(int f) const override { return fields_.at(f).type; }
    int definedSize(int f) const override { return fields_.at(f).size; }
    QVariant value(int f) const override { return rows_.at(at_).value(f); }
    bool eof() const override { return failed() || at_ >= rows_.size(); }
    void moveNext() override { ++at_; }
    bool failed() const override { return failAt_ >= 0 && at_ + 1 >= failAt_; }
    int recordCount() const override { return int(rows_.size()); }
    int absolutePosition() const override { return int(at_) + 1; }

  private:
    QList<Field> fields_;
    QList<QVariantList> rows_;
    qsizetype at_ = 0;
    int failAt_;
};

// Statements by their text; an unknown statement fails to open.
class TableDatabase : public grids::QuerySource
{
  public:
    void add(const QString& sql, QList<Field> fields, QList<QVariantList> rows, int failAt = -1)
    {
        tables_.insert(sql, {std::move(fields), std::move(rows)});
        failAt_.insert(sql, failAt);
    }
    std::unique_ptr<grids::RowSource> open(const QString& sql) override
    {
        opened.append(sql);
        if (!tables_.contains(sql))
            return nullptr;
        const auto& t = tables_[sql];
        return std::make_unique<TableRows>(t.first, t.second, failAt_.value(sql, -1));
    }
    QStringList opened;

  private:
    QMap<QString, std::pair<QList<Field>, QList<QVariantList>>> tables_;
    QMap<QString, int> failAt_;
};

class RecordingDisplay : public grids::ProgressDisplay
{
  public:
    void CartelInicio(const QString& title, int cancel) override
    {
        calls.append(QStringLiteral("inicio:%1:%2").arg(title).arg(cancel));
    }
    void CartelMostrar(bool& cancelled, const QString& l1, const QString& l2,
                       const QString& l3) override
    {
        lines.append(QStringList{l1, l2, l3});
        cancelled = cancelAfter >= 0 && lines.size() >= cancelAfter;
    }
    void CartelCerrar() override { calls.append(QStringLiteral("cerrar")); }

    QStringList calls;
    QList<QStringList> lines;
    int cancelAfter = -1; // answer "cancelled" from this many calls on
};

class RecordingPicture : public grids::PictureBox
{
  public:
    QSize size() const override { return {300, 20}; }
    void setPicture(const QImage& picture, const QString& text) override
    {
        last = picture;
        texts.append(text);
        if (onDraw)
            onDraw();
    }
    void setVisible(bool v) override
    {
        visible = v;
        visibility.append(v);
    }
    QImage last;
    QStringList texts;
    bool visible = false;
    QList<bool> visibility;
    std::function<void()> onDraw;
};

class RecordingHost : public grids::OwnExportHost
{
  public:
    RecordingHost()
    {
        picture.onDraw = [this] {
            if (cancelAfterDraws >= 0 && int(picture.texts.size()) == cancelAfterDraws)
                cancelled = true; // the operator presses "Cancelar carga..."
        };
    }
    grids::PictureBox& PicMsg() override { return picture; }
    void setCmdCancelVisible(bool v) override { cmdCancel.append(v); }
    void setPbarVisible(bool v) override { pbar.append(v); }
    bool CargaCancelada() const override { return cancelled; }
    void setCargaCancelada(bool c) override { cancelled = c; }

    RecordingPicture picture;
    QList<bool> cmdCancel;
    QList<bool> pbar;
    bool cancelled = false;
    int cancelAfterDraws = -1;
};

} // namespace exportfixtures
