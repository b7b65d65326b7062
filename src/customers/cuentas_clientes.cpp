// Customer and supplier accounts: code numbering under a prefix, the look-up by document number
// and the creation of the account and extra-data rows in one transaction.
#include "customers/cuentas_clientes.h"

#include "core/cuentas/cuentas.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "customers/texto_like.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <limits>

namespace customers
{

namespace
{

const QString kRutinaUltimoCodigo = QStringLiteral("UltimoClienteProveedor");
const QString kUno4 = QStringLiteral("   1");
constexpr int kLargoCalle = 50;

bool enBlanco(const QString& s)
{
    return lang::Trim(s).isEmpty();
}

QString texto(const QString& valor)
{
    return core::SQLValue(valor, QStringLiteral("'"));
}

QString derecha4(const QString& codigo)
{
    return core::gFunciones().FormatoCodigo(codigo, 4);
}

// A supplier default: trimmed, "1" when empty or "0", right-aligned in 4.
QString defectoProveedor(const QString& valor)
{
    QString v = lang::Trim(valor);
    if (v.isEmpty() || v == u"0")
        v = QStringLiteral("1");
    return derecha4(v);
}

// The account level's length from the segment lengths (0 when the chapter or sub-chapter has
// none; else the end of the last segment before the first one without digits).
int largoNivel(const core::SegmentosCuenta& s)
{
    if (s.gDigitosCapitulo == 0 || s.gDigitosSubCapitulo == 0)
        return 0;
    if (s.gDigitosRubro == 0)
        return s.gPosSubCapitulo;
    if (s.gDigitosSubRubro == 0)
        return s.gPosRubro;
    if (s.gDigitosCuenta == 0)
        return s.gPosSubRubro;
    if (s.gDigitosSubCuenta == 0)
        return s.gPosCuenta;
    return s.gPosSubCuenta;
}

// The number the leading digits of `resto` write; 0 when it does not begin with a digit.
qulonglong numeroInicial(const QString& resto)
{
    int n = 0;
    while (n < resto.size() && resto.at(n).isDigit() && resto.at(n).unicode() < 128)
        ++n;
    if (n == 0)
        return 0;
    bool ok = false;
    const qulonglong valor = resto.left(n).toULongLong(&ok);
    if (!ok || valor == std::numeric_limits<qulonglong>::max())
        throw lang::OverflowError("code number");
    return valor;
}

QString primerError(core::DB_Dll& db)
{
    const ado::Errors& errores = db.gCnn.Errors();
    return errores.Count() > 0 ? errores.Item(0).Description : QString();
}

void avisar(const QString& mensaje)
{
    ui::MsgBox(mensaje, ui::vbOKOnly, QCoreApplication::applicationName());
}

// The code of the first account of the list whose document number, trimmed, is `documento`.
std::optional<QString> cuentaPorDocumento(const QString& vista, const QString& documento)
{
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    std::optional<QString> codigo;
    if (db.ExisteEnTabla(vista, documento, QStringLiteral("NUMERO_DOCUMENTO"), &rs, 8, QString(),
                         true))
        codigo = lang::textOf(db.funciones().SinNulo(rs.Fields(QStringLiteral("Codigo")).Value()));
    db.CierraRecordset(rs);
    return codigo;
}

// Codes tried above a code taken by an account outside the customer or supplier list, before
// the creation gives up.
constexpr int kCodigosProbados = 100;

// The code after `codigo` under the same prefix, with the same width rule.
QString codigoSiguiente(const QString& titulo, const QString& codigo, int largoNivel)
{
    const int largoPrefijo = int(lang::Trim(titulo).size());
    const qulonglong numero = numeroInicial(codigo.mid(largoPrefijo)) + 1;
    return titulo + QString::number(numero).rightJustified(largoNivel - largoPrefijo, u'0');
}

// What a creation wrote: the code, or the reason nothing was written (an OK box told it).
struct Escritura {
    QString codigo;
    QString error;
};

// Creates the account in one transaction: the next code read under a lock held to the commit,
// so that two stations creating at once never take the same one; a code already in MA_CUENTAS
// (an account outside the list) is passed over for the next, a bounded number of times; the
// account row and, when the code has none yet, its extra-data row. Any failure is shown in an
// OK box and rolled back.
Escritura escribirCuenta(TipoCuenta tipo, bool generica, const CamposCuenta& campos,
                         const ConfigCuenta& config, const QString& nombre, int nivel)
{
    const bool proveedor = tipo == TipoCuenta::Proveedor;
    const core::Sesion& sesion = core::sesion();
    const QString titulo = proveedor ? sesion.gTituloProveedores : sesion.gTituloClientes;
    core::DB_Dll& db = core::gDB();
    core::GuardaTransaccion guarda(db);
    const auto fallo = [&](const QString& mensaje) {
        guarda.deshacer();
        avisar(mensaje);
        return Escritura{QString(), mensaje};
    };
    const auto fallaSentencia = [&] { return db.gCnn.Errors().Count() > 0; };
    // A look-up that had to reconnect leaves the transaction behind: nothing more is written,
    // or the account row would stand alone without its extra data.
    const auto transaccionPerdida = [&] {
        return fallo(
            QStringLiteral("Se perdió la conexión con la base de datos: la cuenta no se grabó."));
    };
    db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
    if (fallaSentencia())
        return fallo(primerError(db));
    const CodigoNuevo nuevo = siguienteCodigo(titulo, proveedor, true, nivel);
    if (!guarda.vigente())
        return transaccionPerdida();
    QString codigo = nuevo.codigo;
    if (codigo.isEmpty()) { // the numbering has reported why
        guarda.deshacer();
        return Escritura{QString(),
                         QStringLiteral("No se pudo obtener el código de la nueva cuenta")};
    }
    const int largoMaximo = int(titulo.size()) + nuevo.largoNivel - int(lang::Trim(titulo).size());
    for (int probados = 0;; ++probados) {
        if (codigo.size() > largoMaximo)
            return fallo(QStringLiteral("El código %1 excede el largo de las cuentas "
                                        "(%2 caracteres): no se creó la cuenta")
                             .arg(codigo)
                             .arg(largoMaximo));
        if (!db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), codigo, QStringLiteral("CODIGO")))
            break;
        if (!guarda.vigente())
            return transaccionPerdida();
        if (probados + 1 >= kCodigosProbados)
            return fallo(
                QStringLiteral("El código %1 ya existe: no se creó la cuenta").arg(codigo));
        codigo = codigoSiguiente(titulo, codigo, nuevo.largoNivel);
    }
    if (!guarda.vigente())
        return transaccionPerdida();
    db.EjecutaConsultaSQL(sentenciaCuenta(tipo, codigo, nombre));
    if (fallaSentencia())
        return fallo(primerError(db));
    if (!db.ExisteEnTabla(QStringLiteral("MA_CUENTASADIC"), codigo, QStringLiteral("CODIGO"))) {
        if (!guarda.vigente())
            return transaccionPerdida();
        db.EjecutaConsultaSQL(sentenciaDatosAdicionales(tipo, generica, codigo, campos, config));
        if (fallaSentencia())
            return fallo(primerError(db));
    }
    guarda.confirmar();
    if (fallaSentencia())
        return fallo(primerError(db));
    return Escritura{codigo, QString()};
}

} // namespace

