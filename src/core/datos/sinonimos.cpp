// The restricted-view rule: protected tables replaced by their "SS_" views in fixed textual
// forms, and the "@Admin_" prefix removed.
#include "core/datos/sinonimos.h"

#include "core/datos/texto_sql.h"
#include "core/sesion.h"

#include <QStringMatcher>

namespace core
{

namespace
{

struct Vista {
    const char* tabla;
    const char* vista;
};

const Vista kCuentas{"MA_CUENTAS", "SS_MA_CUENTAS"};
const Vista kDeposito{"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO"};
const Vista kAsientos{"MV_ASIENTOS", "SS_MV_ASIENTOS"};
const Vista kFamilias{"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS"};
const Vista kCajas{"V_TA_CAJAS", "SS_V_TA_CAJAS"};
const Vista kCuentasDiario{"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO"};
// The view's name has an underscore between CUENTAS and DIARIO; the table's has none.
const Vista kCuentasDiarioCCosto{"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO"};

// The characters around the name in the forms replaced, in order. The accounts table has a
// sixth form, "{" ... ".".
struct Forma {
    char antes;
    char despues;
};
constexpr Forma kFormas[] = {{' ', ' '}, {'(', ' '}, {' ', '.'}, {'(', '.'}, {',', '.'}};
constexpr Forma kFormaEscape{'{', '.'};

QString reemplazarForma(const QString& texto, const Vista& v, Forma f)
{
    const QString tabla = QLatin1String(v.tabla);
    const QString vista = QLatin1String(v.vista);
    return reemplazarSinCaso(texto, QLatin1Char(f.antes) + tabla + QLatin1Char(f.despues),
                             QLatin1Char(f.antes) + vista + QLatin1Char(f.despues));
}

QString reemplazarVista(QString texto, const Vista& v)
{
    for (const Forma f : kFormas)
        texto = reemplazarForma(texto, v, f);
    return texto;
}

bool enLista(const QStringList& lista, const QString& programa)
{
    return lista.contains(programa, Qt::CaseInsensitive);
}

} // namespace

ExcepcionesSinonimos& excepcionesSinonimos()
{
    static ExcepcionesSinonimos excepciones = excepcionesInstaladas();
    return excepciones;
}

ExcepcionesSinonimos excepcionesInstaladas()
{
    return {listaInstalacion(kProgramasConDeposito), listaInstalacion(kProgramasConFamilias)};
}

QString QuitarPrefijoAdmin(const QString& texto)
{
    // Run on every statement: most hold no "@" at all, and are given back as they are.
    if (!texto.contains(u'@'))
        return texto;
    return reemplazarSinCaso(texto, kPrefijoAdmin, QString(""));
}

QString SS_TSinonimos(const QString& texto, bool gEsAdmin, bool gSSConfidencialidad,
                      const QString& programa)
{
    if (gEsAdmin)
        return QuitarPrefijoAdmin(texto);
    // Journal entries are hidden only under the confidentiality setting; a statement on them
    // otherwise gets no view at all.
    if (contiene(texto, QLatin1String(kAsientos.tabla)) && !gSSConfidencialidad)
        return QuitarPrefijoAdmin(texto);

    QString s = reemplazarVista(texto, kCuentas);
    s = reemplazarForma(s, kCuentas, kFormaEscape);
    // A statement that names any object with the prefix reads the real accounts table
    // everywhere in it.
    if (contiene(s, kPrefijoAdmin)) {
        s = reemplazarSinCaso(s, kPrefijoAdmin + QLatin1String(kCuentas.tabla),
                              QLatin1String(kCuentas.tabla));
        s = reemplazarSinCaso(s, QLatin1String(kCuentas.vista), QLatin1String(kCuentas.tabla));
    }
    const ExcepcionesSinonimos& excepciones = excepcionesSinonimos();
    if (!enLista(excepciones.conDeposito, programa))
        s = reemplazarVista(s, kDeposito);
    s = reemplazarVista(s, kAsientos);
    if (!enLista(excepciones.conFamilias, programa))
        s = reemplazarVista(s, kFamilias);
    s = reemplazarVista(s, kCajas);
    s = reemplazarVista(s, kCuentasDiario);
    s = reemplazarVista(s, kCuentasDiarioCCosto);
    return QuitarPrefijoAdmin(s);
}

QString PreparaSentenciaEjecucion(const QString& texto, bool gEsAdmin, bool gSSConfidencialidad,
                                  const QString& programa)
{
    // Asked of every statement: the first word's matcher is made once.
    static const QStringMatcher create(QStringLiteral("CREATE"), Qt::CaseInsensitive);
    const bool reconstruye =
        create.indexIn(texto) >= 0 && contiene(texto, QStringLiteral("DROP")) &&
        !contiene(texto, QStringLiteral("DELETE")) && !contiene(texto, kPrefijoAdmin);
    if (reconstruye)
        return SS_TSinonimos(texto, gEsAdmin, gSSConfidencialidad, programa);
    return QuitarPrefijoAdmin(texto);
}

} // namespace core
