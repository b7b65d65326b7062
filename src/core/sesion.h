// The session values the whole program reads: the signed-in application user and password, the
// cash desk, the tool bars' style and the configuration flags loaded at start-up. Set by the
// start-up, the sign-in window and the configuration loading; until then empty, false or null.
#pragma once

#include <QString>
#include <QVariant>

namespace core
{

struct Sesion {
    QString gUsuarioSesion;           // the signed-in application user
    QString gPasswordSesion;          // that user's password, or "~ ~" when the launcher signed in
    bool gSSConfidencialidad = false; // SS_CONFIDENCIALIDAD is "SI": restricted views apply
    QString gCaja;                    // the cash desk of this station (command line)
    QVariant gStyleBar;               // the tool bars' style, as the settings file gives it
    QString gTablaConfig;             // the configuration table's name in statements
    bool gUtilizarFechaDia = false;   // UTILIZARFECHADIA is "SI": FECHAOPERHASTA is the day
    QString gCantidadDecimales;       // CantidadDecimales: the decimals of amounts
    QString gParametroAdicional;      // the mode word of the command line
    // The workstation key: the computer name and the Windows user name in capitals joined by
    // "|"; it names the workstation's sections of the settings file.
    QString gPcUsuario;
    QString gProcesoLote; // the process-lot name of the audit rows; nothing sets it
    qint16 gTimeOut = 0;  // command time-out in seconds (statistics database)
    // The report connection "DSN=…; UID=…; PWD=…" built at start-up. It carries a password:
    // never logged, shown or written to a file.
    QString gDsnReportes;
    // The remote server last reached through the statistics database's configured sets:
    // server, database, login and password. The password is never logged, shown or written.
    QString gRemotoServidor;
    QString gRemotoBase;
    QString gRemotoUsuario;
    QString gRemotoPassword;
};

// The program-wide session values, created on first use.
Sesion& sesion();
// Back to empty values (tests).
void reiniciarSesion();

} // namespace core