ConfigCuenta leerConfigCuenta()
{
    return {core::Cfg(QStringLiteral("BRIM_LISTAPR")),
            core::Cfg(QStringLiteral("ClaseDePrecioDefault")),
            core::Cfg(QStringLiteral("MotivoVentasDefault")),
            core::Cfg(QStringLiteral("CondicionVentaDefault")),
            core::Cfg(QStringLiteral("MotivoComprasDefault")),
            core::Cfg(QStringLiteral("CondicionCompraDefault"))};
}

QString nombreGenerico(TipoCuenta tipo)
{
    return tipo == TipoCuenta::Cliente ? QStringLiteral("Consumidor Final")
                                       : QStringLiteral("Proveedores Varios");
}

QString documentoGenerico(TipoCuenta tipo)
{
    return tipo == TipoCuenta::Cliente ? QStringLiteral("99999999995") : QStringLiteral("11111");
}

int largoColumna(const QString& dataField)
{
    static const struct {
        const char* campo;
        int largo;
    } largos[] = {
        {"CONTACTO", 100},        // MA_CUENTAS.DESCRIPCION varchar(100)
        {"FANTASIA", 50},         // MA_CUENTASADIC.CONTACTO varchar(50)
        {"CALLE", 50},            // MA_CUENTASADIC.CALLE, cut to 50 by the row
        {"LOCALIDAD", 50},        // MA_CUENTASADIC.LOCALIDAD varchar(50)
        {"MAIL", 100},            // MA_CUENTASADIC.MAIL varchar(100)
        {"FAX", 150},             // MA_CUENTASADIC.FAX / fax$ varchar(150)
        {"NUMERO_DOCUMENTO", 20}, // MA_CUENTASADIC.NUMERO_DOCUMENTO varchar(20)
        {"CPOSTAL", 10},          // MA_CUENTASADIC.CPOSTAL varchar(10)
        {"PROVINCIA", 4},         // the coded fields: char(4)
        {"IVA", 4},
        {"DOCUMENTOTIPO", 4},
    };
    for (const auto& l : largos)
        if (dataField.compare(QLatin1String(l.campo), Qt::CaseInsensitive) == 0)
            return l.largo;
    return 0;
}

