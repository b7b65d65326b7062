// The reversible encoding of stored user names and passwords: deterministic authenticated
// encryption (AES-256-SIV), written as base64 so the result holds no comma and no line break.
// Equal texts give equal results, so encoded values can be compared and used as defaults.
// The 64-byte key lives in a file named by the installation setting CLAVE_CODIFICACION (default
// "estacion.key" beside the settings file); it is never compiled in and never created behind
// the caller's back: only setup (or the demo) calls crearClaveSiFalta().
#pragma once

#include <QString>
#include <stdexcept>

namespace core
{

// A failure of the encoding: a missing or unreadable key, or a text that fails authentication.
// Each cause is told apart, so the operator hears which (never a wrong password).
class ErrorCodificacion : public std::runtime_error
{
  public:
    enum class Causa {
        FaltaClave,         // no key file where the installation says
        ClaveIlegible,      // the key file cannot be read, or is empty or cut short
        ClaveNoCorresponde, // a well-formed text that fails authentication: another key
        TextoNoValido,      // the stored text is not an encoded one at all
        Interno,            // the cipher itself failed (or the key could not be created)
    };
    // `motivo`: why the key file cannot be used, in the operator's words, when there is more to
    // say than its cause ("no es un archivo común, es una tubería (FIFO)").
    ErrorCodificacion(Causa causa, const char* mensaje, QString motivo = QString());
    Causa causa() const { return causa_; }
    const QString& motivo() const { return motivo_; }

  private:
    Causa causa_;
    QString motivo_;
};

constexpr const char* kClaveCodificacionSetting = "CLAVE_CODIFICACION";

// The key file's path.
QString rutaClaveCodificacion();
// Creates the key (64 random bytes, owner-only) when missing. Returns true when it created one.
// Throws ErrorCodificacion when it cannot.
bool crearClaveSiFalta();

// "" encodes to "" and decodes to "". Throws ErrorCodificacion when the key is missing, and
// (decoding) "el texto codificado no es válido" for a text that is not an encoded one, "la clave
// de codificación no corresponde" for one written with another key (or changed after).
QString codificar(const QString& texto);
QString decodificar(const QString& texto);

} // namespace core
