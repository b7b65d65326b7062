// The literals with which the replication writes a central value into a target's statement, one
// line per type and value.
#include "replication/literales_replica.h"
#include "replication/replicar_en_base.h"

#include "platform/ado/field.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{

using replication::literalReplica;
using replication::Sentencia;

struct CasoLiteral {
    QVariant valor;
    long tipo;
    const char* insercion;
    const char* actualizacion;
};

TEST(LiteralReplica, WritesEachTypeAsTheTargetReadsItBack)
{
    const QDateTime momento(QDate(2024, 3, 5), QTime(7, 8, 9));
    const CasoLiteral casos[] = {
        // Texts keep their quotes, doubled; "null" is a text like any other.
        {QString("O'Brien"), ado::adVarChar, "'O''Brien'", "'O''Brien'"},
        {QString("null"), ado::adVarChar, "'null'", "'null'"},
        {QString("   1"), ado::adChar, "'   1'", "'   1'"},
        // A Null: NULL, but an update of a text column writes '' and of a Boolean 0.
        {QVariant(), ado::adVarChar, "NULL", "''"},
        {QVariant(), ado::adBoolean, "NULL", "0"},
        {QVariant(), ado::adDouble, "NULL", "NULL"},
        {QVariant(), ado::adNumeric, "NULL", "NULL"},
        {QVariant(), ado::adDBTimeStamp, "NULL", "NULL"},
        {QVariant(), ado::adLongVarBinary, "NULL", "NULL"},
        // Numbers at full precision with ".", currency with four decimals.
        {0.00001, ado::adDouble, "0.00001", "0.00001"},
        {1234567.123456789, ado::adNumeric, "1234567.123456789", "1234567.123456789"},
        {-2.5, ado::adSingle, "-2.5", "-2.5"},
        {1e20, ado::adDouble, "100000000000000000000", "100000000000000000000"},
        {qlonglong(9007199254740993LL), ado::adBigInt, "9007199254740993", "9007199254740993"},
        {QString("3,5"), ado::adDouble, "3", "3"},
        {QString("0.125"), ado::adNumeric, "0.125", "0.125"},
        {12.34567, ado::adCurrency, "12.3457", "12.3457"},
        {qlonglong(7), ado::adInteger, "7", "7"},
        // Booleans: 1 unless the value reads as a false word.
        {qlonglong(1), ado::adBoolean, "1", "1"},
        {qlonglong(0), ado::adBoolean, "0", "0"},
        {QString("NO"), ado::adBoolean, "0", "0"},
        {QString(""), ado::adBoolean, "0", "0"},
        // Dates without doubt about the order of their parts.
        {momento, ado::adDBTimeStamp, "'20240305 07:08:09'", "'20240305 07:08:09'"},
        {QString("2024-03-05 07:08:09"), ado::adDate, "'20240305 07:08:09'", "'20240305 07:08:09'"},
        // Bytes as a binary constant.
        {QByteArray("\x00\x01\xfe'", 4), ado::adLongVarBinary, "0x0001FE27", "0x0001FE27"},
        {QByteArray(), ado::adVarBinary, "0x", "0x"},
    };
    for (const CasoLiteral& c : casos) {
        EXPECT_EQ(literalReplica(c.valor, c.tipo, Sentencia::Insercion), c.insercion)
            << c.valor.toString().toStdString() << " / " << c.tipo;
        EXPECT_EQ(literalReplica(c.valor, c.tipo, Sentencia::Actualizacion), c.actualizacion)
            << c.valor.toString().toStdString() << " / " << c.tipo;
    }
}

} // namespace
