// The journal-entry object's members about sub-journals and their summary entries: whether a
// date is still open for a sub-journal, whether a voucher type belongs to one, and whether a
// summary entry has been reversed.
#include "accounting/asiento_datos.h"
#include "accounting/asiento_valores.h"
#include "accounting/lbc_asiento.h"
#include "core/datos/sql_literales.h"
#include "core/step_runner.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

namespace accounting
{

using namespace detail;

namespace
{

// A text as an SQL literal, its blanks around trimmed.
QString literalRecortado(const QString& texto)
{
    return core::SQLValue(lang::Trim(texto), QStringLiteral("'"));
}

} // namespace

// The date is open unless a control row of this sub-journal in period mPeriodo covers it and has
// not been reversed. With a row from 01/03 to 31/03 whose Anulado is false, 15/03 gives false and
// 01/04 gives true; once that row is marked Anulado, 15/03 gives true again.
bool Lbc_Asiento::ValidaFechaSubdiario(QString& fecha, QString& Subdiario)
{
    return sinTrampa([&] {
        ado::Recordset rs;
        abrir(QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE RTRIM(LTRIM(SUBDIARIO)) = ") +
                  literalRecortado(Subdiario) + QStringLiteral(" AND PERIODO = ") +
                  QString::number(mPeriodo),
              rs, ado::adOpenDynamic, ado::adLockOptimistic);
        // Without control rows nothing closes the date, and `fecha` is not even converted.
        if (rs.BOF())
            return true;
        for (; !rs.EOF_(); rs.MoveNext()) {
            const QDateTime dia = aFecha(fecha);
            const QVariant desde = rs.Fields(QStringLiteral("Fecha_Desde")).Value();
            const QVariant hasta = rs.Fields(QStringLiteral("Fecha_Hasta")).Value();
            // A row lacking either limit describes no range, so it cannot close the date; testing
            // here also keeps Null out of aFecha.
            if (lang::isNull(desde) || lang::isNull(hasta))
                continue;
            const bool dentro = dia >= aFecha(desde) && dia <= aFecha(hasta);
            const std::optional<bool> anulado =
                verdad(rs.Fields(QStringLiteral("Anulado")).Value());
            // Both limits count as inside. The row blocks on an explicit false in Anulado: when
            // verdad gives no value, the row is passed over like a reversed one.
            if (dentro && anulado.has_value() && !*anulado)
                return false;
        }
        return true;
    });
}

// The query narrows the rows to the sub-journal; the voucher type is compared here, trimmed and
// regardless of case, so "fc " matches "FC". The result stays false when no row matches or the
// step fails before a match.
bool Lbc_Asiento::ValidaSubdiarioTC(QString& Subdiario, QString& TC)
{
    bool resultado = false;
    ado::Recordset rs;
    atrapar(QStringLiteral("ValidaSubdiarioTC"), {core::pasoDe([&] {
                abrir(QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES WHERE "
                                     "RTRIM(LTRIM(SUBDIARIO)) = ") +
                          literalRecortado(Subdiario),
                      rs, ado::adOpenDynamic, ado::adLockOptimistic);
                for (; !rs.BOF() && !rs.EOF_(); rs.MoveNext())
                    if (lang::Trim(aTexto(rs.Fields(QStringLiteral("TC")).Value()))
                            .compare(lang::Trim(TC), Qt::CaseInsensitive) == 0) {
                        resultado = true;
                        return;
                    }
            })});
    if (!resultado)
        cerrar(rs);
    return resultado;
}

// Asks whether the type appears under any sub-journal, where ValidaSubdiarioTC asks about one. The
// argument is trimmed, but the column is compared by the database as stored.
bool Lbc_Asiento::ValidaTCRegistraciones(QString& Tipo)
{
    bool resultado = false;
    ado::Recordset rs;
    atrapar(QStringLiteral("ValidaTCRegistraciones"), {core::pasoDe([&] {
                abrir(QStringLiteral("SELECT TC FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC = ") +
                          literalRecortado(Tipo),
                      rs);
                resultado = !rs.BOF();
            })});
    cerrar(rs);
    return resultado;
}

// Looks the summary entry up by sub-journal, ID, period and the month its range starts in. A true
// result has already been announced to the operator by the message box.
bool Lbc_Asiento::AsientoResumenAnulado(QString& Subdiario, QString& NroAsiento_ConFomato)
{
    bool resultado = false;
    ado::Recordset rs;
    atrapar(QStringLiteral("AsientoResumenAnulado"), {core::pasoDe([&] {
                const qsizetype guion = NroAsiento_ConFomato.indexOf(QLatin1Char('-'));
                // Thrown inside the step, so it goes through atrapar before any query and
                // `resultado` is still false.
                if (guion < 0)
                    throw errorTipos(); // nothing to split the month from the number
                // The cut is at the first hyphen: "0003-0000125" gives "0003" and "0000125".
                const QString mes = NroAsiento_ConFomato.left(guion);
                const QString numero = NroAsiento_ConFomato.mid(guion + 1);
                abrir(QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE SUBDIARIO = ") +
                          literalRecortado(Subdiario) + QStringLiteral(" AND ID = ") +
                          numeroLeido(numero) + QStringLiteral(" AND MONTH(FECHA_DESDE) = ") +
                          numeroLeido(mes) + QStringLiteral(" AND PERIODO = ") +
                          QString::number(mPeriodo),
                      rs, ado::adOpenDynamic, ado::adLockOptimistic);
                // BOF goes first because an empty recordset has no current row to read Anulado
                // from. Only the first row is examined, and an Anulado without a value counts as
                // not reversed.
                if (!rs.BOF() &&
                    verdad(rs.Fields(QStringLiteral("Anulado")).Value()).value_or(false)) {
                    ui::MsgBox(QStringLiteral("Este Asiento Resumen ya fue Contrasentado!!!"),
                               ui::vbCritical + ui::vbOKOnly, QString());
                    resultado = true;
                }
            })});
    cerrar(rs);
    return resultado;
}

} // namespace accounting
