// The skin choice of the settings file and its application to a window.

#include "session/skin/aplicar_skin.h"

#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/folders.h"
#include "platform/lang/lang.h"
#include "session/skin/skin_framework.h"

#include <QWidget>

namespace session
{

qint16& gEstiloSkin()
{
    static qint16 estilo = 0;
    return estilo;
}

EstiloSkin estiloDeSkin(int numero)
{
    switch (numero) {
    case 1:
        return {QStringLiteral("Styles\\Vista.cjstyles"), QString()};
    case 2:
        return {QStringLiteral("Styles\\WinXP.Luna.cjstyles"), QString()};
    case 3:
        return {QStringLiteral("Styles\\WinXP.Royale.cjstyles"), QString()};
    case 4:
        return {QStringLiteral("Styles\\iTunes"), QStringLiteral("Normalitunes.ini")};
    default:
        return {QStringLiteral("Styles\\Office2007.cjstyles"), QString()};
    }
}

QString seccionSkin(const QString& usuarioWindows, const QString& nombreBase)
{
    return usuarioWindows.toUpper() + QLatin1Char('_') + nombreBase.toUpper() +
           QStringLiteral("Styles");
}

// The skin only dresses the window: a skin file that cannot be had leaves the window in its
// plain look.
void AplicarSkin(QWidget* frm)
{
    // A settings file that cannot be read leaves the style chosen before.
    core::pasoSilencioso([] {
        const QString seccion = seccionSkin(core::gSistema().UsuarioWindows(), core::gDB().gDBName);
        const QString valor = core::gIni().LeerValor(QStringLiteral("qv710ap.ini"), seccion,
                                                     QStringLiteral("Styles"), QStringLiteral("4"));
        gEstiloSkin() = lang::CInt(lang::Val(valor));
    });
    SkinFramework* skin =
        frm ? frm->findChild<SkinFramework*>(QStringLiteral("SkinFramework1")) : nullptr;
    if (!skin)
        return;
    const EstiloSkin estilo = estiloDeSkin(gEstiloSkin());
    skin->LoadSkin(core::gFunciones().BarraFinal(platform::programFolder()) + estilo.ruta,
                   estilo.configuracion);
    skin->ApplyWindow(frm);
    skin->setApplyOptions(skin->ApplyOptions() | 1);
}

} // namespace session
