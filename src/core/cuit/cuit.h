// The national tax ID (CUIT) of customers and suppliers: the check-digit test, which document
// types count as CUIT types (CUIL spellings count too), and the code of the CUIT document type in
// TA_TIPODOCUMENTO.
#pragma once

#include <QString>

namespace core
{

// The weights of the check-digit sum, one per digit in the order of the tax ID; the eleventh is
// the check digit's own.
inline const QString kPesosCuit = QStringLiteral("54327654321");

// Whether a description of TA_TIPODOCUMENTO (trimmed, any case) is a CUIT spelling ("CUIT",
// "CUIT.", "C.U.I.T", "C.U.I.T."); with `contarCuil` the CUIL spellings count too.
bool esDescripcionCuit(const QString& descripcion, bool contarCuil);

// The check-digit test of the tax ID alone: "-", "/", "." and blanks removed, the text must hold
// 11, 12 or 13 characters among which exactly eleven digits, not all zero, whose weighted sum
// (other characters take no weight) is a multiple of 11.
bool digitoCuitValido(const QString& cuit);

// True when the document type is no CUIT type (a type that does not exist included); otherwise
// the check-digit test of the tax ID.
bool ValidaCuit(const QString& Cuit, const QString& TipoDoc);
// Whether the type's description in TA_TIPODOCUMENTO is a CUIT or CUIL spelling.
bool EsTipoDocCuit(const QString& TipoDoc);
// The code (trimmed) of the first document type, in the database's order, whose description is a
// CUIT spelling; "" when none is.
QString CodigoTipoDocCuit();

} // namespace core
