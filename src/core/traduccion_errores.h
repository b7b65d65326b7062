// The one translation of what goes wrong into what the operator reads: exceptions of any layer
// and the errors of the engine become the suite's error numbers with a Spanish description that
// names the cause; what the platform, the engine or the driver said stays in the error's
// `original`, for DMERR.LOG. Each cause the operator must tell apart has its own title.
#pragma once

#include "core/errores.h"
#include "platform/ado/errors.h"

#include <exception>
#include <functional>
#include <optional>

namespace core
{

// The causes told apart on screen.
enum class Causa {
    Otra,
    ClaveFalta,         // the installation's key file is missing
    ClaveIlegible,      // the key file is empty, cut short or unreadable
    ClaveNoCorresponde, // the key file is not the one the stored data was written with
    DatoNoCodificado,   // a stored text that is not an encoded one
    DiscoLleno,         // no room on the database's disk
    SoloLectura,        // the database, its file or its folder cannot be written
    BaseNoEncontrada,   // the database or its file is not there (or not readable)
    BaseDanada,         // the database's file is not a database
    BaseCambiada,       // the database's file was replaced, moved or stripped of its journal
    TextoLargo,         // a text longer than its column
    EnlacePerdido,      // the link to the database is gone
    BaseOcupada,        // another station's lock outlasted the wait
    Desbordamiento,     // a number too large for where it goes
};

// The suite's numbers of the encoding's faults (vbObjectError + 740 …).
constexpr qint32 kErrorClaveFalta = -2147221504 + 740;
constexpr qint32 kErrorClaveIlegible = kErrorClaveFalta + 1;
constexpr qint32 kErrorClaveNoCorresponde = kErrorClaveFalta + 2;
constexpr qint32 kErrorDatoNoCodificado = kErrorClaveFalta + 3;

Causa causaDe(const ErrorInfo& e);
// The title of a message that tells the cause ("Disco lleno", "Clave de codificación" …).
QString tituloDe(Causa causa);
// Whether the cause lasts until someone acts (a full disk, a read-only or damaged database):
// told once, not once per failing operation.
bool esPersistente(Causa causa);

// The error with its Spanish description: a provider's error is already described; the
// language's and the platform's stock English texts (Overflow, Type mismatch, File not found,
// ADO's own numbers …) are replaced, the text moving to `original`; a description of the
// system's own is kept.
ErrorInfo traducido(ErrorInfo e);

// A provider's error as the error boxes take it (described, with its original text).
ErrorInfo infoError(const ado::Error& e);

// An area's own exceptions as the error boxes take them (their number and text), or nothing
// for an exception that is not one of them. Each area that raises numbered errors of its own
// registers one when the program starts.
using TraduccionDeArea = std::function<std::optional<ErrorInfo>(const std::exception&)>;
void registrarTraduccion(TraduccionDeArea traduccion);

// An exception the one translation does not know: an internal error of the routine named in
// the box (never "an argument not valid"); what it said goes to DMERR.LOG.
constexpr qint32 kErrorInterno = 51;

// The exception `ex` as the error boxes take it: an ADO error, an error raised as ErrorInfo, an
// overflow (6), the grid's and the serial port's errors with their numbers, the errors registered
// by the areas and folders that raise them (the data layer's argument errors, the encoding's
// faults, a settings file's failures …), a language error raised with its stock English text
// under its number, any other exception as an internal error. Rethrows what is not an exception
// of the program (a routine's control-flow signal).
ErrorInfo errorDeExcepcion(std::exception_ptr ex = std::current_exception());

// ---- What the operator has already been told ----

// Whether an error of this kind was told already since the last successful write: a busy
// database whose wait the operator gave up (the question was the telling), or a lasting cause.
bool yaAvisado(const ErrorInfo& e);
// Notes that the operator was told of the error (a lasting cause, or a busy database), unless
// the answer was Retry: a retry that meets the same cause asks again.
void marcarAvisado(const ErrorInfo& e, int respuesta = 0);
// What a later failure of a cause already told says, on the window's status line and in the
// refusal the step returns: that nothing was written, and why.
QString avisoRepetido(const ErrorInfo& e);
// Puts that notice on the window's status line and returns it. It stays there until something
// else is said on the line or a write goes through.
QString mostrarAvisoRepetido(const ErrorInfo& e);
// A write went through, or a session begins: causes will be told again when they come back, and
// the status line no longer says that nothing was written.
void escrituraCorrecta();

} // namespace core
