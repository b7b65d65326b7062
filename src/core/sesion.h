// The session values the whole program reads: the signed-in application user and password, the
// cash desk, the tool bars' style and the configuration flags loaded at start-up. Set by the
// start-up, the sign-in window and the configuration loading; until then empty, false or null.
#pragma once

#include "platform/lang/lang.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace core
{

// An installation setting's list of program names.
QStringList listaInstalacion(const char* clave);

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

    // ---- Set by the start-up ----
    QString gMenu;         // "@Menu" of the command line
    QString gArchivoAyuda; // the program's help file
    qint32 gCFondo = 0;    // background of the input box that has the focus (CFondo)
    qint32 gCLetra = 0;    // CLetra

    // ---- The configuration loaded at start-up (TA_CONFIGURACION, group "DATOS") ----
    bool gMostrarStockenConsultas = false;
    QString gTituloClientes;
    QString gTituloProveedores;
    bool gExigeClaveConsultaLikeArticulos = false;
    bool gUsaConsultaLike = false;
    bool gUsaMultilesMonedas = false;
    bool gUsaFacturaProforma = false; // the user's "verproforma" when the option is on
    bool gUsaCCosto = false;
    bool gUsaStkStockUdKg = false;
    QString gUNegocio;  // the session user's business unit ("   1" when the user has none)
    QString gClasePUsa; // the session user's price classes, without commas
    QString gUnidadDeMedidaM3;
    QString gUnidadDeMedidaBL;
    QString gUnidadDeMedidaKG;
    qint16 gPeriodo = 0;
    bool gRazonSocialPorUneg = false;
    bool gValidaCodigoBarra = false;
    bool gModuloOrdenDeTrabajo = false;
    bool gVModificaCPrecio = false;
    bool gCModificaCPrecio = false;
    bool gMaderera = false;
    QString gMadTiras;
    QString gMadP2;
    QString gMadMl;
    QString gMadM2;
    QString gMadHojas;
    QString gMadMlP2;
    QString gMadM2P2;
    QString gMadMlM2;
    QString gCuentaCtroDist;
    lang::Currency gMaxDto;
    lang::Currency gMaxDtoProforma;
    bool gPideClaveStockNeg = false;
    bool gPideClaveMarkUpBase = false;
    bool gPideClaveLimiteCredito = false;
    bool gSSBloqueoActivo = false;
    bool gAsignacionAutomaticaDeLoteING = false;
    bool gAsignacionAutomaticaDeLoteINGOP = false;
    qint16 gCondIvaEmpresa = 0;    // the company's (or the business unit's) VAT condition
    QString gCondIvaUnidadNegocio; // the business unit's VAT condition as configured
    QString gTopDefault;           // Top_Default, "1000" when not set

    // ---- Deployment values (the installation settings PROGRAMAS_VENTA and
    // PROGRAMAS_ARTICULOS, comma-separated; empty unless the installation names them) ----
    // Executable names (without folder and extension, any case) of the suite's sales programs,
    // which read their own decimals and check an article's business unit, and of its article
    // program, which takes codes without quantity or lot prefixes. The station is in neither.
    QStringList programasVenta = listaInstalacion("PROGRAMAS_VENTA");
    QStringList programasArticulos = listaInstalacion("PROGRAMAS_ARTICULOS");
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
