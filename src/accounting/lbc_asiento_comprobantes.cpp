// The journal-entry object's members about vouchers: numbering defaults of a voucher type, the
// letter of a sale, incoming voucher types, and the duplicate check of a voucher in the journal.
#include "accounting/asiento_datos.h"
#include "accounting/asiento_valores.h"
#include "accounting/lbc_asiento.h"
#include "core/cuentas/cuentas.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/datos/sql_literales.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

namespace accounting
{

using namespace detail;

namespace
{

// DatosComprobante joins one of these letters to a column name, as in A_ULTIMO_NRO, so a letter
// outside the list must be turned away before the row is read.
const QString kLetras = QStringLiteral("ABCXEMR");

// Texts from callers enter the statements of this file as quoted literals through here; numbers go
// in through textoNumero and dates through FechaSQL.
QString lit(const QString& texto)
{
    return core::SQLValue(texto, QStringLiteral("'"));
}

// A field's value as text, Null read as an empty text.
QString texto(ado::Recordset& rs, const QString& campo)
{
    const QVariant v = rs.Fields(campo).Value();
    if (lang::isNull(v))
        return QString();
    // Dates need their own branch so that ValidaComprobante hands back day, month and year in that
    // order, without a time.
    if (v.typeId() == QMetaType::QDateTime)
        return lang::Format(v.toDateTime(), QStringLiteral("dd/mm/yyyy"));
    return v.toString();
}

// Used where CODIGO or TC is compared with the four-place form of the type; ExisteEnMVAsientos and
// ExisteEnMVAsientos2 compare TC with the trimmed text alone.
QString codigo4(const QString& tc)
{
    return core::gFunciones().FormatoCodigo(lang::Trim(tc), 4);
}

} // namespace

// L is both input and output: it picks the columns to read and comes back trimmed, or empty when
// the type has no row. Nro receives the last number issued, not the next one. The call also
// changes gTalonario, which outlives it.
void Lbc_Asiento::DatosComprobante(const QString& TC, QString& suc, QString& Nro, QString& L,
                                   const QString& Uneg)
{
    // This exit leaves the arguments and gTalonario as they were, unlike a type without a row,
    // which clears them.
    if (L.isEmpty() || !kLetras.contains(L, Qt::CaseInsensitive))
        return;
    ado::Recordset rs;
    // The last number issued, read under a lock held to the end of the writer's transaction.
    const QString base = QStringLiteral("SELECT * FROM V_TA_CPTE") +
                         core::conBloqueoHastaConfirmar(core::gDB()) +
                         QStringLiteral("WHERE CODIGO = ") + lit(codigo4(TC));
    const QString orden = QStringLiteral(" ORDER BY TALONARIO");
    bool hallado = false;
    atrapar(QStringLiteral("DatosComprobante"),
            {core::pasoDe([&] {
                 // Only the first row is read, so the order by TALONARIO decides which one serves
                 // when several match. With a Uneg its own row is tried first, and the statement
                 // without that filter is the fallback.
                 abrir(Uneg.isEmpty() ? base + orden
                                      : base + QStringLiteral(" AND UNEGOCIO = ") +
                                            lit(core::gFunciones().FormatoCodigo(Uneg, 4)) + orden,
                       rs, ado::adOpenDynamic, ado::adLockOptimistic);
                 if (rs.BOF() && !Uneg.isEmpty())
                     abrir(base + orden, rs, ado::adOpenDynamic, ado::adLockOptimistic);
                 // BOF straight after opening means no rows. The flag is set last, so an open that
                 // throws leaves it false.
                 hallado = !rs.BOF();
             }),
             core::pasoDe([&] {
                 if (!hallado) {
                     suc.clear();
                     Nro.clear();
                     L.clear();
                     gTalonario = 0;
                     return;
                 }
                 const QString letra = lang::Trim(L);
                 // For letter A, an A_SUC_DEFAULT of 3 gives "0003" and an A_ULTIMO_NRO of 125
                 // gives "00000125". A Null column reads as empty text, which Val takes as 0,
                 // giving "0000".
                 suc = lang::Format(lang::Val(texto(rs, letra + QStringLiteral("_SUC_DEFAULT"))),
                                    QStringLiteral("0000"));
                 Nro = lang::Format(lang::Val(texto(rs, letra + QStringLiteral("_ULTIMO_NRO"))),
                                    QStringLiteral("00000000"));
                 L = letra;
                 gTalonario = aEntero16(lang::Val(texto(rs, QStringLiteral("TALONARIO"))));
             })});
    cerrar(rs);
}

// The configured CONDIVA decides first. With 1, the client's condition chooses: 2 gives A and 3
// gives B, while an empty one counts as 0 and gives A. With another value the client is not looked
// at, and the answer is C, or Z when nothing is configured.
QString Lbc_Asiento::DeterminaLetra(QString& COND_IVA_CLIEN)
{
    return sinTrampa([&] {
        if (lang::Val(core::Cfg(QStringLiteral("CONDIVA"))) == 1)
            return lang::Val(COND_IVA_CLIEN) > 2 ? QStringLiteral("B") : QStringLiteral("A");
        return lang::Trim(core::Cfg(QStringLiteral("CONDIVA"))).isEmpty() ? QStringLiteral("Z")
                                                                          : QStringLiteral("C");
    });
}

// Types in the two fixed lists are answered without the database. For the others the rule is that
// a type with no numbering of its own is an incoming one; a type without a row, or with no
// letters, answers false.
bool Lbc_Asiento::ComprobanteEntrada(QString& TC)
{
    // The whole text is compared, ignoring case but not spaces, so a padded code passes both lists
    // and is looked up in the table, where codigo4 trims it.
    static const QStringList entrada = {"FCC", "NDC", "NCC", "FPC", "NCCP"};
    static const QStringList propios = {"FC", "ND", "NC", "FP", "NCFP", "CBFP", "PGFP"};
    if (entrada.contains(TC, Qt::CaseInsensitive))
        return true;
    if (propios.contains(TC, Qt::CaseInsensitive))
        return false;
    bool resultado = false;
    ado::Recordset rs;
    QString letras;
    std::vector<core::Step> pasos{core::pasoDe([&] {
        abrir(QStringLiteral("SELECT * FROM TA_COMPROBANTES WHERE CODIGO = ") + lit(codigo4(TC)),
              rs);
        if (!rs.BOF())
            letras = lang::Trim(texto(rs, QStringLiteral("Letras")));
    })};
    // One step per letter once the letters are known; each letter overwrites the answer.
    if (atrapar(QStringLiteral("ComprobanteEntrada"), pasos)) {
        std::vector<core::Step> porLetra;
        // The steps run after this loop has ended, so x is captured by value; the recordset and
        // the answer are captured by reference and must outlive the second atrapar, which is why
        // rs is closed only after it.
        for (const QChar x : letras)
            porLetra.push_back(core::pasoDe([&, x] {
                // Set before the columns are read, so a read that throws leaves false for this
                // letter.
                resultado = false;
                bool numerada = false;
                // A single positive column is enough: 0, 1 and 0 make the letter numbered and the
                // answer false. The read stands to the left of the "or", so each of the three
                // columns is read even after a positive one.
                for (const char* sufijo : {"_ULTIMO_NRO", "_NRO_DESDE", "_NRO_HASTA"})
                    numerada = aNumero(lang::Val(aTexto(
                                   rs.Fields(QString(x) + QLatin1String(sufijo)).Value()))) > 0 ||
                               numerada;
                resultado = !numerada;
            }));
        atrapar(QStringLiteral("ComprobanteEntrada"), porLetra);
    }
    cerrar(rs);
    return resultado;
}

// True means the voucher is free, and Numero may then hold a newer number that the user accepted.
// On false for a registered voucher, Mensaje tells why, and the optional pointers receive the data
// of the line found.
bool Lbc_Asiento::ValidaComprobante(const QString& TC, const QString& Sucursal, QString& Numero,
                                    const QString& Letra, QString& Mensaje, QString* MesOP,
                                    QString* NroAsiento, QString* FechaAsto, const QString& Cuenta,
                                    QString* PeriodoModif)
{
    const QString numeroPrevio = Numero;
    ado::Recordset rs;
    try {
        return sinTrampa([&] {
            // A given account narrows all three searches, so the same voucher under other accounts
            // only counts as free.
            const QString cuenta = lang::Trim(Cuenta).isEmpty()
                                       ? QString()
                                       : QStringLiteral(" AND CUENTA = ") + lit(Cuenta);
            // The SUBDIARIO assigned to this voucher type becomes the register filter of the first
            // two searches.
            const QString tipoReg =
                core::gDB()
                    .DatosTabla(QStringLiteral("MA_SUBDIARIOSCOMPROBANTES"), lang::Trim(TC),
                                QStringLiteral("SUBDIARIO"), QStringLiteral("TC"))
                    .toString();
            // Within the writer's transaction the number checked stays free until it commits.
            const QString select = QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS") +
                                   core::conBloqueoHastaConfirmar(core::gDB()) +
                                   QStringLiteral("WHERE ");
            const QString voucher =
                QStringLiteral("TC = ") + lit(codigo4(TC)) + QStringLiteral(" AND SUCURSAL = ") +
                lit(Sucursal) + QStringLiteral(" AND NUMERO = ") + lit(Numero) +
                QStringLiteral(" AND LETRA = ") + lit(lang::Trim(Letra)) + cuenta;
            const QString tipo =
                QStringLiteral("TIPO_REG = ") + lit(tipoReg) + QStringLiteral(" AND ");
            // An empty date gives the literal NULL, which matches no line.
            const QString fecha = QStringLiteral(" AND Fecha = ") +
                                  core::gFunciones().FechaSQL(FechaAsto ? *FechaAsto : QString());
            // The searches go from narrow to wide. The last one alone would settle whether the
            // voucher exists; the earlier ones make the line reported to the caller the closest
            // match, by register and date first, then by register.
            abrir(select + tipo + voucher + fecha, rs);
            if (rs.BOF())
                abrir(select + tipo + voucher, rs);
            if (rs.BOF())
                abrir(select + voucher, rs);
            if (rs.BOF()) {
                cerrar(rs);
                return true;
            }
            // Upper case lets one comparison cover the spellings of a false value. Other values,
            // an empty one included, go on to report the entry that holds the voucher.
            const QString modifica =
                core::gDB()
                    .DatosTabla(QStringLiteral("TA_COMPROBANTES"), lang::Trim(TC),
                                QStringLiteral("ModificaNumeracion"), QStringLiteral("Codigo"))
                    .toString()
                    .toUpper();
            if (modifica == QLatin1String("FALSO") || modifica == QLatin1String("FALSE") ||
                modifica == QLatin1String("0")) {
                cerrar(rs);
                // Numero is the caller's variable, so the proposal is written straight into it:
                // "00000125" leads to 126.
                Numero = textoNumero(lang::Val(Numero) + 1);
                // Each nested check may propose again. If 125 and 126 are taken and the user
                // accepts 126 and then 127, the inner calls return true and the caller is left
                // with 127.
                const int respuesta =
                    ui::MsgBox(QStringLiteral("El Comprobante Duplicado, el nuevo numero es: ") +
                                   core::FormatoNroComprobante(Sucursal, Numero, Letra),
                               ui::vbYesNo + ui::vbExclamation, QStringLiteral("Atencion"));
                // An accepted number is checked again; when that check fails the voucher is
                // still a duplicate here.
                if (respuesta == ui::vbYes &&
                    ValidaComprobante(TC, Sucursal, Numero, Letra, Mensaje))
                    return true;
                // A refusal at any depth brings back the number this call was given, and this text
                // replaces what a nested check wrote.
                Numero = numeroPrevio;
                Mensaje = QStringLiteral("Comprobante duplicado");
                return false;
            }
            const QString mes = texto(rs, QStringLiteral("Mes_Operativo"));
            const QString nro = texto(rs, QStringLiteral("NUMERO ASIENTO"));
            if (MesOP)
                *MesOP = mes;
            if (NroAsiento)
                *NroAsiento = nro;
            if (PeriodoModif)
                *PeriodoModif = texto(rs, QStringLiteral("PERIODO"));
            // The date served as a filter in the first search; from here on the caller holds the
            // date of the line found, which may differ when a wider search matched.
            if (FechaAsto)
                *FechaAsto = texto(rs, QStringLiteral("fecha"));
            Mensaje = QStringLiteral("Comprobante registrado en el Asiento ") + mes +
                      QStringLiteral("-") + nro;
            const QString registro = texto(rs, QStringLiteral("Tipo_Reg"));
            if (!lang::Trim(registro).isEmpty())
                Mensaje += QStringLiteral("\r\n Para el subdiario: ") + registro;
            cerrar(rs);
            return false;
        });
    } catch (const ErrorAsiento& e) {
        // A check that could not be completed answers false, so the number is not taken as free.
        core::avisarError(e.error(), QStringLiteral("ValidaComprobante"), ui::vbOKOnly);
        return false;
    }
}

// The read uses NOLOCK: it does not wait for other writers and may see lines not yet committed. It
// therefore reserves nothing, unlike the locked search of ValidaComprobante.
bool Lbc_Asiento::ExisteEnMVAsientos(QString& TC, QString& suc, QString& Nro, QString& L,
                                     const std::optional<QVariant>& Proveedor,
                                     ado::Recordset* lrcsaux)
{
    QString sql = QStringLiteral("SELECT * FROM MV_ASIENTOS WITH(NOLOCK) WHERE TC = ") +
                  lit(lang::Trim(TC)) + QStringLiteral(" AND SUCURSAL = ") + lit(suc) +
                  QStringLiteral(" AND NUMERO = ") + lit(Nro) + QStringLiteral(" AND LETRA = ") +
                  lit(lang::Trim(L));
    if (Proveedor)
        sql += QStringLiteral(" AND CABCUENTA = ") + lit(lang::Trim(Proveedor->toString()));
    bool resultado = false;
    ado::Recordset propio;
    // A caller that passes lrcsaux gets the rows in it, left open here for reading on; without it
    // a local recordset serves just for the answer.
    ado::Recordset& rs = lrcsaux ? *lrcsaux : propio;
    atrapar(QStringLiteral("ExisteEnMVAsientos"), {core::pasoDe([&] {
                abrir(sql, rs, ado::adOpenDynamic, ado::adLockOptimistic);
                resultado = !rs.BOF();
            })});
    return resultado;
}

// Narrower than ExisteEnMVAsientos: the line must also belong to the given entry number and month
// and not be a summary line. The register type is accepted but plays no part.
bool Lbc_Asiento::ExisteEnMVAsientos2(QString& TC, QString& suc, QString& Nro, QString& L,
                                      QVariant& /*TipoReg*/, QString& NroAsiento, QString& MesOP,
                                      QString& Periodo, const std::optional<QVariant>& Proveedor,
                                      ado::Recordset* lrcsaux)
{
    bool resultado = false;
    ado::Recordset propio;
    ado::Recordset& rs = lrcsaux ? *lrcsaux : propio;
    atrapar(QStringLiteral("ExisteEnMVAsientos2"), {core::pasoDe([&] {
                // The statement is built inside the step because the number conversions of
                // NroAsiento, MesOP and Periodo can fail, and atrapar has to cover them.
                QString sql =
                    QStringLiteral("SELECT * FROM MV_ASIENTOS WITH(NOLOCK) WHERE TC = ") +
                    lit(lang::Trim(TC)) + QStringLiteral(" AND SUCURSAL = ") + lit(suc) +
                    QStringLiteral(" AND NUMERO = ") + lit(Nro) + QStringLiteral(" AND LETRA = ") +
                    lit(lang::Trim(L)) + QStringLiteral(" AND [NUMERO ASIENTO] = ") +
                    textoNumero(aNumero(lang::Trim(NroAsiento))) +
                    QStringLiteral(" AND MES_OPERATIVO = ") +
                    textoNumero(aNumero(lang::Trim(MesOP))) + QStringLiteral(" AND ESRESUMEN = 0");
                // Periodo counts only together with a Proveedor; without one it is neither
                // converted nor compared.
                if (Proveedor)
                    sql += QStringLiteral(" AND PERIODO = ") + textoNumero(aNumero(Periodo)) +
                           QStringLiteral(" AND CABCUENTA = ") +
                           lit(lang::Trim(Proveedor->toString()));
                abrir(sql, rs, ado::adOpenDynamic, ado::adLockOptimistic);
                resultado = !rs.BOF();
            })});
    return resultado;
}

} // namespace accounting
