// How the grid shows the values of its columns: one way per kind of column (whole numbers,
// amounts, other numbers, dates, texts), every number with the regional separators, and the
// workbook number format under which an exported cell shows the same.
#pragma once

#include <QString>
#include <QVariant>

namespace grids
{

enum class ColumnKind { Text, Integer, Amount, Real, Date, Boolean };

// The kind of a column of the given ADO field type.
ColumnKind columnKind(int adoType);

// The kind a value shows by itself (a whole number, another number, a date, a text), for a
// column whose field type is not known.
ColumnKind kindOfValue(const QVariant& value);

// The text of a value in a column of that kind, in the regional profile in force: whole numbers
// as their digits; amounts grouped in thousands, with 2 to 4 decimals; other numbers with the
// decimals they have, never with an exponent; dates in the short date (with the time when it is
// not midnight). Null is "".
QString shownText(const QVariant& value, ColumnKind kind);

// The value a cell of that kind holds: numbers as numbers (a number handed over as text is
// read, "." as its point), dates as dates, texts as they come; Null stays Null.
QVariant cellValue(const QVariant& value, ColumnKind kind);

// The workbook number format that shows a value of that kind as the grid does ("" for the
// general format).
QString sheetFormat(ColumnKind kind, const QVariant& value);

} // namespace grids
