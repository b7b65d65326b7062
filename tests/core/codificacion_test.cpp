// The encoding of stored user names and passwords: round trips, no comma or line break,
// deterministic, tampering refused, and the key only ever created on purpose.
#include "core/utilidades/codificacion.h"
#include "core/utilidades/globales.h"
#include "platform/install_settings.h"
#include "support/support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace core;
using namespace testsupport;

namespace
{

// Gives each test a coding key made in the set-up, so a test that needs a missing, damaged or
// different key has to arrange that itself.
class Codificacion : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        qunsetenv("STATION_SETTINGS");
        // True means that a key was created by this call, so the assertion also requires that no
        // earlier test left one in the folder.
        ASSERT_TRUE(crearClaveSiFalta());
    }
    Funciones f;
};

TEST_F(Codificacion, RoundTripsAnyTextWithoutCommaOrLineBreak)
{
    // Beside plain words, the list has the separators that must not show in the result, outer
    // blanks that must not be trimmed, and a euro sign, which lies outside Latin-1.
    const QStringList texts{"pandero",
                            "DalMira",
                            "Contraseña con acentos: áéíóú ñ",
                            "a,b,c",
                            "línea 1\r\nlínea 2\n",
                            " blancos ",
                            "€",
                            "x"};
    for (const QString& t : texts) {
        const QString coded = f.Codificar(t);
        EXPECT_FALSE(coded.contains(',')) << t.toStdString();
        EXPECT_FALSE(coded.contains('\n') || coded.contains('\r')) << t.toStdString();
        EXPECT_NE(coded, t);
        EXPECT_EQ(f.Decodificar(coded), t);
    }
}

TEST_F(Codificacion, EqualTextsGiveEqualResults)
{
    EXPECT_EQ(f.Codificar("pandero"), f.Codificar("pandero"));
    EXPECT_NE(f.Codificar("pandero"), f.Codificar("Pandero"));
    // Empty text stays empty both ways and is not treated as a malformed encoding, unlike other
    // short texts.
    EXPECT_EQ(f.Codificar(""), "");
    EXPECT_EQ(f.Decodificar(""), "");
}

TEST_F(Codificacion, ChangedOrForeignTextIsRefused)
{
    QString coded = f.Codificar("pandero");
    // Choosing B when the character is already A guarantees a real change, and the result is still
    // a plain letter, so the refusal cannot come from a foreign character.
    coded[3] = coded[3] == 'A' ? 'B' : 'A';
    EXPECT_THROW(f.Decodificar(coded), ErrorCodificacion);
    EXPECT_THROW(f.Decodificar("pandero"), ErrorCodificacion);
    EXPECT_THROW(f.Decodificar("QUJD"), ErrorCodificacion); // valid base64, too short
    // Surplus padding after a valid encoding is refused too, not skipped.
    EXPECT_THROW(f.Decodificar(f.Codificar("pandero") + "=="), ErrorCodificacion);
}

TEST_F(Codificacion, KeyIsOwnerOnlyAndCreatedOnce)
{
    const QString key = inProgramFolder("estacion.key");
    EXPECT_EQ(rutaClaveCodificacion(), key);
    EXPECT_EQ(readBytes(key).size(), 64);
    // The mask keeps only the group and other read and write bits; an empty set means that none of
    // them is granted.
    EXPECT_EQ(QFile::permissions(key) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                         QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QByteArray before = readBytes(key);
    // False reports that a key was already there. Its bytes must stay the same, since texts coded
    // with it could not be read under a new one.
    EXPECT_FALSE(crearClaveSiFalta());
    EXPECT_EQ(readBytes(key), before);
}

// A key file that does not match says so; a text that is not an encoded one at all is invalid.
TEST_F(Codificacion, AnotherKeyCannotReadTheTextAndSaysSo)
{
    // Coded under the first key, before the setting is pointed at another file.
    const QString coded = f.Codificar("pandero");
    // From here the key path leads to a file that does not exist yet, so a second key is created.
    // The same f must then use it, which means the first key is not held on to.
    platform::InstallSettings::setValue(kClaveCodificacionSetting, inProgramFolder("otra.key"));
    ASSERT_TRUE(crearClaveSiFalta());
    const auto mensaje = [&](const QString& texto) {
        try {
            f.Decodificar(texto);
        } catch (const ErrorCodificacion& e) {
            return QString::fromUtf8(e.what());
        }
        // Reached only if nothing was thrown; the empty text then fails the comparisons below.
        return QString();
    };
    // This text is well formed and fails only against the key, while the two below never had the
    // form of an encoding, hence the different message.
    EXPECT_EQ(mensaje(coded), "la clave de codificación no corresponde");
    EXPECT_EQ(mensaje("pandero"), "el texto codificado no es válido");
    EXPECT_EQ(mensaje("QUJD"), "el texto codificado no es válido");
}

TEST_F(Codificacion, MissingKeyIsAnErrorAndNoKeyAppears)
{
    ASSERT_TRUE(QFile::remove(inProgramFolder("estacion.key")));
    EXPECT_THROW(f.Codificar("pandero"), ErrorCodificacion);
    EXPECT_THROW(f.Decodificar("QUJDREVGR0hJSktMTU5PUFFSUw=="), ErrorCodificacion);
    // Neither failed call may leave a new key behind: it would hide the loss of the real one, and
    // older texts would still be unreadable.
    EXPECT_FALSE(QFile::exists(inProgramFolder("estacion.key")));
    // Five bytes where a created key has 64: a file of the wrong size is an error as well, not
    // something to fill up or replace.
    writeBytes(inProgramFolder("estacion.key"), "short");
    EXPECT_THROW(f.Codificar("pandero"), ErrorCodificacion);
}

} // namespace
