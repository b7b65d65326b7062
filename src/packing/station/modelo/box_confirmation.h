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

// A new box as the confirmation writes it: what the model gives (its order, the accepted
// piece's sheet, lot and key, the weighing, the product and pieces), with its number and the
// server's time taken by the write under its lock.
struct CajaNueva {
    std::int32_t pedido = 0;       // idpreparacion
    double planilla = 0;           // IDPLANILLA
    std::int64_t lote = 0;         // IDTROPA
    lang::Currency peso;           // KG
    QString producto;              // right-aligned in 25 characters when written
    std::int64_t claveRomaneo = 0; // the piece's key; 0 without a piece
    std::int32_t piezas = 0;       // Bultos
    bool congelado = false;
    bool alvacio = false;
    std::int16_t secuencia = 0; // the order's next box number
    QDateTime fecha;            // the server's date and time: FechaElaboracion and FechaAlta
};

// A statement with a "?" for each of its values, which are bound to it apart from its text.
struct Sentencia {
    QString texto;
    QVariantList valores;
};

// The INSERT of the box followed, in the same batch, by the read of the row it made: its
// identity first (the table's first column), then the rest as the box grid shows it.
Sentencia sentenciaAlta(const CajaNueva& caja);

// The same INSERT for a server's one batch, without the read back: the box's number is the
// batch's @SECUENCIA, its dates made from the batch's @FECHA (the server's time, read once: the
// day at midnight and the moment to the second); the other values as in sentenciaAlta.
Sentencia sentenciaAltaEnLote(const CajaNueva& caja);

// The rewrite of the weight and pieces of the box with that identity, only while it is a box of
// that order.
Sentencia sentenciaReescritura(lang::Currency peso, std::int32_t piezas, std::int32_t idCaja,
                               std::int32_t pedido);

// Tells the server the signed-in user (session context key "usuario_logueado").
QString sentenciaContextoSesion(const QString& usuario);

} // namespace confirmacion
