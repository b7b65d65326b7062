// The media area's numbered errors reach an error box by their own number and Spanish text, not
// as "an argument not valid": the area registers them with the one error path.
#include "core/step_runner.h"
#include "core/traduccion_errores.h"
#include "media/json/runtime_error.h"

#include <gtest/gtest.h>

namespace
{

TEST(ErroresMedia, EachKeepsItsNumberAndSpanishText)
{
    const struct {
        std::function<void()> lanzar;
        qint32 numero;
        const char* texto;
    } casos[] = {
        {[] { throw media::Overflow(); }, 6, "Desbordamiento"},
        {[] { throw media::TypeMismatch(); }, 13, "no es del tipo esperado"},
        {[] { throw media::ObjectNotSet(); }, 91, "Falta un objeto"},
        {[] { throw media::InvalidUseOfNull(); }, 94, "(Null)"},
        {[] { throw media::ObjectRequired(); }, 424, "Falta un objeto"},
    };
    for (const auto& c : casos) {
        const std::optional<core::ErrorInfo> e = core::errorDelTrabajo(c.lanzar);
        ASSERT_TRUE(e) << c.texto;
        EXPECT_EQ(e->number, c.numero) << c.texto;
        EXPECT_TRUE(e->description.contains(QString::fromUtf8(c.texto)))
            << e->description.toStdString();
        EXPECT_FALSE(e->original.isEmpty()) << c.texto;
    }
}

} // namespace
