// Lbc_Asiento, the journal-entry object of the accounting: entry numbers and their display form,
// fiscal years, periods and operative dates, accounts and fixed assets, vouchers, sub-journals
// and the sub-journal report. It holds no entry; each member answers one question from the
// database through the main database access object.
#pragma once

#include "core/errores.h"
#include "platform/ado/recordset.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>

namespace accounting
{

// The one exception the members that trap nothing raise to their caller: a conversion the
// language refuses (13 "Type mismatch", 6 "Overflow", 94 "Invalid use of Null"), or a database
// failure that reached the member (the recordset's or the provider's number and description);
// any other failure as 5.
class ErrorAsiento : public core::ErrorDelSistema
{
  public:
    using core::ErrorDelSistema::ErrorDelSistema;
    qint32 number() const { return error().number; }
};

constexpr qint32 kErrDesbordamiento = 6;
constexpr qint32 kErrTipos = 13;
constexpr qint32 kErrNull = 94;

// The booklet (TALONARIO) of the numbering row the last DatosComprobante used; 0 when it found
// none.
inline qint16 gTalonario = 0;

class Lbc_Asiento
{
  public:
    // The outcome of creating the object: the object, or the error that prevented it.
    struct Creacion {
        std::unique_ptr<Lbc_Asiento> asiento;
        core::ErrorInfo error;
        explicit operator bool() const { return asiento != nullptr; }
    };
    // Creates the object with the configuration's current fiscal period ("PERIODO" of group
    // "DATOS"). A missing key, or a value that is not a number within the 16-bit range, gives
    // no object and the conversion error; nothing is shown.
    static Creacion Crear();

    Lbc_Asiento(const Lbc_Asiento&) = delete;
    Lbc_Asiento& operator=(const Lbc_Asiento&) = delete;

    // The current fiscal period (mPeriodo).
    qint16 periodoActual() const { return mPeriodo; }

    // ---- Entry numbers ----

    // The next free entry number of the operative month, register type (missing or blank: the
    // general journal, whose count includes the "ÿRS" lines) and period (missing: the current
    // one), read from MV_ASIENTOS itself, never through its restricted view. Reserves nothing.
    // Traps its errors ("UltimoNumeroAsiento"); after Abort it returns 0.
    qint32 UltimoNumeroAsiento(QVariant& Mes, const std::optional<QVariant>& Tipo_Reg = {},
                               const std::optional<QVariant>& Periodo = {});
    // "mm-0000000": the month of `fecha` and the number; longer numbers are written in full.
    // ErrorAsiento for a Null or non-numeric number.
    QString FormatDisplayNroAsiento(const QVariant& NroAsiento, const QDateTime& fecha);
    // The number after the first "-" (the whole text without one), without leading zeros.
    QString FormatNroAsiento(const QString& Nro_Con_Formato);
    // A typed number brought to display form: the first two characters (dashes removed) are the
    // month, the rest the number. Fewer than three characters: the text as given.
    QString FMTNroAsiento(const QString& NroAsiento);
    // The formatted number with its separator (`Char`, default "-") taken out: "03-0000012"
    // gives "312". `Tipo` 8: text; 2 or 3: a 32-bit number (ErrorAsiento when the text is empty
    // or not a number); anything else: text.
    QVariant EliminaCarNroAsiento(QString& QueAsiento, const std::optional<QVariant>& Tipo = {},
                                  const std::optional<QVariant>& Char = {});

    // ---- Fiscal years, periods and operative dates ----

