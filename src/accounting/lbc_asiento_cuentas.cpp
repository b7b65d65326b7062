// The journal-entry object's members about the chart of accounts and the fixed assets: whether
// an account takes entries, its flags and additional data, the check value of a code, and the
// next codes of fixed assets and of their change records.
#include "accounting/asiento_datos.h"
#include "accounting/asiento_valores.h"
#include "accounting/lbc_asiento.h"
#include "core/step_runner.h"
#include "platform/lang/lang.h"

namespace accounting
{

using namespace detail;

namespace
{

// The next whole number after the single value of a MAX statement; "1" when there is none.
QString siguienteDe(ado::Recordset& rs)
{
    // MAX over no rows still returns one row holding Null, so the Null test is what detects an
    // empty table. A maximum of 41 gives "42".
    const QVariant maximo = rs.BOF() ? QVariant() : rs.Fields(0).Value();
    return lang::isNull(maximo) ? QStringLiteral("1")
                                : lang::Trim(QString::number(aEntero32(maximo) + 1));
}

} // namespace

// An account takes entries when it exists, is neither withdrawn nor blocked, and is not a title. A
// Null Titulo counts as no title.
bool Lbc_Asiento::CuentaImputable(QString& Cuenta)
{
    bool resultado = false;
    ado::Recordset rs;
    atrapar(QStringLiteral("CuentaImputable"), {core::pasoDe([&] {
                // NUL characters are taken out as well as the outer spaces, so that they do not
                // become part of the literal compared with CODIGO.
                const QString codigo = lang::Trim(Cuenta).remove(QChar(0));
                abrir(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO ='") +
                          textoSQL(codigo) + QStringLiteral("' AND DADA_DE_BAJA=0 AND BLOQUEO = 0"),
                      rs);
                resultado = !rs.BOF() &&
                            !verdad(rs.Fields(QStringLiteral("Titulo")).Value()).value_or(false);
            })});
    cerrar(rs);
    return resultado;
}

// Title accounts pass here, unlike in CuentaImputable; a caller that cares reads Tipo. The
// optional outputs are written only for an account that is found and in use, and otherwise keep
// their old values.
bool Lbc_Asiento::ExisteCuentas(QString& Valor_Buscado, QVariant* Tipo, QVariant* NombreLeido,
                                QVariant* BiendeUso, QVariant* Ajustable)
{
    bool resultado = false;
    ado::Recordset rs;
    atrapar(QStringLiteral("ExisteCuentas"), {core::pasoDe([&] {
                abrir(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE Codigo = '") +
                          textoSQL(Valor_Buscado) + QStringLiteral("'"),
                      rs);
                if (rs.BOF())
                    return;
                // Null counts as a flag that is not set, whereas the "= 0" filters of
                // CuentaImputable drop an account with a Null flag.
                const auto es1 = [&](const char* campo) {
                    const QVariant v = rs.Fields(QString::fromLatin1(campo)).Value();
                    return !lang::isNull(v) && aNumero(v) == 1;
                };
                if (es1("DADA_DE_BAJA") || es1("BLOQUEO"))
                    return;
                resultado = true;
                if (Tipo)
                    *Tipo = rs.Fields(QStringLiteral("Titulo")).Value();
                if (NombreLeido)
                    *NombreLeido = rs.Fields(QStringLiteral("Descripcion")).Value();
                if (BiendeUso)
                    *BiendeUso = rs.Fields(QStringLiteral("BIENES")).Value();
                if (Ajustable)
                    *Ajustable = rs.Fields(QStringLiteral("Ajuste")).Value();
            })});
    cerrar(rs);
    return resultado;
}

bool Lbc_Asiento::ExisteDatosAdicionales(QString& Valor_Buscado, ado::Recordset& LRsTmp)
{
    bool resultado = false;
    atrapar(QStringLiteral("ExisteDatosAdicionales"), {core::pasoDe([&] {
                // The caller's recordset may still be open from earlier use, so it is closed
                // before it is opened again.
                cerrar(LRsTmp);
                abrir(QStringLiteral("SELECT * FROM MA_CUENTASADIC WHERE Codigo = '") +
                          textoSQL(Valor_Buscado) + QStringLiteral("'"),
                      LRsTmp);
                resultado = !LRsTmp.BOF();
            })});
    // The caller gets the answer only, never an open recordset.
    try {
        cerrar(LRsTmp);
    } catch (const ado::ComError&) {
        // The answer is read already: a close that fails changes nothing of it.
    }
    return resultado;
}

// Each digit is multiplied by the weight of its position, and the five weights repeat from the
// sixth character on. Other characters add nothing but still use up a position, so a separator
// shifts the weights of what follows.
qint16 Lbc_Asiento::CalculoDV(const QVariant& Cuenta)
{
    return sinTrampa([&] {
        static const int pesos[] = {9, 7, 5, 3, 1};
        const QString codigo = aTexto(Cuenta);
        qint16 suma = 0;
        for (qsizetype i = 0; i < codigo.size(); ++i) {
            const QChar c = codigo.at(i);
            const int digito =
                (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
            // The sum is formed as an int and checked before it is narrowed; otherwise a long code
            // would wrap around instead of raising the overflow error.
            const int total = suma + digito * pesos[i % 5];
            if (total > lang::kInt16Max)
                throw errorDesbordamiento();
            suma = qint16(total);
        }
        // Whole last digits are dropped until two remain: "99999999" sums to 225 + 189 = 414 and
        // gives 41, while "1234" sums to 50 and stays so.
        while (suma >= 100)
            suma = qint16(suma / 10);
        return suma;
    });
}

// Returns the code to use next, not the last one used: "1" for an empty table, and an empty text
// when the read fails.
QString Lbc_Asiento::UltimoIDBienDeUso()
{
    QString resultado;
    ado::Recordset rs;
    atrapar(QStringLiteral("UltimoIdBienDeUso"), {core::pasoDe([&] {
                abrir(QStringLiteral("SELECT MAX(CODIGO) AS [ELCODIGO] FROM MA_BIENES"), rs);
                resultado = siguienteDe(rs);
            })});
    cerrar(rs);
    return resultado;
}

// Change records are numbered separately for each asset, so the first one of any asset gets "1".
QString Lbc_Asiento::UltimoIDNovedadBienDeUso(QString& CodigoBien)
{
    QString resultado;
    ado::Recordset rs;
    // The code is converted inside the step, so a CodigoBien that is no whole number ends there
    // and never reaches the statement.
    atrapar(QStringLiteral("UltimoIdNovedadBienDeUso"), {core::pasoDe([&] {
                abrir(QStringLiteral("SELECT MAX(ID) AS [ELID] FROM MA_BIENES_novedades WHERE "
                                     "CODIGO = ") +
                          QString::number(aEnteroEstricto(CodigoBien)),
                      rs);
                resultado = siguienteDe(rs);
            })});
    cerrar(rs);
    return resultado;
}

} // namespace accounting
