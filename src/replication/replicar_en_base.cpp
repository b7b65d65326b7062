// ReplicarEnBase and VerificaCampos: the target's row read through gDBGrupo(), the central row
// through gDB(), and the one statement that makes the target's copy equal to the central one.
#include "replication/replicar_en_base.h"

#include "core/datos/db_dll.h"
#include "core/sentencias/registros.h"
#include "core/step_runner.h"
#include "platform/ado/schema.h"
#include "platform/ui/dialogs.h"
#include "replication/campos_clave.h"
#include "replication/literales_replica.h"
#include "session/display/dll_display.h"

#include <QCoreApplication>
#include <algorithm>

namespace replication
{

namespace
{

const QString kCRLF = QStringLiteral("\r\n");

// Tables whose existence check reads the real table, never a restricted view of it.
bool leeTablaReal(const QString& tabla)
{
    for (const char* t :
         {"MA_CUENTAS", "V_TA_DEPOSITO", "MV_ASIENTOS", "V_TA_FAMILIAS", "V_TA_CAJAS"})
        if (tabla.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One character per operation, "1" to allow it: place 0 insert, 1 update, 2 delete. "101" allows
// inserts and deletes but no updates, and a place beyond the end of the text counts as refused.
bool permite(const QString& operaciones, int posicion)
{
    return operaciones.size() > posicion && operaciones[posicion] == u'1';
}

bool nombreIgual(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString corchetes(const QString& nombre)
{
    return nombre.startsWith(u'[') ? nombre : u'[' + nombre + u']';
}

// The first error of the target's connection after a statement, if any.
std::optional<ado::Error> errorDelDestino()
{
    // To be read right after the statement, because a later operation on the same connection can
    // replace the collection's contents. The error is handed back by value, so the caller can
    // report it without reading the collection again.
    ado::Errors& errores = core::gDBGrupo().gCnn.Errors();
    if (errores.Count() == 0)
        return std::nullopt;
    return errores.Item(0);
}

// A failed update or delete: its row in AUX_ERR (statement and engine message masked there),
// then the operator is told which target failed, in the cause's own words.
void informarFallo(const QString& sentencia, const ado::Error& error)
{
    const core::DB_Dll& destino = core::gDBGrupo();
    // The row is written before the message, so the failure is already recorded while the operator
    // has the dialog open.
    core::GrabaErrorAuxErr(sentencia, core::nombreProceso() + u'/' + destino.gServidor,
                           qint32(error.NativeError), error.Original);
    gDisplay().CartelCerrar();
    core::ErrorInfo aviso = core::infoError(error);
    aviso.description += kCRLF + QStringLiteral("No se pudo actualizar la base de datos ") +
                         destino.gDBName + QStringLiteral(" Server: ") + destino.gServidor;
    core::avisarError(aviso, QStringLiteral("ReplicarEnBase"), ui::vbCritical + ui::vbOKOnly,
                      QStringLiteral("Atención"));
}

// `columnas` is the target's own column list. It serves both the SELECT on the central database
// and the INSERT, so names and values keep the same order without being matched by name.
void insertar(const Cambio& cambio, const QString& columnas, const QString& condicion)
{
    core::DB_Dll& central = core::gDB();
    ado::Recordset origen;
    central.AbrirRecordset(QString(QStringLiteral("SELECT ") + columnas +
                                   QStringLiteral(" FROM [") + central.gDBName +
                                   QStringLiteral("].DBO.") + cambio.tabla + condicion),
                           origen);
    QString valores;
    bool hayFila = false;
    if (origen.State() == ado::adStateOpen) {
        // Each pass replaces `valores`, so if the condition finds several central rows, the last
        // one read is the one inserted.
        while (!origen.EOF_()) {
            QCoreApplication::processEvents();
            QStringList literales;
            for (int i = 0; i < origen.Fields().Count(); ++i) {
                const ado::Field campo = origen.Fields(i);
                literales << literalReplica(campo.Value(), campo.Type(), Sentencia::Insercion);
            }
            valores = literales.join(u',');
            hayFila = true;
            origen.MoveNext();
        }
    }
    central.CierraRecordset(origen);
    // Without a central row there is nothing to insert.
    if (!hayFila)
        return;

    core::DB_Dll& destino = core::gDBGrupo();
    destino.EjecutaConsultaSQL(QString(QStringLiteral("INSERT INTO ") + cambio.tabla + u'(' +
                                       columnas + QStringLiteral(") ") +
                                       QStringLiteral(" VALUES (") + valores + u')'));
    if (const auto error = errorDelDestino()) {
        gDisplay().CartelCerrar();
        core::ErrorInfo aviso = core::infoError(*error);
        aviso.description = QStringLiteral("Error en base de datos ") + aviso.description;
        core::avisarError(aviso, QStringLiteral("ReplicarEnBase"), ui::vbInformation + ui::vbOKOnly,
                          QStringLiteral("Atencion"));
    }
}

// Compares the target's open row with the first central row that meets the condition and writes
// only the columns that differ. The loop goes over the target's fields, so a column that only the
// central table has is passed over.
void actualizar(const Cambio& cambio, ado::Recordset& filaDestino, const QString& condicion)
{
    core::DB_Dll& central = core::gDB();
    ado::Recordset origen;
    central.AbrirRecordset(QString(QStringLiteral("SELECT * FROM  ") + cambio.tabla + condicion),
                           origen);
    QString asignaciones;
    if (origen.State() == ado::adStateOpen && !origen.EOF_()) {
        for (int i = 0; i < filaDestino.Fields().Count(); ++i) {
            const ado::Field campo = filaDestino.Fields(i);
            const QString nombre = campo.Name();
            if (nombreIgual(nombre, "ID") || nombreIgual(nombre, "IMAGE") ||
                nombreIgual(nombre, "OBSERVACIONES") || nombreIgual(nombre, "DescripcionAdicional"))
                continue;
            // Looked up by name, so the two tables may order their columns differently.
            const ado::Field fuente = origen.Fields(nombre);
            if (textoComparable(campo.Value())
                    .compare(textoComparable(fuente.Value()), Qt::CaseInsensitive) == 0)
                continue;
            asignaciones +=
                corchetes(nombre) + u'=' +
                literalReplica(fuente.Value(), fuente.Type(), Sentencia::Actualizacion) +
                QStringLiteral("  , ");
        }
    }
    central.CierraRecordset(origen);
    // The rows already agree, so no statement is sent.
    if (asignaciones.isEmpty())
        return;
    asignaciones = asignaciones.trimmed();
    // Each assignment ends in "  , "; trimming leaves the last comma at the end and this removes
    // it: "[A]=1  , [B]=2  , " becomes "[A]=1  , [B]=2  ".
    asignaciones.chop(1);
    QString sentencia = QStringLiteral("UPDATE ") + cambio.tabla + QStringLiteral(" SET ") +
                        asignaciones + condicion;
    core::gDBGrupo().EjecutaConsultaSQL(sentencia);
    if (const auto error = errorDelDestino())
        informarFallo(sentencia, *error);
}

void borrar(const Cambio& cambio, const QString& condicion)
{
    QString sentencia = QStringLiteral("DELETE ") + cambio.tabla + condicion;
    core::gDBGrupo().EjecutaConsultaSQL(sentencia);
    if (const auto error = errorDelDestino())
        informarFallo(sentencia, *error);
}

// The target's own state decides between INSERT and UPDATE, not the kind of change announced. If
// the row exists and `operaciones` is "100", nothing is done, since only inserts are allowed.
void insertarOActualizar(const Cambio& cambio, const QString& operaciones, const QString& columnas,
                         const QString& condicion)
{
    core::DB_Dll& destino = core::gDBGrupo();
    ado::Recordset fila;
    // The list is compared with the whole name, so a table that already carries the prefix does
    // not get it twice.
    const QString nombre =
        leeTablaReal(cambio.tabla) ? QStringLiteral("@admin_") + cambio.tabla : cambio.tabla;
    destino.AbrirRecordset(QString(QStringLiteral("SELECT * FROM ") + nombre + condicion), fila);
    const bool existe = fila.State() == ado::adStateOpen && !fila.EOF_();
    if (!existe) {
        if (permite(operaciones, 0))
            insertar(cambio, columnas, condicion);
    } else if (permite(operaciones, 1)) {
        actualizar(cambio, fila, condicion);
    }
    // Closed only here because `actualizar` reads the target's values from this recordset.
    destino.CierraRecordset(fila);
}

} // namespace

// Columns are returned in the order the schema gives them, and `tipos` receives their type numbers
// in the same order. If the reading is given up, the result is empty and `tipos` keeps what it
// had.
QString VerificaCampos(const QString& tabla, core::DB_Dll& conexion, const QString& excluir1,
                       const QString& excluir2, const QString& excluir3, const QString& excluir4,
                       bool conCorchetes, QString& tipos, const QString& excluir5)
{
    ado::Recordset columnas;
    QStringList nombres, numeros;
    const bool completo = core::runSteps(
        {[&]() -> std::optional<core::ErrorInfo> {
            try {
                // The restrictions are catalog, schema, table and column; the two empty ones leave
                // schema and column open.
                columnas = ado::OpenSchema(conexion.gCnn, ado::adSchemaColumns,
                                           {conexion.gDBName, QVariant(), tabla, QVariant()});
                for (; !columnas.EOF_(); columnas.MoveNext()) {
                    const QString nombre = columnas.Fields("COLUMN_NAME").Value().toString();
                    bool excluida = false;
                    for (const QString* e : {&excluir3, &excluir2, &excluir1, &excluir4, &excluir5})
                        excluida = excluida || nombre.compare(*e, Qt::CaseInsensitive) == 0;
                    if (excluida)
                        continue;
                    nombres << (conCorchetes ? u'[' + nombre + u']' : nombre);
                    numeros << columnas.Fields("DATA_TYPE").Value().toString();
                }
                return std::nullopt;
            } catch (const ado::ComError& e) {
                // Drops what was read before the error, so that a repeated step does not add the
                // same columns twice and a partial list is never returned.
                nombres.clear();
                numeros.clear();
                return core::infoError(e.error());
            }
        }},
        core::reporterFor(QStringLiteral("VerificaCampos")));
    if (!completo)
        return QString();
    tipos = numeros.join(u',');
    return nombres.join(u',');
}

// Joins the change's free condition with one equality per key value. With the condition "ACTIVO =
// 1", the key CODIGO and the value '0001', the result is " WHERE ACTIVO = 1 AND CODIGO = '0001'".
QString condicionCambio(const Cambio& cambio)
{
    QString condicion;
    // A condition that already holds "WHERE " is taken whole; it then needs its own leading space,
    // since callers append the result straight to the table name.
    if (!cambio.condicion.isEmpty())
        condicion = cambio.condicion.contains(QStringLiteral("WHERE "), Qt::CaseInsensitive)
                        ? cambio.condicion
                        : QStringLiteral(" WHERE ") + cambio.condicion;
    const CamposClave claves = CamposClaveTabla(cambio.tabla);
    for (int n = 0; n < 6; ++n) {
        // An empty value leaves its key out, but the later ones keep their places: valores[2] is
        // still paired with claves[2].
        if (cambio.valores[n].isEmpty())
            continue;
        // Values are pasted in unchanged, so they must arrive as finished SQL literals, with
        // quotes where the column needs them.
        condicion += (condicion.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                     claves[n] + QStringLiteral(" = ") + cambio.valores[n];
    }
    return condicion;
}

// `objetivo` is a copy, so the blanks ConectarBaseGrupo fills in do not reach the caller. The
// connection must come first: the steps after it work on gDBGrupo() and are not told which target
// it is.
void ReplicarEnBase(Objetivo objetivo, const Cambio& cambio)
{
    ConectarBaseGrupo(objetivo.servidor, objetivo.base, objetivo.usuario, objetivo.clave,
                      objetivo.destino);
    core::DB_Dll& destino = core::gDBGrupo();
    if (!destino.gOpenFlag)
        return;
    QString tipos;
    const QString columnas =
        VerificaCampos(sinPrefijoAdmin(cambio.tabla), destino, QStringLiteral("ID"),
                       QStringLiteral("IMAGEN"), QStringLiteral("TRANSMISION"),
                       QStringLiteral("RECEPCION"), true, tipos, QStringLiteral("OBSERVACIONES"));
    const QString condicion = condicionCambio(cambio);
    // Operations 1 and 2 take the same path, so a change announced as new still updates a row that
    // the target already has.
    if (cambio.operacion == 1 || cambio.operacion == 2)
        insertarOActualizar(cambio, objetivo.operaciones, columnas, condicion);
    else if (cambio.operacion == 3 && permite(objetivo.operaciones, 2))
        borrar(cambio, condicion);
}

} // namespace replication
