// An opened recordset read forward as the rows the grid's counts and exports read: field
// names, ADO types, declared sizes and values of the current record. The same read from the
// engine row by row (StreamRows), for the exports that read every row once.
#pragma once

#include "grids/export/export_interfaces.h"
#include "platform/ado/recordset.h"
#include "platform/ado/row_stream.h"

#include <functional>
#include <memory>

namespace grids
{

class RecordsetRows : public RowSource
{
  public:
    explicit RecordsetRows(std::unique_ptr<ado::Recordset> recordset);
    int fieldCount() const override;
    QString fieldName(int field) const override;
    int fieldType(int field) const override;
    int definedSize(int field) const override;
    QVariant value(int field) const override;
    bool eof() const override;
    void moveNext() override;
    int recordCount() const override;
    int absolutePosition() const override;

  private:
    std::unique_ptr<ado::Recordset> rs_;
};

// A statement's rows stepped from the engine as they are read. A failure of the engine ends
// the rows as failed, after `report` has shown it.
class StreamRows : public RowSource
{
  public:
    using Report = std::function<void(const ado::ComError&)>;
    StreamRows(std::unique_ptr<ado::RowStream> stream, Report report);
    int fieldCount() const override;
    QString fieldName(int field) const override;
    int fieldType(int field) const override;
    int definedSize(int field) const override;
    QVariant value(int field) const override;
    bool eof() const override;
    void moveNext() override;
    int recordCount() const override;
    int absolutePosition() const override;
    bool failed() const override { return failed_; }

  private:
    void fail(const ado::ComError& error) const;

    std::unique_ptr<ado::RowStream> stream_;
    Report report_;
    mutable bool failed_ = false;
};

} // namespace grids
