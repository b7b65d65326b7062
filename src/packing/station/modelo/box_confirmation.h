// The statements and checks of a box confirmation, free of the window: the weight limits'
// messages, the next box number of an order (for the box written, read under a lock held to the
// commit together with the server's time), the new box row read back with its identity in the
// same batch, the rewrite of a box, and the session context that names the signed-in user.
#pragma once

#include "platform/lang/lang.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace confirmacion
{

inline const QString kMenorAlMinimo =
    QStringLiteral("El kilaje ingresado es menor al minimo permitido!");
inline const QString kMayorAlMaximo =
    QStringLiteral("El kilaje ingresado es mayor al maximo permitido!");

// The messages of a weight outside the limits, in the order they are shown: below the minimum,
// then above the maximum. Empty when the weight lies within them (both limits inclusive).
QStringList mensajesLimites(lang::Currency peso, double minimo, double maximo);

// The statement that reads the order's highest box number ("secuencia").
QString sentenciaSecuencia(const QString& pedido);

// The same read for the box about to be written, WITH (UPDLOCK, HOLDLOCK) (inside a transaction
// no other station reads the same maximum until this one commits), with the server's date and
// time ("fecha") in the same row: the box's number and its dates come from one read.
QString sentenciaSecuenciaBloqueada(const QString& pedido);

// The box number that follows the order's highest one as that statement reads it: 1 for an
// order without boxes (a Null maximum). lang::OverflowError beyond a 16-bit integer.
std::int16_t siguienteSecuencia(const QVariant& maximo);

// A new box as the confirmation writes it; texts as the window holds them.
struct CajaNueva {
    double planilla = 0; // PlanillaActual
    QString lote;        // the lot label's text; blank gives 0
    lang::Currency peso; // KG
    QString producto;    // the product code, right-aligned in 25 characters when written
    std::int32_t secuencia = 0;
    QDateTime fecha;         // the server's date and time: FechaElaboracion and FechaAlta
    QString pieza;           // the piece field's text (ClaveRomaneo, number form)
    QString pedido;          // the order field's text
    std::int32_t piezas = 0; // Bultos
    int congelado = 0;       // 0 or 1
    int alvacio = 0;         // 0 or 1
};

// A statement with a "?" for each of its values, which are bound to it apart from its text.
struct Sentencia {
    QString texto;
    QVariantList valores;
};

// The INSERT of the box followed, in the same batch, by the read of the row it made: its
// identity first (the table's first column), then the rest as the box grid shows it.
Sentencia sentenciaAlta(const CajaNueva& caja);

// The rewrite of the weight and pieces of the box with that identity, only while it is a box of
// that order.
Sentencia sentenciaReescritura(lang::Currency peso, std::int32_t piezas, std::int32_t idCaja,
                               std::int32_t pedido);

// Tells the server the signed-in user (session context key "usuario_logueado").
QString sentenciaContextoSesion(const QString& usuario);

} // namespace confirmacion
