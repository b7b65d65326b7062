// How the replication writes a value of the central database into a statement for a target:
// the literal chosen by the ADO type of the central column, the same in an INSERT and an UPDATE
// but for a Null, so that the target's row ends up equal to the central one.
#pragma once

#include <QString>
#include <QVariant>

namespace replication
{

enum class Sentencia { Insercion, Actualizacion };

// The literal of `valor` for a column of ADO type `tipo`:
//  - Null: NULL, except in an UPDATE of a text column ('') or of a Boolean one (0);
//  - currency (6): the number with "." and four decimals;
//  - every other number type: the number with "." at full precision, never with an exponent;
//  - Boolean (11): 1 unless the value reads as a false word (an empty text is 0);
//  - dates: 'yyyymmdd hh:mm:ss';
//  - binary types: 0x and the bytes in hexadecimal;
//  - anything else: the text between single quotes with inner quotes doubled ("null" included).
QString literalReplica(const QVariant& valor, long tipo, Sentencia sentencia);

// The value as the replication compares a target's column with the central one: its text
// ("" for Null), bytes as hexadecimal.
QString textoComparable(const QVariant& valor);

} // namespace replication
