// The station's ways onto its data port: a statement's rows read, a statement run, a write in
// its transaction, the data layer's single-table look-ups sent as it sends them, a row's field as
// text and values written as SQL literals. A failure comes back named after the routine that met it
// (its DMERR.LOG line names that routine).
#pragma once

#include "core/datos/consultas_tabla.h"
#include "core/datos/puerto_datos.h"
#include "core/datos/sql_literales.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "packing/station/modelo/repositorio.h"
#include "platform/lang/lang.h"
#include "platform/source_location.h"
#include "platform/ui/retry_rule.h"

namespace estacion
{

// The failure, met by `rutina`.
inline core::Falla enRutina(core::Falla falla, const QString& rutina)
{
    falla.rutina = rutina;
    return falla;
}
inline core::Salida enRutina(core::Salida salida, const QString& rutina)
{
    if (salida.falla)
        salida.falla->rutina = rutina;
    return salida;
}
// A read that failed, for a caller that reads something else.
template <class T, class U> Leido<T> fallido(const Leido<U>& leido)
{
    return Leido<T>{T{}, leido.falla};
}
template <class T> Leido<T> fallido(const core::Salida& salida)
{
    return Leido<T>{T{}, salida.falla};
}

// The statement's rows in `rs`, opened read-only and forward-only.
inline core::Salida
abrir(core::PuertoDatos& puerto, const QString& sentencia, ado::Recordset& rs,
      const platform::SourceLocation& donde = platform::SourceLocation::current())
{
    return enRutina(puerto.leer(sentencia, rs), core::rutinaDe(donde));
}
// The statement's rows handed to `fila` one at a time, as they are read.
inline core::Salida
recorrer(core::PuertoDatos& puerto, const QString& sentencia,
         const std::function<void(const core::FilaRecorrida&)>& fila,
         const platform::SourceLocation& donde = platform::SourceLocation::current())
{
    return enRutina(puerto.recorrer(sentencia, fila), core::rutinaDe(donde));
}
// Runs a statement; the rows it changed go to `cambiadas`, its rows to `filas`.
inline core::Salida
ejecutar(core::PuertoDatos& puerto, const QString& sentencia, qint32* cambiadas = nullptr,
         ado::Recordset* filas = nullptr,
         const platform::SourceLocation& donde = platform::SourceLocation::current())
{
    return enRutina(puerto.ejecutar(sentencia, cambiadas, filas), core::rutinaDe(donde));
}
// The same for a statement with a "?" for each of `valores`, bound to it apart from its text.
inline core::Salida
ejecutar(core::PuertoDatos& puerto, const QString& sentencia, const QVariantList& valores,
         qint32* cambiadas = nullptr, ado::Recordset* filas = nullptr,
         const platform::SourceLocation& donde = platform::SourceLocation::current())
{
    return enRutina(puerto.ejecutar(sentencia, valores, cambiadas, filas), core::rutinaDe(donde));
}

// One write in its transaction, step by step under the step rule: each step's outcome is read
// before the next is sent (one sent after the transaction was lost would be written on its own,
// outside it), and the first that fails ends the write, its failure named after the routine that
// writes. Every way out but the commit rolls back; nothing waits for the operator while the
// transaction holds its locks.
class EnTransaccion
{
  public:
    EnTransaccion(core::PuertoDatos& puerto, QString rutina)
        : transaccion_(puerto), rutina_(std::move(rutina))
    {
    }

    // Begun by "BEGIN TRANSACTION", or by `lote`, a batch that begins with it (its rows in
    // `filas`, the rows its last write changed in `cambiadas`).
    bool empezar(const QString& lote = QString(), qint32* cambiadas = nullptr,
                 ado::Recordset* filas = nullptr)
    {
        return paso([&] { return transaccion_.empezar(lote, cambiadas, filas); });
    }
    // A step: a statement sent, or work that sends nothing; false when it failed.
    bool paso(const std::function<core::Salida()>& accion)
    {
        return ui::runStep([&] { return accion().falla; },
                           [&](const core::Falla& f) {
                               falla_ = enRutina(f, rutina_);
                               return int(ui::vbAbort);
                           }) == ui::StepEnd::Done;
    }
    bool confirmar()
    {
        return paso([&] { return transaccion_.confirmar(); });
    }
    void deshacer() { transaccion_.deshacer(); }
    const std::optional<core::Falla>& falla() const { return falla_; }

  private:
    core::TransaccionDelPuerto transaccion_;
    QString rutina_;
    std::optional<core::Falla> falla_;
};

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
    return core::SQLValue(v, core::kLiteralNumero);
}
inline QString textoSql(const QString& t)
{
    return core::SQLValue(t, core::kLiteralTexto);
}

// The text of column `devuelto` of the first row of `tabla` whose `campo` matches `valor`, ""
// when none does (a Null too): the data layer's DatosTabla, its statement and answer, through the
// port. `tipo` is the look-ups' data-type code; `condicion` is joined with " AND ".
inline Leido<QString>
datoDeTabla(core::PuertoDatos& puerto, const QString& tabla, const QString& valor,
            const QString& devuelto, const QString& campo, const QVariant& tipo = 8,
            const QString& condicion = QString(),
            const platform::SourceLocation& donde = platform::SourceLocation::current())
{
    ado::Recordset rs;
    const core::Salida s =
        abrir(puerto,
              core::sentenciaDatosTabla(tabla, valor, campo,
                                        tipo.toString() == QStringLiteral("'") ? QVariant(8) : tipo,
                                        condicion, true, false),
              rs, donde);
    if (!s.hecha())
        return fallido<QString>(s);
    return {hayFila(rs) ? textoCampo(rs, devuelto) : QString(), std::nullopt};
}

} // namespace estacion
