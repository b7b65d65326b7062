// The numbering of new articles: the next numeric article code after the highest one, keeping
// its zero padding, the search for the first free code once codes reach eight characters, and the
// skipping of codes already taken.
#pragma once

#include <QString>

class QLineEdit;
class QLabel;

namespace articulos
{

// How many taken candidates are skipped before the numbering gives up.
inline constexpr int kMaximoCandidatos = 1000;

// `numero` + 1 as plain digits, zero-padded to the length of `modelo` trimmed when that is longer.
QString siguienteNumero(const QString& modelo, double numero);

// The first free code (plain digits) after the lowest code above 1 whose successor is missing, or
// the highest code plus one; `codigo` keeps its value when there is no numbered code. Each code met
// out of sequence is shown in `caja`. A result the look-up service resolves to an article becomes
// the highest code's leading number plus one.
void BuscarCodigoLibre(QString& codigo, QLineEdit* caja);

// The next free article code right-aligned in 25 characters; "" when every candidate up to
// kMaximoCandidatos was taken. Each taken candidate is shown in `estado` ("Buscando Codigo ").
// The codes are read under a lock held to the end of the transaction they are read in: called
// in the transaction that writes the article, the code stays its own.
QString ProximoCodigoArticulo(QLineEdit* caja, QLabel* estado);

} // namespace articulos