QString sentenciaCuenta(TipoCuenta tipo, const QString& codigo, const QString& nombre)
{
    return QStringLiteral("INSERT INTO MA_CUENTAS(CODIGO,DV,DESCRIPCION,TITULO,AJUSTE,INDICE,"
                          "BLOQUEO,LIBRO_IVA_COMPRAS,LIBRO_IVA_VENTAS,BIENES,DADA_DE_BAJA,"
                          "TIPOVISTA,CAJAYBANCO) VALUES (") +
           texto(codigo) + QStringLiteral(",0,") + texto(nombre) +
           QStringLiteral(",0,0,0,0,0,1,0,0,") +
           texto(tipo == TipoCuenta::Cliente ? QStringLiteral("CL") : QStringLiteral("PR")) +
           QStringLiteral(",0)");
}

QString sentenciaDatosAdicionales(TipoCuenta tipo, bool generica, const QString& codigo,
                                  const CamposCuenta& campos, const ConfigCuenta& config)
{
    const bool cliente = tipo == TipoCuenta::Cliente;
    // Customers fall back when a field is blank, suppliers when it is empty.
    const auto oSi = [cliente](const QString& valor, const QString& defecto) {
        return (cliente ? enBlanco(valor) : valor.isEmpty()) ? defecto : valor;
    };
    const auto siBlanco = [](const QString& valor, const QString& defecto) {
        return enBlanco(valor) ? defecto : valor;
    };
    const QString provincia = enBlanco(campos.PROVINCIA) ? kUno4 : derecha4(campos.PROVINCIA);

    QStringList v;
    v << texto(codigo);
    if (cliente) {
        v << texto(generica ? QString("") : campos.FANTASIA);
        v << texto(derecha4(config.CondicionVentaDefault)) << texto(config.BRIM_LISTAPR)
          << texto(config.ClaseDePrecioDefault) << texto(derecha4(config.MotivoVentasDefault));
    } else {
        v << texto(generica ? QStringLiteral(".") : oSi(campos.FANTASIA, QStringLiteral(".")));
        v << texto(defectoProveedor(config.CondicionCompraDefault)) << texto(QString(""))
          << texto(QString("")) << texto(defectoProveedor(config.MotivoComprasDefault));
    }
    if (generica) {
        v << texto(QStringLiteral(".")) << texto(QStringLiteral("1")) << texto(QStringLiteral("."))
          << texto(cliente ? provincia : kUno4) << texto(kUno4);
        const QString codigoIva = cliente ? QStringLiteral("3") : kUno4;
        v << texto(codigoIva) << texto(documentoGenerico(tipo)) << texto(codigoIva);
        v << (cliente ? texto(QString("")) : QStringLiteral("1")) << texto(QString(""));
    } else {
        v << texto(oSi(campos.CALLE, QStringLiteral(".")).left(kLargoCalle))
          << texto(oSi(campos.CPOSTAL, QStringLiteral("1")))
          << texto(oSi(campos.LOCALIDAD, QStringLiteral("."))) << texto(provincia) << texto(kUno4)
          << texto(siBlanco(campos.DOCUMENTOTIPO, kUno4));
        v << texto(cliente || !campos.NUMERO_DOCUMENTO.isEmpty() ? campos.NUMERO_DOCUMENTO
                                                                 : QStringLiteral("111"));
        v << texto(siBlanco(campos.IVA, kUno4));
        v << (cliente ? texto(campos.MAIL) : QStringLiteral("1")) << texto(lang::Trim(campos.FAX));
    }

    const QString cabeza =
        cliente ? QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO,CONTACTO,IDCOND_CPRA_VTA,"
                                 "IdLISTA,CLASE,IDMOTIVOVTA,CALLE,CPOSTAL,LOCALIDAD,PROVINCIA,PAIS,"
                                 "DOCUMENTO_TIPO,NUMERO_DOCUMENTO,IVA, MAIL,FAX) VALUES (")
                : QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO,CONTACTO,IDCOND_CPRA_VTA,"
                                 "IdLISTA,CLASE,IdMotivoCpra ,CALLE,CPOSTAL,LOCALIDAD,PROVINCIA,"
                                 "PAIS,DOCUMENTO_TIPO,NUMERO_DOCUMENTO,IVA,FCC_Sin_OC, fax$) "
                                 "VALUES (");
    return cabeza + v.join(u',') + u')';
}

