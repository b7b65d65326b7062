// The translation of exceptions and provider errors into Spanish descriptions and causes, and the
// record of what the operator has already been told.
#include "core/traduccion_errores.h"

#include "platform/ado/error_map.h"
#include "platform/folders.h"
#include "platform/grid/flex_grid.h"
#include "platform/lang/lang.h"
#include "platform/serial/mscomm.h"
#include "platform/settings_file.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <new>
#include <set>
#include <utility>
#include <vector>

namespace core
{

namespace
{

// Turns exceptions and raw error numbers into ErrorInfo values with a Spanish description, keeps
// the text first given in `original`, and sorts errors into causes. errorDeExcepcion chooses by
// exception type; language errors take their words from one table, through conOriginal or
// traducido. A filled `original` marks an error as already translated, so traducido leaves it
// alone. causaDe feeds the record of told causes, which marcarAvisado fills, yaAvisado reads and
// escrituraCorrecta empties. That record, the registered area translations and the last status
// notice are shared by the whole program.
constexpr qint32 kDesbordamiento = 6;

// The language's run-time errors: their Spanish text, and the English stock text(s) the
// platform and older code raise them with.
struct ErrorDelLenguaje {
    qint32 numero;
    // UTF-8 text with accents, so it has to be read with QString::fromUtf8.
    const char* texto;
    // Compared as beginnings of a message, without regard to case.
    std::initializer_list<const char*> ingles;
};

// Searched both ways: by number for the Spanish text, and by English beginning for the number. The
// first match wins, so a new English text that begins like an earlier row's would get that row's
// number.
const ErrorDelLenguaje kErroresDelLenguaje[] = {
    {5,
     "Se llamó a un procedimiento con un argumento no válido.",
     {"Invalid procedure call or argument", "Invalid procedure call"}},
    {6, "Desbordamiento: un número es demasiado grande para el campo donde va.", {"Overflow"}},
    {7, "Memoria insuficiente.", {"Out of memory"}},
    {9, "Se pidió un elemento que está fuera del rango de la lista.", {"Subscript out of range"}},
    {11, "División por cero.", {"Division by zero"}},
    {13,
     "Un valor no es del tipo esperado (letras donde van números, o una fecha mal escrita).",
     {"Type mismatch"}},
    {52, "El nombre o el número del archivo no es válido.", {"Bad file name or number"}},
    {53, "No se encuentra el archivo.", {"File not found"}},
    {55, "El archivo ya está abierto.", {"File already open"}},
    {57, "Error de lectura o escritura en el dispositivo.", {"Device I/O error"}},
    {61, "El disco está lleno.", {"Disk full"}},
    {62, "Se leyó más allá del final del archivo.", {"Input past end of file"}},
    {70, "Permiso denegado.", {"Permission denied"}},
    {75, "No se puede acceder a la ruta o al archivo.", {"Path/File access error"}},
    {76, "No se encuentra la ruta.", {"Path not found"}},
    {91, "Falta un objeto que debía estar creado.", {"Object variable"}},
    {94, "Un valor vacío (Null) no se puede usar aquí.", {"Invalid use of Null"}},
    {380, "El valor de la propiedad no es válido.", {"Invalid property value"}},
    {481, "La imagen no es válida.", {"Invalid picture"}},
    {424, "Falta un objeto que se necesitaba.", {"Object required"}},
    {35600, "Índice fuera de los límites.", {"Index out of bounds"}},
    {35601, "No se encuentra el elemento.", {"Element not found"}},
    {35602, "La clave ya está en la colección: un código repetido.", {"Key is not unique"}},
};

// Null for a number outside the table; callers then build a generic text with the number in it.
const ErrorDelLenguaje* delLenguaje(qint32 numero)
{
    for (const ErrorDelLenguaje& e : kErroresDelLenguaje)
        if (e.numero == numero)
            return &e;
    return nullptr;
}

// Whether the text is one of the platform's stock English texts (or begins with one, as
// "Type mismatch: \"x\"" does).
bool esTextoDeFabrica(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const ErrorDelLenguaje& e : kErroresDelLenguaje)
        for (const char* ingles : e.ingles)
            if (t.startsWith(QLatin1String(ingles), Qt::CaseInsensitive))
                return true;
    return false;
}

// ADO's own numbers: 3000 to 3800 and the provider's HRESULTs.
bool esNumeroAdo(qint32 numero)
{
    // HRESULT failures read as signed 32-bit values are large negatives, hence the second test.
    // The suite's own numbers, such as kErrorClaveFalta (-2147220764), fall there too; traducido
    // keeps their description unless it is blank or begins with an ADO text.
    return (numero >= 3000 && numero <= 3800) || numero < -2000000000;
}

// ADO's stock English texts, as code that raises ADO's numbers itself writes them.
bool esTextoDeAdo(const QString& texto)
{
    static const char* const textos[] = {
        "Operation is not allowed",   "The connection cannot be used",
        "Operation is not supported", "Either BOF or EOF is True",
        "Current Recordset does not", "Item cannot be found in the collection",
        "Application uses a value",   "Arguments are of the wrong type",
        "Row cannot be located",      "No transaction is active",
        "Object or provider is not",  "General network error"};
    const QString t = texto.trimmed();
    for (const char* ingles : textos)
        if (t.startsWith(QLatin1String(ingles), Qt::CaseInsensitive))
            return true;
    return false;
}

// The language's error `numero` in its Spanish words, with what the platform said kept apart.
ErrorInfo conOriginal(qint32 numero, const QString& original, const QString& origen = QString())
{
    ErrorInfo info;
    info.number = numero;
    info.source = origen;
    const ErrorDelLenguaje* d = delLenguaje(numero);
    info.description = d ? QString::fromUtf8(d->texto) : QStringLiteral("Error %1.").arg(numero);
    // `original` is never left empty, so a later traducido returns this error unchanged.
    info.original = original.isEmpty() ? info.description : original;
    return info;
}

std::vector<TraduccionDeArea>& traducciones()
{
    // Built on first use, so a registration made while another file's static objects are being
    // initialised finds the list ready.
    static std::vector<TraduccionDeArea> lista;
    return lista;
}

// ---- What has been told ----

std::set<Causa>& avisadas()
{
    // Holds causes, not errors: two failures with different numbers but the same cause count as
    // one telling.
    static std::set<Causa> causas;
    return causas;
}

} // namespace

