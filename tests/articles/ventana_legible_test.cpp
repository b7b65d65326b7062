// The article window shows every caption, banner and status text whole at its size, opened
// from a host and from a look-up; its picture is saved in the build folder's ventanas/.
#include "articulos_fixture.h"
#include "support/window_fit.h"

#include <QLabel>

namespace
{

using articulostest::BaseVentana;

TEST_F(BaseVentana, TheArticleWindowShowsEveryTextWhole)
{
    for (const bool desdeConsulta : {false, true}) {
        FrmArtAlta& w = abrir(desdeConsulta);
        // The status line with its longest fixed message.
        w.LblProceso->setText(QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"));
        testsupport::expectWholeTexts(&w, desdeConsulta ? QStringLiteral("articulo_desde_consulta")
                                                        : QStringLiteral("articulo"));
    }
}

} // namespace
