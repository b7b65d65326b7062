// The media area's numbered errors, registered with the one error path when the program starts,
// so a box tells them by their own number and text.
#include "media/json/runtime_error.h"

#include "core/traduccion_errores.h"

namespace media
{

namespace
{
const bool kTraduccionRegistrada = [] {
    core::registrarTraduccion([](const std::exception& e) -> std::optional<core::ErrorInfo> {
        const auto* propio = dynamic_cast<const RuntimeError*>(&e);
        if (!propio)
            return std::nullopt;
        // The language's number with its stock text: the one translation gives it in Spanish.
        return core::ErrorInfo{propio->number(), QString::fromUtf8(propio->what()),
                               QStringLiteral("media"), std::nullopt};
    });
    return true;
}();
} // namespace

RuntimeError::RuntimeError(int number, const char* description)
    : std::runtime_error(description), number_(number)
{
    (void)kTraduccionRegistrada;
}

} // namespace media