// The engine's native code is tried first and the error number only when that code is absent or
// not listed. A number 6 with an unlisted native code therefore still gives Desbordamiento.
Causa causaDe(const ErrorInfo& e)
{
    if (e.nativeError) {
        switch (*e.nativeError) {
        case ado::kDiskFull:
        case ado::kTransactionLogFull:
        case 1101:
            return Causa::DiscoLleno;
        case ado::kReadOnlyDatabase:
            return Causa::SoloLectura;
        case ado::kCannotOpenDatabase:
        case ado::kCannotOpenFile:
        case 911:
            return Causa::BaseNoEncontrada;
        case ado::kNotADatabase:
            return Causa::BaseDanada;
        case ado::kDatabaseFileChanged:
            return Causa::BaseCambiada;
        case ado::kTruncation:
        case 2628:
            return Causa::TextoLargo;
        case ado::kLostLink:
            return Causa::EnlacePerdido;
        case ado::kLockTimeout:
        case ado::kDeadlockVictim:
            return Causa::BaseOcupada;
        default:
            break;
        }
    }
    switch (e.number) {
    case kErrorClaveFalta:
        return Causa::ClaveFalta;
    case kErrorClaveIlegible:
        return Causa::ClaveIlegible;
    case kErrorClaveNoCorresponde:
        return Causa::ClaveNoCorresponde;
    case kErrorDatoNoCodificado:
        return Causa::DatoNoCodificado;
    case kDesbordamiento:
        return Causa::Desbordamiento;
    // The language's own disk-full number joins the engine's, so both share one title and one
    // telling.
    case 61:
        return Causa::DiscoLleno;
    default:
        return Causa::Otra;
    }
}

QString tituloDe(Causa causa)
{
    switch (causa) {
    case Causa::ClaveFalta:
    case Causa::ClaveIlegible:
    case Causa::ClaveNoCorresponde:
    case Causa::DatoNoCodificado:
        return QStringLiteral("Clave de codificación");
    case Causa::DiscoLleno:
        return QStringLiteral("Disco lleno");
    case Causa::SoloLectura:
        return QStringLiteral("Base de datos de solo lectura");
    case Causa::BaseNoEncontrada:
        return QStringLiteral("Base de datos no encontrada");
    case Causa::BaseDanada:
        return QStringLiteral("Base de datos dañada");
    case Causa::BaseCambiada:
        return QStringLiteral("Base de datos cambiada");
    case Causa::TextoLargo:
        return QStringLiteral("Texto demasiado largo");
    case Causa::EnlacePerdido:
        return QStringLiteral("Conexión perdida");
    case Causa::BaseOcupada:
        return QStringLiteral("Base de datos ocupada");
    case Causa::Desbordamiento:
        return QStringLiteral("Número demasiado grande");
    // No default label here, so a compiler can warn when a new Causa has no case; Otra falls to
    // the general title below.
    case Causa::Otra:
        break;
    }
    return QStringLiteral("Aviso al operador");
}

