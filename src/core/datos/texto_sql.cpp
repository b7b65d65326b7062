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
