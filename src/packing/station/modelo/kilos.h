// Weights and piece counts as the operator types them (KILOS, "Kg Actual", a correction, the box
// grid's cells, "Piezas"): read once, by one reader each, and when a text is no weight or count,
// the reason in Spanish with the text that was read, so that every refusal names its cause.
#pragma once

#include "platform/lang/lang.h"

#include <QString>
#include <QtGlobal>

namespace estacion
{

// A weight as the station holds it: to the hundredth of a kilo its label prints, a half away
// from zero ("12,345" is 12,35). The box row, the grid, KILOS and the label carry this number.
lang::Currency kilosDeCaja(lang::Currency kilos);

// The heaviest weight the station takes: nine digits before the decimal mark. Every kilos column
// of the plant holds it, and it reaches the database exactly (a weight travels as a double).
inline constexpr lang::Currency kKilosMaximos = lang::Currency::fromRaw(9999999999900);

inline const QString kKilosFaltan = QStringLiteral("Falta el kilaje: ingrese los kilos.");
inline const QString kKilosNoNumero = QStringLiteral("El kilaje ingresado no es un numero: ");
inline const QString kKilosNegativos = QStringLiteral("El kilaje ingresado es negativo: ");
inline const QString kKilosExcesivos = QStringLiteral("El kilaje ingresado es demasiado grande: ");

// Why a typed text is not the number its field takes.
enum class FallaLectura {
    Ninguna,  // it is one
    Vacio,    // nothing was typed (blanks aside)
    NoNumero, // not a number in the field's form ("abc", "1e3", "1.234,5", "2,5" pieces)
    Negativo, // a number below zero where none may be
    Excesivo, // more than the field's column can hold
};

// Kilos read from a typed text: digits with at most one decimal mark ("," or "."), a sign before
// them allowed, blanks around them.
struct LecturaKilos {
    FallaLectura falla = FallaLectura::Vacio;
    // The weight read, held as kilosDeCaja holds it; for a negative number, that number.
    lang::Currency kilos;
    // The text read, without the blanks around it.
    QString texto;

    // A weight: zero or more, and no more than kKilosMaximos.
    bool esPeso() const { return falla == FallaLectura::Ninguna; }
    // A number was read (a weight, or one below zero): `kilos` holds it.
    bool esNumero() const { return esPeso() || falla == FallaLectura::Negativo; }
    // Why the text is no weight, naming what was read; empty for a weight.
    QString motivo() const;
};

LecturaKilos leerKilos(const QString& texto);

inline const QString kPiezasFaltan =
    QStringLiteral("Debe informar la cantidad de piezas para la caja!");
inline const QString kPiezasNoNumero =
    QStringLiteral("La cantidad de piezas ingresada no es un numero entero: ");
inline const QString kPiezasNegativas =
    QStringLiteral("La cantidad de piezas ingresada es negativa: ");
inline const QString kPiezasExcesivas =
    QStringLiteral("La cantidad de piezas ingresada es demasiado grande: ");

// The pieces of a box read from a typed text: a whole number in digits, a sign before them
// allowed, blanks around them, that the box's pieces column (a 32-bit integer) holds.
struct LecturaPiezas {
    FallaLectura falla = FallaLectura::Vacio;
    qint32 piezas = 0;
    QString texto;

    bool esCantidad() const { return falla == FallaLectura::Ninguna; }
    // Why the text is no count, naming what was read; empty for a count.
    QString motivo() const;
};

LecturaPiezas leerPiezas(const QString& texto);

} // namespace estacion