bool esPersistente(Causa causa)
{
    switch (causa) {
    case Causa::DiscoLleno:
    case Causa::SoloLectura:
    case Causa::BaseDanada:
    case Causa::BaseCambiada:
        return true;
    // A new cause is not persistent until it is listed above, so by default it is told at each
    // failure.
    default:
        return false;
    }
}

ErrorInfo traducido(ErrorInfo e)
{
    // Already translated, or not an error at all: a second pass must not overwrite the text kept
    // in `original`.
    if (!e.original.isEmpty() || !e.isError())
        return e;
    // Needs both a provider's number and a blank or stock text. A provider's error that already
    // has words of its own is returned untouched by the next test, before the language table is
    // consulted.
    if ((e.nativeError || esNumeroAdo(e.number)) &&
        (e.description.trimmed().isEmpty() || esTextoDeAdo(e.description))) {
        // A provider's error raised in ADO's own words, not through the data layer.
        e.original = e.description;
        e.description = ado::spanishDescription(e.number, e.nativeError.value_or(0), e.original);
        return e;
    }
    if (e.nativeError || esNumeroAdo(e.number))
        return e;
    const ErrorDelLenguaje* delLeng = delLenguaje(e.number);
    // Only blank or stock texts are replaced. Number 13 with "Type mismatch" gets the table's
    // Spanish text, while 13 with a specific message keeps it. A number outside the table, say
    // 999, gives "Error 999 del programa." For 53 the source is quoted only if a slash, backslash
    // or dot makes it look like a path.
    if (e.description.trimmed().isEmpty() || esTextoDeFabrica(e.description)) {
        e.original = e.description;
        e.description = delLeng ? QString::fromUtf8(delLeng->texto)
                                : QStringLiteral("Error %1 del programa.").arg(e.number);
        // A missing file names itself: the source carries its path.
        if (e.number == 53 && !e.source.trimmed().isEmpty() &&
            (e.source.contains(u'/') || e.source.contains(u'\\') || e.source.contains(u'.')))
            e.description = QStringLiteral("No se encuentra el archivo %1.")
                                .arg(QDir::toNativeSeparators(e.source.trimmed()));
    }
    return e;
}

ErrorInfo infoError(const ado::Error& e)
{
    const ado::Error d = ado::described(e);
    ErrorInfo info;
    info.number = qint32(d.Number);
    info.description = d.Description;
    info.source = d.Source;
    // Zero means the provider gave no native code; leaving the optional empty sends causaDe
    // straight to the error number.
    if (d.NativeError != 0)
        info.nativeError = qint32(d.NativeError);
    // Kept even when it reads like the description: it marks the error as already described.
    info.original = d.Original;
    return info;
}

