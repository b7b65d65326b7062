// `ModCuitAFIP`: the taxpayer-registry query. Signs in to the tax agency's authentication service
// and asks its registry for a CUIT through our `WSAA` and `WSSrPadronA5` clients, a new instance
// of each for every query; and the agency's province codes mapped to the system's own.
#pragma once

#include "customers/afip/ws_sr_padron_a5.h"
#include "customers/afip/wsaa.h"

#include "core/step_runner.h"

#include <QString>
#include <functional>
#include <memory>

namespace customers
{

// The installation setting of the private key's path (default "CPrivada.key" in the program
// folder) and of the default represented CUIT (no built-in value).
inline const QString kSettingClavePrivadaAfip = QStringLiteral("AFIP_CLAVE_PRIVADA");
inline const QString kSettingCuitRepresentada = QStringLiteral("AFIP_CUIT_REPRESENTADA");

// The service the login ticket is asked for.
inline const QString kServicioPadronA5 = QStringLiteral("ws_sr_padron_a5");
inline const QString kRutaLoginCms = QStringLiteral("/ws/services/LoginCms");
inline const QString kRutaWsdlPadronA5 =
    QStringLiteral("/sr-padron/webservices/personaServiceA5?wsdl");
inline const QString kRutaConstancia =
    QStringLiteral("/padron-puc-constancia-internet/ConsultaConstanciaAction.do?");

// The instances created last (none at start).
extern std::shared_ptr<afip::WSAA> gWSAA;
extern std::shared_ptr<afip::WSSrPadronA5> gPadronA5;

// A new instance stored in gWSAA (gPadronA5), or what the variable held when creation fails.
std::shared_ptr<afip::WSAA> ObtenerWSAA();
std::shared_ptr<afip::WSSrPadronA5> ObtenerPadronA5();

// The creators of the instances; one that returns nullptr is a failed creation. Empty
// functions restore ours. Used by tests.
void setCreadoresAfip(std::function<std::shared_ptr<afip::WSAA>()> wsaa,
                      std::function<std::shared_ptr<afip::WSSrPadronA5>()> padron);
// Drops gWSAA, gPadronA5, the creators and the tickets held in memory.
void reiniciarModCuitAFIP();

// Why a query failed: it ended early (a missing component or file, an answer other than Retry
// or Ignore), or a step raised an error (even when the operator went on). Its message has
// already been shown to the operator.
struct FallaConsulta {
    bool fallo = false;
    QString mensaje;
};

// Queries the registry for `Cuit`. Name, address, town, postal code and province are emptied as
// the query starts and filled from the answer; `CondIva` is written only by the VAT mapping
// (callers pass it empty). When `falla` is given it tells whether the query failed.
void consultaPadronContribuyentesAFIP(const QString& Cuit, QString& Nombre, QString& Direccion,
                                      QString& Localidad, QString& CodPostal, QString& Provincia,
                                      QString& CondIva, FallaConsulta* falla = nullptr);

// A step of the registry commands for core::runSteps: the error the action raised (a
// core::ErrorInfo, or a standard exception reported under `origen`), if any.
core::Step pasoPadron(std::function<void()> accion, const QString& origen);

// The VAT condition code (of TA_CONDIVA) for the registry's VAT and simplified-regime statuses.
// `monotributo` is asked only when the VAT status needs it.
QString condicionIva(const QString& impIva, const std::function<QString()>& monotributo);

// The system's province code (of TA_ESTADOS) for the agency's province code or name; "" when
// none matches. Errors of the database reach the caller.
QString CodProvincia(const QString& provincia);

} // namespace customers
