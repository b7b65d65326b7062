// Masking of secrets wherever a statement or an engine's message is written down (the error
// table AUX_ERR, DMERR.LOG): the values given to columns, variables and settings whose names
// name a secret are replaced by '***'. Masking fails closed: what it cannot read is masked
// whole rather than kept.
#pragma once

#include <QString>

namespace core
{

// Whether a column, variable or setting named so holds a secret: its name (brackets, "@" and
// the table's prefix aside, any case) contains PASS, PWD, CLAVE, TOKEN, SECRET, KEY or
// CONTRASE. The bare CLAVE of a setting or a menu entry is a key's name, not a secret.
bool nombreSecreto(const QString& nombre);

// The statement (or batch) with its secrets masked: the literals given to a secret column or
// variable (assignments, comparisons, LIKE and IN, each row of INSERT … VALUES and the select
// list of INSERT … SELECT, matched by place), every literal of an INSERT without a column list,
// the VALOR and VALORAUX of a setting whose key names a secret, and texts that carry a
// connection's password ("…;Pwd=…"). A statement the tokenizer cannot read has every literal
// masked.
QString ocultarSecretos(const QString& sentencia);

// An engine's or driver's message with the values it quotes masked (the names of objects,
// columns, tables and databases it quotes are kept), and, given the statement it is about, every
// secret value of that statement masked wherever it appears.
QString ocultarSecretosMensaje(const QString& mensaje, const QString& sentencia = QString());

// The text (an engine's message, or its Spanish telling) with every secret value that the
// statement gives written as "***", and nothing else changed: an unquoted value after a
// password key comes back in the engine's "Invalid column name 'x'".
QString ocultarValoresDeSentencia(const QString& texto, const QString& sentencia);

} // namespace core
