// Restricted views: for a user who is not an administrator, the protected tables named in a
// statement are replaced by their "SS_" views, and the "@Admin_" prefix by which a statement asks
// for the real table is removed. DB_Dll.SS_TSinonimos delegates here.
//
// The rule is plain text matching on a few fixed forms; it is NOT a security boundary. A name
// written in any other form (last word of the text, quoted, after a line break, with "dbo.")
// reaches the real table. What a user may read is the database's own permissions' business.
#pragma once

#include <QString>
#include <QStringList>

namespace core
{

// The suite's programs that keep a protected table unreplaced: executable names without folder
// and extension, compared without regard to case. They are installation settings (comma-separated
// lists), read at first use; the packing station is in neither list, so both are empty unless
// the installation names its other programs.
struct ExcepcionesSinonimos {
    QStringList conDeposito; // keep V_TA_DEPOSITO (the stock programs)
    QStringList conFamilias; // keep V_TA_FAMILIAS
};
constexpr const char* kProgramasConDeposito = "PROGRAMAS_CON_DEPOSITO";
constexpr const char* kProgramasConFamilias = "PROGRAMAS_CON_FAMILIAS";
ExcepcionesSinonimos& excepcionesSinonimos();
// The lists as the installation settings give them now.
ExcepcionesSinonimos excepcionesInstaladas();

// The prefix that names the real object.
inline const QString kPrefijoAdmin = QStringLiteral("@Admin_");

// The text without any "@Admin_" (matched without regard to case).
QString QuitarPrefijoAdmin(const QString& texto);

// The statement after the restricted-view rule. `gEsAdmin`: the connection's administrator flag;
// `gSSConfidencialidad`: the configuration's SS_CONFIDENCIALIDAD is "SI"; `programa`: the
// running program's executable name (for the exception lists).
QString SS_TSinonimos(const QString& texto, bool gEsAdmin, bool gSSConfidencialidad,
                      const QString& programa);

// A statement or script as the statement runner (DB_Dll.EjecutaConsultaSQL) prepares it: a
// script that drops and creates an object (a view being rebuilt), without DELETE and without the
// prefix, goes through SS_TSinonimos; any other text only loses its "@Admin_" prefixes, so plain
// inserts, updates and deletes always reach the real tables.
QString PreparaSentenciaEjecucion(const QString& texto, bool gEsAdmin, bool gSSConfidencialidad,
                                  const QString& programa);

} // namespace core