QString otraFormaDocumento(const QString& documento)
{
    if (documento.size() == 13)
        return core::gFunciones().QuitarCaracteres(documento, QStringLiteral("-"),
                                                   QStringLiteral("/"), QStringLiteral("."));
    return documento.left(2) + u'-' + documento.mid(2, 8) + u'-' + documento.right(1);
}

QString patronPrefijo(const QString& prefijo)
{
    return escaparLike(prefijo) + u'%';
}

CodigoNuevo siguienteCodigo(const QString& Titulo, bool EsProveedor, bool bloqueado, int nivelLeido)
{
    core::DB_Dll& db = core::gDB();
    int largoPrefijo = 0;
    CodigoNuevo nuevo;
    QString ultimo;
    bool sinLectura = false;
    ado::Recordset rs;
    core::runSteps(
        {
            core::pasoDe([&] {
                if (nivelLeido >= 0)
                    return;
                core::CargarDigitosCuentas();
                core::CargarPosicionesCuentas();
            }),
            core::pasoDe([&] {
                largoPrefijo = lang::Trim(Titulo).size();
                nuevo.largoNivel =
                    nivelLeido >= 0 ? nivelLeido : largoNivel(core::segmentosCuenta());
            }),
            core::pasoDe([&] {
                QString sentencia = QStringLiteral("SELECT MAX(CODIGO) AS CODIGO FROM ") +
                                    (EsProveedor ? QStringLiteral("VT_PROVEEDORES")
                                                 : QStringLiteral("VT_CLIENTES")) +
                                    (bloqueado ? core::conBloqueoHastaConfirmar(db)
                                               : QStringLiteral("  with(nolock) ")) +
                                    QStringLiteral("WHERE CODIGO LIKE ") +
                                    texto(patronPrefijo(Titulo)) + QStringLiteral(" ESCAPE '!' ");
                db.AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly,
                                  ado::adLockReadOnly, -1, true);
            }),
            core::pasoDe([&] {
                // Read under the lock, a code that could not be read is none: the transaction
                // it was read in is over, and no other code may be taken in its place.
                sinLectura = bloqueado && rs.State() != ado::adStateOpen;
                if (sinLectura)
                    return;
                ultimo = lang::Trim(lang::textOf(
                    db.funciones().SinNulo(rs.Fields(QStringLiteral("CODIGO")).Value())));
            }),
            core::pasoDe([&] {
                if (sinLectura)
                    return;
                const int ancho = nuevo.largoNivel - largoPrefijo;
                if (ancho < 0)
                    throw core::ErrorInfo{
                        5,
                        QStringLiteral("Las cuentas configuradas (Digitos_Capitulo … "
                                       "Digitos_SubCuenta) tienen %1 dígitos hasta su nivel, "
                                       "menos que el prefijo «%2»: no se puede numerar la "
                                       "cuenta nueva.")
                            .arg(nuevo.largoNivel)
                            .arg(Titulo),
                        QString(), std::nullopt};
                const qulonglong numero = numeroInicial(ultimo.mid(largoPrefijo)) + 1;
                nuevo.codigo = Titulo + QString::number(numero).rightJustified(ancho, u'0');
            }),
        },
        core::reporterFor(kRutinaUltimoCodigo));
    db.CierraRecordset(rs);
    return nuevo;
}

