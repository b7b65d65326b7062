// DB_Dll's schema checks: whether a table or a column exists, read from the schema rowsets of
// the instance's own connection, and adding a missing column.
#include "core/datos/db_dll.h"
#include "core/datos/texto_sql.h"
#include "core/step_runner.h"
#include "platform/ado/schema.h"
#include "platform/lang/lang.h"

namespace core
{

namespace
{
// Looks tables and columns up by walking ADO schema rowsets and comparing names, and builds the
// ALTER TABLE that adds a column. VerCampoDB chains the pieces: table check, column check, then
// AddField. The lookups report their errors through runSteps, while AddField leaves a failed
// statement in gCnn's error list.
const QString kRutinaExistencia = QStringLiteral("VerificaCampos");

bool mismoNombre(const QVariant& valor, const QString& buscado)
{
    // Blanks at either end and case are ignored on both sides, so "CLIENTES " matches "Clientes".
    return lang::Trim(lang::textOf(valor)).compare(lang::Trim(buscado), Qt::CaseInsensitive) == 0;
}

// Walks a schema rowset for a row whose `columna` names `buscado`. Errors go to gDB's box:
// Retry reads again, any other answer gives false.
bool buscarEnEsquema(DB_Dll& db, long esquema, const QVariantList& restricciones,
                     const char* columna, const QString& buscado)
{
    // Declared outside the step, so the result outlives the lambda and stays false if the read
    // fails.
    bool hallado = false;
    runSteps({[&]() -> std::optional<ErrorInfo> {
                 try {
                     ado::Recordset filas = ado::OpenSchema(db.gCnn, esquema, restricciones);
                     for (; !filas.EOF_(); filas.MoveNext())
                         if (mismoNombre(filas.Fields(QLatin1String(columna)).Value(), buscado)) {
                             hallado = true;
                             break;
                         }
                 } catch (const ado::ComError& e) {
                     return infoError(e.error());
                 }
                 return std::nullopt;
             }},
             reporterDatos(kRutinaExistencia));
    return hallado;
}
} // namespace

bool DB_Dll::ExisteTablaDB(const QString& Tabla)
{
    return buscarEnEsquema(*this, ado::adSchemaTables, {}, "TABLE_NAME", Tabla);
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo)
{
    // On Oracle each column counts as present, so VerCampoDB adds none there.
    if (contiene(gDB().gProveedor, QStringLiteral("ORACLE")))
        return true;
    // Restrictions go by position: catalog, schema, table, column. The empty ones do not filter;
    // the column is matched row by row instead.
    return buscarEnEsquema(*this, ado::adSchemaColumns, {gDBName, QVariant(), Tabla, QVariant()},
                           "COLUMN_NAME", Campo);
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo,
                      bool PermiteNulos, const QVariant& ValorDefault)
{
    QString sentencia = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") +
                        Campo + QStringLiteral(" ") + Tipo +
                        (PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null "));
    // An invalid QVariant means no default. The text goes between the parentheses as given, so a
    // character default must bring its own quotes: Tabla "T1", Campo "C1" and "0" give CONSTRAINT
    // DF_T1_C1 DEFAULT (0).
    if (ValorDefault.isValid())
        sentencia += QStringLiteral(" CONSTRAINT DF_") + lang::Trim(Tabla) + QStringLiteral("_") +
                     lang::Trim(Campo) + QStringLiteral(" DEFAULT (") + lang::textOf(ValorDefault) +
                     QStringLiteral(")");
    EjecutaConsultaSQL(sentencia);
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar,
                        const QString& Tipo, bool PermiteNulos, const QVariant& ValorDefault)
{
    // The order matters: a missing table stops here, before any ALTER TABLE.
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

} // namespace core
