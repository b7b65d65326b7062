// The readers of typed weights and piece counts, and the reasons they give for a text that is
// neither.
#include "packing/station/modelo/kilos.h"

#include <QRegularExpression>
#include <array>
#include <limits>
#include <optional>

namespace estacion
{
namespace
{

// Digits of a whole part beyond which a number is too large for its field; leading zeros are no
// digits of it ("007" is 7).
qsizetype cifrasSignificativas(const QString& cifras)
{
    qsizetype i = 0;
    while (i < cifras.size() - 1 && cifras[i] == u'0')
        ++i;
    return cifras.size() - i;
}

// A reading's reason, by its failure: that failure's text (the texts in the order of
// FallaLectura) followed by the text read (an empty field's text alone); nothing when the
// reading did not fail.
QString motivoDe(FallaLectura falla, const QString& texto,
                 const std::array<QString, 5>& textosPorFalla)
{
    static_assert(std::size_t(FallaLectura::Excesivo) == 4);
    if (falla == FallaLectura::Ninguna)
        return {};
    const QString& causa = textosPorFalla[std::size_t(falla)];
    return falla == FallaLectura::Vacio ? causa : causa + texto;
}

// The text read (blanks around it aside) into `leido`, matched against the field's form; nothing,
// with `falla` set, for an empty text or one of another form.
std::optional<QRegularExpressionMatch> leerForma(const QString& texto,
                                                 const QRegularExpression& forma, QString& leido,
                                                 FallaLectura& falla)
{
    leido = lang::Trim(texto);
    falla = FallaLectura::Vacio;
    if (leido.isEmpty())
        return std::nullopt;
    QRegularExpressionMatch m = forma.match(leido);
    falla = m.hasMatch() ? FallaLectura::Ninguna : FallaLectura::NoNumero;
    if (!m.hasMatch())
        return std::nullopt;
    return m;
}

} // namespace

lang::Currency kilosDeCaja(lang::Currency kilos)
{
    const qint64 raw = kilos.raw();
    const qint64 absoluto = raw < 0 ? -raw : raw;
    const qint64 centesimos = absoluto / 100 + (absoluto % 100 >= 50 ? 1 : 0);
    return lang::Currency::fromRaw((raw < 0 ? -centesimos : centesimos) * 100);
}

LecturaKilos leerKilos(const QString& texto)
{
    static const QRegularExpression numero(QStringLiteral("^([-+]?)(\\d+)(?:[.,](\\d*))?$"));
    LecturaKilos k;
    const std::optional<QRegularExpressionMatch> forma = leerForma(texto, numero, k.texto, k.falla);
    if (!forma)
        return k;
    const QRegularExpressionMatch& m = *forma;
    if (cifrasSignificativas(m.captured(2)) > 9) {
        k.falla = FallaLectura::Excesivo;
        return k;
    }
    // Beyond the thousandths nothing changes the hundredth a half rounds to.
    const QString decimales = m.captured(3).left(3);
    const std::optional<lang::Currency> leido = lang::Currency::parse(
        m.captured(2) + QStringLiteral(".") + decimales.leftJustified(1, u'0'));
    if (!leido) {
        k.falla = FallaLectura::NoNumero;
        return k;
    }
    const lang::Currency kilos = kilosDeCaja(*leido);
    k.kilos = m.captured(1) == QStringLiteral("-") ? -kilos : kilos;
    if (k.kilos > kKilosMaximos)
        k.falla = FallaLectura::Excesivo;
    else if (k.kilos < lang::Currency())
        k.falla = FallaLectura::Negativo;
    else
        k.falla = FallaLectura::Ninguna;
    return k;
}

QString LecturaKilos::motivo() const
{
    const QString motivo = motivoDe(
        falla, texto, {QString(), kKilosFaltan, kKilosNoNumero, kKilosNegativos, kKilosExcesivos});
    // Too large: the largest weight taken is named.
    if (falla != FallaLectura::Excesivo)
        return motivo;
    return motivo + QStringLiteral(" (maximo ") + lang::textOf(kKilosMaximos.toDouble()) +
           QStringLiteral(" kg)");
}

LecturaPiezas leerPiezas(const QString& texto)
{
    static const QRegularExpression entero(QStringLiteral("^([-+]?)(\\d+)$"));
    LecturaPiezas p;
    const std::optional<QRegularExpressionMatch> forma = leerForma(texto, entero, p.texto, p.falla);
    if (!forma)
        return p;
    const QRegularExpressionMatch& m = *forma;
    // Ten digits at most are read, so the value always fits before it is compared.
    const bool cabe = cifrasSignificativas(m.captured(2)) <= 10;
    const qint64 magnitud = cabe ? m.captured(2).toLongLong() : 0;
    const qint64 valor = m.captured(1) == QStringLiteral("-") ? -magnitud : magnitud;
    if (!cabe || valor < std::numeric_limits<qint32>::min() ||
        valor > std::numeric_limits<qint32>::max()) {
        p.falla = FallaLectura::Excesivo;
        return p;
    }
    p.piezas = qint32(valor);
    p.falla = FallaLectura::Ninguna;
    return p;
}

QString LecturaPiezas::motivo() const
{
    // A count may be below zero: no reading fails as negative.
    return motivoDe(falla, texto,
                    {QString(), kPiezasFaltan, kPiezasNoNumero, kPiezasNoNumero, kPiezasExcesivas});
}

} // namespace estacion
