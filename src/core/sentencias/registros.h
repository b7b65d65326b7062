// The two rows the common module writes about what happened: the audit row of a voucher in
// V_MV_CPTEACCIONES (GrabaAccionComprobante) and the row of a failed statement list in AUX_ERR
// (GrabaErrorAuxErr). Neither tells its caller of a failure: a row that cannot be written is passed
// over.
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace core
{

// One audit row of a voucher. The action is "ER" with `EsError`, else "A" with `EsAlta`, else
// "M" with `EsModificacion`, else "B". The row is built with a pair list of its own, so the pairs
// a caller is collecting in gParesCampos stay as they are. `SinUso` is accepted and not read.
void GrabaAccionComprobante(const QString& TC, const QString& IdComprobante,
                            const QString& IdComplemento, bool EsAlta, bool EsModificacion,
                            bool SinUso, const QString& Descripcion,
                            const QString& Cuenta = QString(), bool EsError = false);

// One row of AUX_ERR, written through an updatable recordset opened by gDB's AbrirRecordset (which
// reopens a lost connection, and shows its own box when AUX_ERR cannot be opened): the process (the
// executable's name when `Proceso` is blank), the computer's date and time, the error number,
// `Descripcion` made exactly 250 characters long, the statement text, the computer's name and the
// signed-in user. The statement and the description are stored with their secrets masked.
void GrabaErrorAuxErr(const QString& Sql, const QString& Proceso, qint32 Error,
                      const QString& Descripcion);

// A date and time as the main connection reads it without doubt about the order of its parts:
// 'yyyymmdd hh:mm:ss', or TO_DATE with its mask on Oracle.
QString literalFechaHora(const QDateTime& momento);

} // namespace core
