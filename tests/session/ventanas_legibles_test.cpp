// The sign-in window, the progress window and the sales form show every text whole at their
// size; their pictures are saved in the build folder's ventanas/.
#include "session/acceso/frm_acceso.h"
#include "session/display/dll_display.h"
#include "session/forms/frm_mv_ventas.h"
#include "support/support.h"
#include "support/window_fit.h"

#include <QLabel>

namespace
{

TEST(VentanasSesion, SignInProgressAndSalesWindowsShowEveryTextWhole)
{
    session::frmAcceso acceso;
    testsupport::expectWholeTexts(&acceso, QStringLiteral("acceso"));

    {
        Dll_Display display;
        display.CartelInicio(QStringLiteral("Conectando Base de Datos"), true);
        testsupport::expectWholeTexts(display.ventana(), QStringLiteral("progreso"));
    }
    resetGDisplay();

    FrmMvVentas ventas;
    testsupport::expectWholeTexts(&ventas, QStringLiteral("ventas"));
}

} // namespace
