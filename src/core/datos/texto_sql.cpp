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
    // Any text but plain ASCII as Qt folds it (a letter outside ASCII may fold to an ASCII one);
    // in ASCII, folding is only its letters' case.
    const auto plegadoPorQt = [&] { return texto.contains(buscado, Qt::CaseInsensitive); };
    const auto minuscula = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    const qsizetype n = buscado.size();
    if (n == 0)
        return plegadoPorQt();
    const QChar* b = buscado.constData();
    for (qsizetype j = 0; j < n; ++j)
        if (b[j].unicode() >= 0x80)
            return plegadoPorQt();
    const QChar* t = texto.constData();
    const qsizetype largo = texto.size();
    const char16_t primera = minuscula(b[0].unicode());
    // A match among ASCII letters is one for Qt too; with none, a letter outside ASCII may still
    // fold into one.
    bool otraLetra = false;
    for (qsizetype i = 0; i < largo; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= 0x80) {
            otraLetra = true;
            continue;
        }
        if (minuscula(c) != primera || i + n > largo)
            continue;
        qsizetype j = 1;
        while (j < n && minuscula(t[i + j].unicode()) == minuscula(b[j].unicode()))
            ++j;
        if (j == n)
            return true;
    }
    return otraLetra && plegadoPorQt();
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
