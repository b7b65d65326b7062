// The conversions of the journal-entry object: values read as numbers, texts, dates and truths
// as the language reads them, each failure raised as ErrorAsiento with the language's number;
// and the error trap its members share.
#pragma once

#include "accounting/lbc_asiento.h"
#include "core/step_runner.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace accounting::detail
{

ErrorAsiento errorTipos();
ErrorAsiento errorNull();
ErrorAsiento errorDesbordamiento();

// The leading number of a text, written back without leading zeros or blanks ("05" → "5",
// "abc" → "0").
QString textoNumero(double v);
QString numeroLeido(const QString& texto);

// A value converted as the language converts it to a number: numbers as they are, texts that
// hold only a number (blanks around it allowed); ErrorAsiento 94 for Null, 13 otherwise.
double aNumero(const QVariant& v);
// The same rounded to a 16-bit / 32-bit whole number; ErrorAsiento 6 out of range.
qint16 aEntero16(const QVariant& v);
qint32 aEntero32(const QVariant& v);
// A text that is a whole number only ("12", " -3 "); ErrorAsiento 13 otherwise.
qint32 aEnteroEstricto(const QString& texto);
// The value as text; ErrorAsiento 94 for Null.
QString aTexto(const QVariant& v);
// A date value or a date text; ErrorAsiento 94 for Null, 13 for a text that is not a date.
QDateTime aFecha(const QVariant& v);
// A flag's truth: nothing for Null.
std::optional<bool> verdad(const QVariant& v);
// A text as an SQL text literal's contents: blanks trimmed, quotes doubled.
QString textoSQL(const QString& texto);

// Runs the steps under the class's convention: InformarError with the member's name, Retry
// repeats the step, Ignore goes on, anything else leaves (false).
bool atrapar(const QString& rutina, const std::vector<core::Step>& pasos);
// Runs a member that traps nothing: the failures it raises reach the caller as ErrorAsiento.
template <typename F> auto sinTrampa(F&& cuerpo) -> decltype(cuerpo());
void relanzarComoErrorAsiento(); // inside a catch block

template <typename F> auto sinTrampa(F&& cuerpo) -> decltype(cuerpo())
{
    try {
        return cuerpo();
    } catch (...) {
        relanzarComoErrorAsiento();
        throw; // not reached
    }
}

} // namespace accounting::detail
