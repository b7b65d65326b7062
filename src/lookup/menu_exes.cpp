// The launcher: the command line's pairs, the program's path and the process started on its own.
#include "lookup/menu_exes.h"

#include "core/errores.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "lookup/fuente_datos.h"
#include "platform/folders.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace lookup
{

QString parametroAbreviado(const QString& parametro)
{
    const qsizetype blanco = parametro.indexOf(u' ');
    return blanco < 0 ? parametro : parametro.mid(blanco + 1);
}

QString passwordTraspaso(const QString& passwordSesion)
{
    return passwordSesion.isEmpty() ? QString() : kMarcaSesionIniciada;
}

QString colaComando(const QString& servidor, const QString& baseDatos, const QString& usuario,
                    const QString& password, const QString& parametro, const QString& caja)
{
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + baseDatos +
           QStringLiteral("; @usuario=") + usuario + QStringLiteral("; @Password=") + password +
           QStringLiteral("; @ParametroAdicional=") + parametro +
           QStringLiteral("; torv@ ; @UsuarioLogeado = ") + usuario + QStringLiteral("; @Caja=") +
           caja + QStringLiteral(";");
}

QString rutaPrograma(const QString& opcion)
{
    const bool conShell = opcion.contains(QStringLiteral("SHELL"), Qt::CaseInsensitive);
    const QString nombre = conShell ? opcion.mid(6) : opcion;
    // A full path: a Windows one (it holds a backslash) or an absolute one of this system.
    if (opcion.contains(u'\\') || nombre.startsWith(u'/'))
        return nombre;
    QString ruta = platform::programFile(nombre);
    // Programs named with the Windows extension run here without it.
    if (!QFileInfo::exists(ruta) && nombre.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        ruta = platform::programFile(nombre.chopped(4));
    return ruta;
}

void avisoOpcionNoImplementada()
{
    ui::MsgBox(QStringLiteral("Opcion no Implementada!\r"
                              "Comuniquese con su proveedor de sistemas"),
               ui::vbCritical | ui::vbOKOnly, QStringLiteral("Atención"));
}

void MenuExes(const QString& opcion, QString& parametroAdicional, qint64& idTarea)
{
    parametroAdicional = parametroAbreviado(parametroAdicional);
    FuenteDatos& db = fuenteDatos();
    const core::Sesion& sesion = core::sesion();
    const QList<std::pair<QString, QString>> valores = {
        {QStringLiteral("@server"), db.servidor()},
        {QStringLiteral("@dbname"), db.baseDatos()},
        {QStringLiteral("@usuario"), sesion.gUsuarioSesion},
        {QStringLiteral("@ParametroAdicional"), parametroAdicional},
        {QStringLiteral("@Caja"), sesion.gCaja},
    };
    // A ";" inside a value would end that pair early and add pairs of its own in the started
    // program: nothing is started.
    for (const auto& [clave, valor] : valores) {
        if (valor.contains(u';')) {
            ui::MsgBox(QStringLiteral("El valor de ") + clave +
                           QStringLiteral(" contiene \";\": no se inicia el programa."),
                       ui::vbCritical, QStringLiteral("Atención"));
            return;
        }
    }
    const QString cola =
        colaComando(valores[0].second, valores[1].second, valores[2].second,
                    passwordTraspaso(sesion.gPasswordSesion), valores[3].second, valores[4].second);
    const QString programa = rutaPrograma(opcion);
    // Program and arguments apart: the tail's words as the started program's arguments, which
    // joined with blanks give the tail back (without its first blank).
    const QStringList argumentos = cola.mid(1).split(u' ');

    core::runSteps(
        {[&]() -> std::optional<core::ErrorInfo> {
             if (!QFileInfo(programa).isFile())
                 return core::ErrorInfo{53,
                                        QStringLiteral("No se encuentra el programa %1.")
                                            .arg(QDir::toNativeSeparators(programa)),
                                        QStringLiteral("MenuExes"), std::nullopt};
             qint64 pid = 0;
             if (!QProcess::startDetached(programa, argumentos, platform::programFolder(), &pid))
                 return core::ErrorInfo{5,
                                        QStringLiteral("No se pudo iniciar el programa %1.")
                                            .arg(QDir::toNativeSeparators(programa)),
                                        QStringLiteral("MenuExes"), std::nullopt};
             idTarea = pid;
             return std::nullopt;
         },
         [&]() -> std::optional<core::ErrorInfo> {
             if (idTarea == 0)
                 avisoOpcionNoImplementada();
             return std::nullopt;
         }},
        core::reporterFor(QStringLiteral("MenuExes")));
}

} // namespace lookup