// The default argument is evaluated at the call, so a call without arguments belongs inside a
// catch block. Outside one the pointer is null, which std::rethrow_exception does not accept.
ErrorInfo errorDeExcepcion(std::exception_ptr ex)
{
    // Rethrown only to sort it by type. Handlers run from specific to general: std::bad_alloc
    // derives from std::exception and would never be reached below it. A type that matches none of
    // them leaves this function still in flight.
    try {
        std::rethrow_exception(ex);
    } catch (const ado::ComError& e) {
        // infoError has already described the error, so it does not go through traducido.
        return infoError(e.error());
    } catch (const ErrorInfo& e) {
        return traducido(e);
    } catch (const ErrorDelSistema& e) {
        return traducido(e.error());
    } catch (const lang::OverflowError& e) {
        return conOriginal(kDesbordamiento, QString::fromUtf8(e.what()));
    } catch (const platform::FlexGridError& e) {
        return ErrorInfo{e.number(), e.description(), QStringLiteral("MSFlexGrid"), std::nullopt};
    } catch (const platform::serial::CommError& e) {
        return ErrorInfo{e.number(), e.description(), QStringLiteral("MSComm"), std::nullopt};
    } catch (const platform::ArchivoDemasiadoGrande& e) {
        // Takes number 75 from the language's file errors but keeps the exception's own message,
        // which says more than the table's text; what() goes to `original` for the log.
        ErrorInfo info{75, e.mensaje(), QStringLiteral("Archivo de configuración"), std::nullopt};
        info.original = QString::fromUtf8(e.what());
        return info;
    } catch (const platform::ArchivoNoGrabado& e) {
        ErrorInfo info{75,
                       platform::mensajeConCausa(QStringLiteral("No se pudo grabar el archivo %1")
                                                     .arg(QDir::toNativeSeparators(e.ruta())),
                                                 e.causa()),
                       QStringLiteral("Archivo"), std::nullopt};
        info.original = QString::fromUtf8(e.what());
        return info;
    } catch (const std::bad_alloc& e) {
        return conOriginal(7, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        // Areas are asked in the order they registered and the first answer wins, ahead of the
        // stock-text search below. An area can therefore claim an exception whose text happens to
        // begin like a language error.
        for (const TraduccionDeArea& t : traducciones())
            if (std::optional<ErrorInfo> info = t(e))
                return traducido(*info);
        // For example, "Overflow in total" becomes number 6 with the Spanish text, and the whole
        // phrase stays in `original`.
        const QString texto = QString::fromUtf8(e.what());
        // A language error raised with its stock English text keeps its number.
        for (const ErrorDelLenguaje& d : kErroresDelLenguaje)
            for (const char* ingles : d.ingles)
                if (texto.trimmed().startsWith(QLatin1String(ingles), Qt::CaseInsensitive))
                    return conOriginal(d.numero, texto);
        ErrorInfo info;
        info.number = kErrorInterno;
        info.description = QStringLiteral("Error interno del programa: la operación no se "
                                          "completó. El detalle quedó en el registro de errores "
                                          "(DMERR.LOG).");
        // A placeholder keeps `original` filled even for an exception without text, so the error
        // still counts as translated.
        info.original = texto.isEmpty() ? QStringLiteral("(sin texto)") : texto;
        return info;
    }
}

void registrarTraduccion(TraduccionDeArea traduccion)
{
    // Appended without a check for duplicates; the order of registration is the order in which the
    // areas are asked.
    traducciones().push_back(std::move(traduccion));
}

bool yaAvisado(const ErrorInfo& e)
{
    // Otra is never recorded by marcarAvisado, so unclassified errors always answer false and keep
    // being shown.
    return avisadas().count(causaDe(e)) > 0;
}

void marcarAvisado(const ErrorInfo& e, int respuesta)
{
    const Causa causa = causaDe(e);
    // BaseOcupada is not persistent but is recorded as well, once the operator stops retrying.
    // TextoLargo, for instance, is never recorded. The default answer 0 counts as told.
    if (respuesta != ui::vbRetry && (esPersistente(causa) || causa == Causa::BaseOcupada))
        avisadas().insert(causa);
}

namespace
{
const QString kNadaGrabado = QStringLiteral("No se grabó nada. ");
}

QString avisoRepetido(const ErrorInfo& e)
{
    // Translating here lets the caller pass a raw error: number 61 with a blank description reads
    // "No se grabó nada. El disco está lleno."
    return kNadaGrabado + lang::Trim(traducido(e).description);
}

namespace
{
// The notice that nothing was written put last on the status line since the last write that
// went through (empty: none): only then is the line looked at when one does.
QString avisoEnLinea;
} // namespace

QString mostrarAvisoRepetido(const ErrorInfo& e)
{
    const QString aviso = avisoRepetido(e);
    ui::StatusLine(aviso);
    // Remembered word for word, because escrituraCorrecta clears the line only if it still shows
    // exactly this text.
    avisoEnLinea = aviso;
    return aviso;
}

void escrituraCorrecta()
{
    // Forgets every cause, not just one tied to this write, so a disk that fills up again is
    // reported as new.
    avisadas().clear();
    // The status line tells the outcome of the last write: once one goes through, it no longer
    // says that nothing was written. Anything else said there since stays.
    if (const QString aviso = std::exchange(avisoEnLinea, QString());
        !aviso.isEmpty() && ui::currentStatusLine() == aviso)
        ui::StatusLine(QString());
}

} // namespace core
