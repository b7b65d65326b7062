// ADO's Field on Linux: a column of a recordset's current row, with its name, its value (Null is an
// invalid QVariant, distinct from empty text), its ADO type code and its declared size, both worked
// out from the column's declared SQL Server type.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace ado
{

class Recordset;

// ADO's DataTypeEnum: the codes the system's type tests read.
enum DataTypeEnum : long {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarNumeric = 139,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// ADO's error for a value that the field's type cannot hold.
constexpr long adErrDataConversion = 3421;
// ADO's error for a name or ordinal that is not in the collection.
constexpr long adErrItemNotFound = 3265;

// A column's ADO type code and defined size.
struct FieldType {
    long type = adVarChar;
    long definedSize = 0;
};

// The ADO type of a declared SQL Server type ("varchar(20)" → 200/20, "int" → 3/4, "datetime" →
// 135/16 …); nothing when the text is empty or names no type we know.
std::optional<FieldType> fieldTypeOfDeclared(const QString& declaredType);
// The ADO type of a value read from the engine, for a column whose declared type is unknown.
FieldType fieldTypeOfValue(const QVariant& value);

// The date and time types; the number types, of every width (a bit is not one).
bool isDateType(long type);
bool isNumberType(long type);
// The types whose values are texts: the character types, and the GUID, which ADO hands over
// as its text "{…}" and which is never a number or a date.
bool isTextType(long type);

// The value converted for a field of the given type: numbers and dates from their texts, anything
// to text for a text field; Null stays Null. Nothing when the type cannot hold the value.
std::optional<QVariant> convertForField(const QVariant& value, long type);

// A column of the current row of a recordset. A handle: it reads and writes the recordset's row.
class Field
{
  public:
    Field(Recordset* recordset, int index) : recordset_(recordset), index_(index) {}

    QString Name() const;
    // The current row's value; Null as an invalid QVariant, dates as QDateTime.
    QVariant Value() const;
    // Changes the current row's value (an edit, written by Update). Throws 3421 when the field's
    // type cannot hold the value, 3251 on a read-only recordset, 3021 without a current row.
    void setValue(const QVariant& value);
    Field& operator=(const QVariant& value)
    {
        setValue(value);
        return *this;
    }
    long Type() const;
    long DefinedSize() const;
    // The value read from the database, before any edit of the row.
    QVariant OriginalValue() const;

  private:
    Recordset* recordset_;
    int index_;
};

} // namespace ado
