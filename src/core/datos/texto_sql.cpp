// The invalid-argument error of the data layer's textual rewrites.
#include "core/datos/texto_sql.h"

#include "core/traduccion_errores.h"

namespace core
{

namespace
{
const char* const kDescripcion = "Llamada a procedimiento o argumento no válidos";

// The rewrites' argument errors as the error boxes take them, registered with the one
// translation when the program starts.
const bool kTraduccionDelArgumento = [] {
    registrarTraduccion([](const std::exception& e) -> std::optional<ErrorInfo> {
        if (const auto* propio = dynamic_cast<const ErrorArgumento*>(&e))
            return propio->info();
        return std::nullopt;
    });
    return true;
}();
} // namespace

bool contiene(const QString& texto, const QString& buscado)
{
    const auto ascii = [](const QString& t) {
        for (const QChar c : t)
            if (c.unicode() >= 0x80)
                return false;
        return true;
    };
    // Any other text as Qt folds it (a letter outside ASCII may fold to an ASCII one).
    if (buscado.isEmpty() || !ascii(buscado) || !ascii(texto))
        return texto.contains(buscado, Qt::CaseInsensitive);
    // For ASCII, folding is only its letters' case.
    const auto minuscula = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    const QChar* t = texto.constData();
    const QChar* b = buscado.constData();
    const qsizetype n = buscado.size();
    const char16_t primera = minuscula(b[0].unicode());
    for (qsizetype i = 0; i + n <= texto.size(); ++i) {
        if (minuscula(t[i].unicode()) != primera)
            continue;
        qsizetype j = 1;
        while (j < n && minuscula(t[i + j].unicode()) == minuscula(b[j].unicode()))
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

ErrorArgumento::ErrorArgumento(const QString& fuente)
    : std::invalid_argument(kDescripcion), fuente_(fuente)
{
    (void)kTraduccionDelArgumento;
}

ErrorInfo ErrorArgumento::info() const
{
    ErrorInfo e;
    e.number = kNumero;
    e.description = QString::fromUtf8(kDescripcion);
    e.source = fuente_;
    return e;
}

} // namespace core