QString UltimoClienteProveedor(const QString& Titulo, bool EsProveedor)
{
    return siguienteCodigo(Titulo, EsProveedor).codigo;
}

ResultadoCuenta agregarCuenta(TipoCuenta tipo, bool generica, const CamposCuenta& campos)
{
    const bool proveedor = tipo == TipoCuenta::Proveedor;
    const core::Sesion& sesion = core::sesion();
    const QString titulo = proveedor ? sesion.gTituloProveedores : sesion.gTituloClientes;
    const QString vista =
        proveedor ? QStringLiteral("VT_PROVEEDORES") : QStringLiteral("VT_CLIENTES");
    const QString nombre = generica ? nombreGenerico(tipo) : campos.CONTACTO;

    // The numbering is asked first, as always: a chart whose levels cannot hold the prefix is
    // reported even when the account exists. The code written is taken again under the lock.
    const CodigoNuevo numeracion = siguienteCodigo(titulo, proveedor);
    if (numeracion.codigo.isEmpty())
        return {QString(), false,
                QStringLiteral("No se pudo obtener el código de la nueva cuenta")};
    const ConfigCuenta config = leerConfigCuenta();

    const QString documento =
        generica ? documentoGenerico(tipo) : lang::Trim(campos.NUMERO_DOCUMENTO);
    if (!documento.isEmpty()) {
        for (const QString& forma : {documento, otraFormaDocumento(documento)})
            if (std::optional<QString> codigo = cuentaPorDocumento(vista, forma))
                return {*codigo, false, QString()};
    }

    Escritura escrita;
    const bool hecha = core::EscribirEnTransaccion(core::gDB(), [&] {
        escrita = escribirCuenta(tipo, generica, campos, config, nombre, numeracion.largoNivel);
        return !escrita.codigo.isEmpty();
    });
    if (hecha)
        return {escrita.codigo, true, QString()};
    if (escrita.error.isEmpty()) // the operator stopped waiting for a busy database
        escrita.error = QStringLiteral("La base de datos está ocupada: no se creó la cuenta");
    return {QString(), false, escrita.error};
}

} // namespace customers