    // First and last date ("dd/mm/yyyy") of the fiscal year (missing: the current one). When
    // there is no such year, says so in a message box and leaves both empty. ErrorAsiento when
    // the period is not a number or the statement failed.
    void EjercicioRango(QString& FhDesde, QString& FhHasta,
                        const std::optional<QVariant>& Periodo = {});
    // The last date of the last fiscal year; an invalid QDateTime (no date) without years.
    // Traps its errors ("FechaHastaUltimoPeriodo").
    QDateTime FechaHastaUltimoPeriodo();
    // Whether the current fiscal year is open for entries: not closed, not cancelled, and the
    // year before it closed. A non-empty `Periodo` first becomes the current period. `Mensaje`
    // is written only with the reason of a false answer; the optional outputs receive the
    // year's stored Cerrado and Cancelacion, and true when there is no year at all. Traps its
    // errors ("ValidaEstadoPeriodoActual").
    bool ValidaEstadoPeriodoActual(QString& Mensaje, QVariant* lCierre = nullptr,
                                   QVariant* lCancelacion = nullptr, QVariant* lNoCreado = nullptr,
                                   const QString& Periodo = QString());
    // Whether the fiscal year just before `QueEjercicio` is closed (Cerrado or Cierre). Without
    // it, or given "-1", the current period, written back into the caller's text. ErrorAsiento
    // for a year that is not a number, and when that earlier year's flags are neither true and
    // one of them is Null.
    bool EjercicioAnteriorCerrado(QString* QueEjercicio = nullptr);
    // Whether the dates of a fiscal year being created or edited (`lPeriodo`) stay clear of the
    // other years: neither date inside another year, both bounds included, and the range not
    // enclosing another year. ErrorAsiento for a text that is not a date.
    bool ValidaRangoFechaEjercicio(QString Fecha_Desde, QString Fecha_Hasta,
                                   const std::optional<QVariant>& lPeriodo = {});
    // Whether entries of the period are dated on or before `NFecha_Desde` or on or after
    // `NFecha_Hasta`. Traps its errors ("ExistenMovFueraPeriodo").
    bool ExistenMovFueraPeriodo(QString& Periodo, QString NFecha_Desde, QString NFecha_Hasta);
    // Date ("dd/mm/yyyy"), Ajuste_Hasta and number of a line of the current period's adjustment
    // entry; empty texts and 0 when there is none. ErrorAsiento when the statement failed.
    void UltimoAjuste(QString& fecha, QString& Periodo, QVariant& NroAsiento);
    // Checks a typed date: present, a date, and within FECHAOPERDESDE..FECHAOPERHASTA. Sets
    // `lHayError` and `Mensaje` on a fault and leaves both alone otherwise; the result is always
    // Empty. ErrorAsiento when either configured date is missing or not a date.
    QVariant FechaValidada(QString& Campo, QString& Mensaje, bool& lHayError);
    // The last day of the month (31, 30, 29 or 28); 0 when month and year form no date.
    qint16 UltimoDiaMes(QString& Mes, QString& Anio);

    // ---- Accounts and fixed assets ----

    // Whether the account exists, is neither removed nor blocked, and is not a title account.
    // Traps its errors ("CuentaImputable").
    bool CuentaImputable(QString& Cuenta);
    // Whether the account exists and is neither removed nor blocked; then each output given
    // receives Titulo, Descripcion, BIENES and Ajuste as stored. Traps its errors
    // ("ExisteCuentas").
    bool ExisteCuentas(QString& Valor_Buscado, QVariant* Tipo = nullptr,
                       QVariant* NombreLeido = nullptr, QVariant* BiendeUso = nullptr,
                       QVariant* Ajustable = nullptr);
    // Whether the account has a row in MA_CUENTASADIC. `LRsTmp` is the working recordset,
    // closed on return in every case. Traps its errors ("ExisteDatosAdicionales").
    bool ExisteDatosAdicionales(QString& Valor_Buscado, ado::Recordset& LRsTmp);
    // The check value of an account code, 0 to 99. ErrorAsiento for a Null code.
    qint16 CalculoDV(const QVariant& Cuenta);
    // The next free fixed-asset code. Traps its errors ("UltimoIdBienDeUso"); after Abort "".
    QString UltimoIDBienDeUso();
    // The next change-record number of the asset. A code that is not a whole number is an
    // error like a failed statement. Traps its errors ("UltimoIdNovedadBienDeUso").
    QString UltimoIDNovedadBienDeUso(QString& CodigoBien);

