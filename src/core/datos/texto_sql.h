// Text helpers shared by the data layer's textual rewrites (literals, restricted views, the
// Oracle dialect): matching without regard to case, and the language's "invalid procedure call
// or argument" error that these routines raise for a text they cannot take apart.
#pragma once

#include "core/errores.h"

#include <QString>
#include <stdexcept>

namespace core
{

// The language's run-time error 5. Raised by the rewriting for a text it cannot take apart (an
// unpaired single quote, a top-n read without "*", a name that is only "[" or starts with
// "->"); the caller's error handling turns it into its error box through info().
class ErrorArgumento : public std::invalid_argument
{
  public:
    static constexpr qint32 kNumero = 5;
    explicit ErrorArgumento(const QString& fuente);
    ErrorInfo info() const;

  private:
    QString fuente_;
};

// Whether `texto` holds `buscado`, without regard to case (as Qt's case folding compares them).
// Asked of every statement sent, so plain ASCII texts are looked through without Qt's folding.
bool contiene(const QString& texto, const QString& buscado);

// Every occurrence of `buscado` (found without regard to case) replaced by `reemplazo`, written
// exactly as given; occurrences are found left to right without overlapping.
inline QString reemplazarSinCaso(const QString& texto, const QString& buscado,
                                 const QString& reemplazo)
{
    return QString(texto).replace(buscado, reemplazo, Qt::CaseInsensitive);
}

} // namespace core
