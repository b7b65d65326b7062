// Account-code segments, voucher numbers and the means-of-payment look-ups.
#include "core/cuentas/cuentas.h"

#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"

#include <array>
#include <functional>
#include <optional>

namespace core
{

namespace
{
// The six segments in order, each with its configuration key (the two loaders' keys differ only
// in case, and the configuration table ignores case).
struct Segmento {
    const char* clave;
    qint16 SegmentosCuenta::*digitos;
    qint16 SegmentosCuenta::*posicion;
};
constexpr std::array<Segmento, 6> kSegmentos = {{
    {"Digitos_Capitulo", &SegmentosCuenta::gDigitosCapitulo, &SegmentosCuenta::gPosCapitulo},
    {"Digitos_SubCapitulo", &SegmentosCuenta::gDigitosSubCapitulo,
     &SegmentosCuenta::gPosSubCapitulo},
    {"Digitos_Rubro", &SegmentosCuenta::gDigitosRubro, &SegmentosCuenta::gPosRubro},
    {"Digitos_SubRubro", &SegmentosCuenta::gDigitosSubRubro, &SegmentosCuenta::gPosSubRubro},
    {"Digitos_Cuenta", &SegmentosCuenta::gDigitosCuenta, &SegmentosCuenta::gPosCuenta},
    {"Digitos_SubCuenta", &SegmentosCuenta::gDigitosSubCuenta, &SegmentosCuenta::gPosSubCuenta},
}};

const QStringList kMediosDePago = {"EF", "RI", "RG", "RB", "RO"};
const QString kTarjeta = QStringLiteral("TJ");
const QString kTablaCuentas = QStringLiteral("ma_cuentas");

// The account whose `campo` holds the value, the recordset left open on its row.
bool buscarPorCampo(const QString& valor, const QString& campo, ado::Recordset& rs)
{
    return gDB().ExisteEnTabla(kTablaCuentas, valor, campo, &rs, 8, QString(), true);
}

// The row's MedioDePago, trimmed, and its description, trimmed.
QString medioDePago(ado::Recordset& rs, QString& Descripcion)
{
    const Funciones& f = gDB().funciones();
    Descripcion =
        lang::Trim(lang::textOf(f.SinNulo(rs.Fields(QStringLiteral("Descripcion")).Value())));
    return lang::Trim(lang::textOf(f.SinNulo(rs.Fields(QStringLiteral("MedioDePago")).Value())));
}

// The account's MedioDePago, trimmed, with `Descripcion` set from its row; nothing when no
// account is found. The account is `Cuenta` by its main code when given, else the typed code
// found by `buscarTipeado`; nothing typed finds nothing.
std::optional<QString>
medioDeLaCuenta(const QString& CodigoTipeado, const QString& Cuenta, QString& Descripcion,
                const std::function<bool(const QString&, ado::Recordset&)>& buscarTipeado)
{
    ado::Recordset rs;
    bool encontrada = false;
    if (!Cuenta.isEmpty())
        encontrada = buscarPorCampo(lang::Trim(Cuenta), QStringLiteral("Codigo"), rs);
    else if (!lang::Trim(CodigoTipeado).isEmpty())
        encontrada = buscarTipeado(lang::Trim(CodigoTipeado), rs);
    std::optional<QString> medio;
    if (encontrada)
        medio = medioDePago(rs, Descripcion);
    gDB().CierraRecordset(rs);
    return medio;
}

// A segment's configured length: the number its text holds, rounded half to even.
qint16 largoConfigurado(const Segmento& s)
{
    return lang::CInt(lang::Val(Cfg(QString::fromLatin1(s.clave))));
}
} // namespace

SegmentosCuenta& segmentosCuenta()
{
    static SegmentosCuenta valores;
    return valores;
}

void reiniciarSegmentosCuenta()
{
    segmentosCuenta() = SegmentosCuenta();
}

void CargarDigitosCuentas()
{
    SegmentosCuenta& v = segmentosCuenta();
    int total = 0;
    for (const Segmento& s : kSegmentos) {
        v.*s.digitos = largoConfigurado(s);
        total += v.*s.digitos;
    }
    v.gDigitosTotal = lang::CInt(total);
}

void CargarPosicionesCuentas()
{
    SegmentosCuenta& v = segmentosCuenta();
    int posicion = 0;
    for (const Segmento& s : kSegmentos) {
        posicion += largoConfigurado(s);
        v.*s.posicion = lang::CInt(posicion);
    }
    v.gPosTotal = v.gPosSubCuenta;
}

QString FormatoNroComprobante(const QString& PuntoVenta, const QString& Numero,
                              const QString& Letra)
{
    return lang::Format(lang::Val(PuntoVenta), QStringLiteral("0000")) + QLatin1Char('-') +
           lang::Format(lang::Val(Numero), QStringLiteral("00000000")) +
           gFunciones().AlinearDerecha(Letra, 1);
}

bool CuentaEsMedioDePago(const QString& CodigoTipeado, QString& Descripcion, const QString& Cuenta)
{
    Descripcion = QString("");
    const auto medio = medioDeLaCuenta(CodigoTipeado, Cuenta, Descripcion,
                                       [](const QString& codigo, ado::Recordset& rs) {
                                           QString copia = codigo;
                                           bool porOpcional = true;
                                           return ExisteCuenta(copia, &rs, true, porOpcional);
                                       });
    return medio && kMediosDePago.contains(*medio, Qt::CaseInsensitive);
}

bool CuentaEsTarjeta(const QString& CodigoTipeado, QString& Descripcion, const QString& Cuenta)
{
    const auto medio = medioDeLaCuenta(
        CodigoTipeado, Cuenta, Descripcion, [](const QString& codigo, ado::Recordset& rs) {
            return buscarPorCampo(codigo, QStringLiteral("CodigoOpcional"), rs);
        });
    return medio && medio->compare(kTarjeta, Qt::CaseInsensitive) == 0;
}

} // namespace core