    // ---- Vouchers ----

    // Default branch ("0000") and last number issued ("00000000") of the type and letter, from
    // the first booklet of the business unit (any unit when it has none). A letter outside
    // "ABCXEMR" changes nothing; no row at all empties the three and clears gTalonario. Traps
    // its errors ("DatosComprobante").
    void DatosComprobante(const QString& TC, QString& suc, QString& Nro, QString& L,
                          const QString& Uneg = QString());
    // The letter of a sale from the customer's and the company's VAT conditions.
    QString DeterminaLetra(QString& COND_IVA_CLIEN);
    // Whether the voucher is not registered yet. A duplicate of a type the user may not number
    // proposes the next number; an accepted proposal is checked again, and when that check
    // fails the answer is false with "Comprobante duplicado" and `Numero` as it came to this
    // level. Otherwise the entry holding it is reported.
    bool ValidaComprobante(const QString& TC, const QString& Sucursal, QString& Numero,
                           const QString& Letra, QString& Mensaje, QString* MesOP = nullptr,
                           QString* NroAsiento = nullptr, QString* FechaAsto = nullptr,
                           const QString& Cuenta = QString(), QString* PeriodoModif = nullptr);
    // Whether the type is an incoming voucher (numbered by its issuer). Traps its errors
    // ("ComprobanteEntrada").
    bool ComprobanteEntrada(QString& TC);
    // Whether the voucher lies in the journal; `lrcsaux` receives the rows found. Traps its
    // errors ("ExisteEnMVAsientos").
    bool ExisteEnMVAsientos(QString& TC, QString& suc, QString& Nro, QString& L,
                            const std::optional<QVariant>& Proveedor = {},
                            ado::Recordset* lrcsaux = nullptr);
    // The same within one entry (month and number; the period too when `Proveedor` is given).
    // `TipoReg` is not used. Traps its errors ("ExisteEnMVAsientos2").
    bool ExisteEnMVAsientos2(QString& TC, QString& suc, QString& Nro, QString& L, QVariant& TipoReg,
                             QString& NroAsiento, QString& MesOP, QString& Periodo,
                             const std::optional<QVariant>& Proveedor = {},
                             ado::Recordset* lrcsaux = nullptr);

    // ---- Sub-journals and summary entries ----

    // Whether the date is not covered by a summary entry in force of the sub-journal in the
    // current period. ErrorAsiento when the date cannot be read and there are entries.
    bool ValidaFechaSubdiario(QString& fecha, QString& Subdiario);
    // Whether the voucher type is listed under the sub-journal. Traps ("ValidaSubdiarioTC").
    bool ValidaSubdiarioTC(QString& Subdiario, QString& TC);
    // Whether the type is listed under some sub-journal. Traps ("ValidaTCRegistraciones").
    bool ValidaTCRegistraciones(QString& Tipo);
    // Whether the summary entry "mm-nnnnnnn" of the sub-journal was reversed; says so when it
    // was. Traps ("AsientoResumenAnulado").
    bool AsientoResumenAnulado(QString& Subdiario, QString& NroAsiento_ConFomato);

    // ---- Sub-journal report ----

    // Refills the signed-in user's rows of AUX_SUBDIARIOS with the entries of the register
    // type dated in the range, debit and credit lines side by side, under a progress window
    // that can be cancelled (Yes keeps what was written). A blank start date becomes
    // "01/01/1990", written back. Traps its errors ("GeneraAuxiliarSubdiarios"); Abort undoes
    // the whole run.
    void GeneraAuxiliarSubdiarios(QString& FechaDesde, const QString& FechaHasta,
                                  const QString& TipoReg,
                                  const std::optional<QVariant>& ArchivoLegal = {});

  private:
    explicit Lbc_Asiento(qint16 periodo) : mPeriodo(periodo) {}

    qint16 mPeriodo = 0;
};

} // namespace accounting
