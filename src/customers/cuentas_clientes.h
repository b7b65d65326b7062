// Customer and supplier accounts: the next free account code under a parent prefix, and the
// find-or-create of an account by its document number (the account row of MA_CUENTAS and its
// extra-data row of MA_CUENTASADIC), with the statements they send.
#pragma once

#include <QString>
#include <optional>

namespace customers
{

enum class TipoCuenta { Cliente, Proveedor };

// The texts of the customer window's fields an account is made from, as typed.
struct CamposCuenta {
    QString CONTACTO; // the name
    QString FANTASIA;
    QString CALLE;
    QString CPOSTAL;
    QString LOCALIDAD;
    QString PROVINCIA;
    QString IVA;
    QString DOCUMENTOTIPO;
    QString NUMERO_DOCUMENTO;
    QString MAIL;
    QString FAX;
};

// The configuration values of the extra-data row, as Cfg gives them (one blank when missing).
struct ConfigCuenta {
    QString BRIM_LISTAPR;
    QString ClaseDePrecioDefault;
    QString MotivoVentasDefault;
    QString CondicionVentaDefault;
    QString MotivoComprasDefault;
    QString CondicionCompraDefault;
};
ConfigCuenta leerConfigCuenta();

// The name of a generic account and the document number it is made and found with.
QString nombreGenerico(TipoCuenta tipo);
QString documentoGenerico(TipoCuenta tipo);

// The longest text each field can give its column (MA_CUENTAS.DESCRIPCION for the name, the
// columns of MA_CUENTASADIC for the rest; the street is cut to 50 by the extra-data row): the
// window's boxes take no more, so an account is never refused for a text too long.
int largoColumna(const QString& dataField);

// "INSERT INTO MA_CUENTAS(...) VALUES (...)" of a new account.
QString sentenciaCuenta(TipoCuenta tipo, const QString& codigo, const QString& nombre);
// "INSERT INTO MA_CUENTASADIC (...) VALUES (...)" of the account's extra data: the fields with
// their fallbacks for a regular account, the fixed values for a generic one.
QString sentenciaDatosAdicionales(TipoCuenta tipo, bool generica, const QString& codigo,
                                  const CamposCuenta& campos, const ConfigCuenta& config);

// The other form of a document number: a 13-character number without its "-", "/" and ".";
// any other as its first two characters, "-", characters 3 to 10, "-" and its last character.
QString otraFormaDocumento(const QString& documento);

// The LIKE pattern of the codes under a prefix: the prefix as a literal (its own wildcards and
// the escape character escaped with "!") followed by "%", for "LIKE <pattern> ESCAPE '!'".
QString patronPrefijo(const QString& prefijo);

// The next code under a prefix and the account level's length it was computed for.
struct CodigoNuevo {
    QString codigo; // "" when no code could be made (the error was reported)
    int largoNivel = 0;
};
// Reads the segment lengths, the level's length and the highest code under `Titulo` in
// VT_PROVEEDORES (`EsProveedor`) or VT_CLIENTES, and writes `Titulo` followed by the next
// number with at least (level − prefix length) digits. Every failure goes to InformarError
// ("UltimoClienteProveedor"): Retry repeats the step, Ignore goes on, anything else leaves; a
// level shorter than the prefix is such a failure.
CodigoNuevo siguienteCodigo(const QString& Titulo, bool EsProveedor);
QString UltimoClienteProveedor(const QString& Titulo, bool EsProveedor);

// The outcome of a find-or-create.
struct ResultadoCuenta {
    QString codigo;      // the account found or created; "" when none
    bool creada = false; // a new account was written
    QString motivo;      // why no code came back (for the window's status label)
};

// Finds the account by its document number in the customer or supplier list (as typed, then in
// its other form) or creates it under the configured prefix (`gTituloClientes` or
// `gTituloProveedores`). A generic account is looked up by its own document number; an empty
// number is not looked up. The account row and its extra-data row are written in one
// transaction; a code already taken is computed again and tried once more. A code longer than
// the prefix plus the level's width, a code still taken and a failed insert are told in an OK
// box and create nothing.
ResultadoCuenta agregarCuenta(TipoCuenta tipo, bool generica, const CamposCuenta& campos);

} // namespace customers
