// The station's statements on the main database object: a statement's rows opened read-only
// and forward-only, statements run with their outcome in the connection's error list, and
// values written as SQL literals.
#pragma once

#include "core/datos/db_dll.h"
#include "core/errores.h"
#include "core/step_runner.h"
#include "core/traduccion_errores.h"
#include "core/utilidades/globales.h"

#include <optional>
#include <source_location>

namespace estacion
{

// A read the data layer gave up on for a lasting cause of the database it has told (damaged,
// changed under the program, full, read-only) raises that cause, which the caller's step tells
// on the status line, never as a recordset left closed.
inline void abrir(QString sentencia, ado::Recordset& rs)
{
    core::gDB().AbrirRecordset(sentencia, rs);
    if (rs.State() == ado::adStateOpen)
        return;
    const ado::Errors& errores = core::gDB().gCnn.Errors();
    if (errores.Count() > 0 && core::esPersistente(core::causaDe(core::infoError(errores.Item(0)))))
        throw ado::ComError(errores.Item(0));
}
// Runs a statement on gDB; the rows it changed go to `cambiadas`, its rows to `filas`.
inline void ejecutar(QString sentencia, qint32* cambiadas = nullptr,
                     ado::Recordset* filas = nullptr)
{
    core::gDB().EjecutaConsultaSQL(sentencia, cambiadas, filas);
}
// The same for a statement with a "?" for each of `valores`, bound to it apart from its text.
inline void ejecutar(QString sentencia, const QVariantList& valores, qint32* cambiadas = nullptr,
                     ado::Recordset* filas = nullptr)
{
    core::gDB().EjecutaConsultaSQL(std::move(sentencia), valores, cambiadas, filas);
}
// The first error on gDB's connection in Spanish, or nothing after a success. A cause the
// operator was already told of (a busy wait given up at its question, a full disk) comes back
// as the notice that nothing was written, which the window shows on its status line instead of
// a second box; the engine's own text goes to the log.
// A failure as the window tells it: its Spanish text, logged under `rutina`, the routine that met
// it; a cause the operator was already told of comes back as the notice that nothing was written.
inline QString fallaContada(const core::ErrorInfo& falla, const QString& rutina)
{
    const core::ErrorInfo e = core::traducido(falla);
    if (core::yaAvisado(e))
        return core::avisarRepetido(e, rutina);
    core::marcarAvisado(e);
    core::escribirLog(core::rutaLogPrograma(), rutina, e.description, 0, e.original);
    return e.description;
}
// Logged under `rutina`, the routine that met the failure.
inline std::optional<QString> primerError(const QString& rutina)
{
    const ado::Errors& errores = core::gDB().gCnn.Errors();
    if (errores.Count() == 0)
        return std::nullopt;
    return fallaContada(core::infoError(errores.Item(0)), rutina);
}
// The same, logged under the function that asks.
inline std::optional<QString>
primerError(const std::source_location& donde = std::source_location::current())
{
    return primerError(core::rutinaDe(donde));
}
// Whether a write's failure still needs its box: not when there is none, nor when it is the
// notice of a cause already told (on the status line already).
inline bool paraMostrar(const std::optional<QString>& error)
{
    return error && !error->isEmpty() && !core::esAvisoRepetido(*error);
}
// Whether the last statement on gDB failed, without telling it (the operator is told where the
// failure's text is shown).
inline bool huboError()
{
    return core::gDB().gCnn.Errors().Count() > 0;
}
// The recordset stands on a row: it is open (a read that failed leaves it closed) and not at its
// end.
inline bool hayFila(ado::Recordset& rs)
{
    return rs.State() == ado::adStateOpen && !rs.EOF_();
}
// A field's value in its default text form; Null as the empty text.
inline QString textoCampo(ado::Recordset& rs, const QString& campo)
{
    return lang::textOf(core::gFunciones().SinNulo(rs.Fields(campo).Value()));
}
inline QString numeroSql(const QVariant& v)
{
    return core::gDB().SQLValue(v, core::kLiteralNumero);
}
inline QString textoSql(const QString& t)
{
    return core::gDB().SQLValue(t, core::kLiteralTexto);
}

} // namespace estacion
