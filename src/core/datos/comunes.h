// The common routines every window calls: the server's date, amounts as text, the existence
// checks of any table and of the chart of accounts, yes/no words and the date format texts.
// They work on gDB() and on the session values of the configuration loading.
#pragma once

#include "platform/ado/recordset.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace core
{

// The server's date and time to the second. When the server cannot be asked (no row, a failed
// statement or read): with the working-day option on, the configured FECHAOPERHASTA when it is
// a valid date, else the computer's clock. Shows no error of its own.
QDateTime FechaServidor();
// The statement it reads the server's date with, and what stands for it when it cannot be read
// (`fechaOperHasta` reads the configured FECHAOPERHASTA, only when the option asks for it).
QString sentenciaFechaServidor();
QDateTime fechaSinServidor(const std::function<QString()>& fechaOperHasta);

// The server's date and time to the second as a statement read it from getDate(), in whatever
// form the provider handed it; nothing when the value is no date.
std::optional<QDateTime> FechaServidorLeida(const QVariant& valor);

// The amount text formatted. `Decimales`: -3 the text unchanged, -1 the configured number
// (CantidadDecimales; 0 or missing means the currency digits), 0 the regional currency digits,
// -2 none, n > 0 n decimals. Rounded half to even, regional separators, thousands grouped with
// `SeparadorMiles`; with no decimals no separator is left. A width over 0 right-aligns the text
// in it, a width over 25 becoming 25 (in the caller's variable too).
QVariant FmtMoneda(const QString& Importe, int Decimales, bool SeparadorMiles, qint16& Ancho);
QVariant FmtMoneda(const QString& Importe, int Decimales = -1, bool SeparadorMiles = true);

// Whether a row of `Tabla` matches (data-type codes as the table look-ups'), on gDB's
// connection after its restricted views, without Oracle rewriting or reconnection. With
// `LRCS` the recordset is left open on the first row. Errors show their description in an
// Abort/Retry/Ignore box "Aviso al Operador".
bool ExisteRegistro(const QString& Tabla, const QString& Valor, const QString& Campo,
                    ado::Recordset* LRCS = nullptr, const QVariant& Tipodato = 8,
                    const QString& Condicion = QString(), bool SoloLectura = false);

// Whether the chart of accounts has the account, by its code or by its optional code. A code
// found by the other column becomes the account's main code; an optional code found while
// `PorCodigoOpcional` was clear sets it. `LRCS`, when given, is left open on the row found.
// Errors of the statements reach the caller.
bool ExisteCuenta(QString& Codigo, ado::Recordset* LRCS, bool SoloLectura, bool& PorCodigoOpcional);

// A yes/no word: an empty text becomes "0" (in the caller's variable too). With the default
// true anything but a false word is true; with false only a true word is.
bool TextoABooleano(QString& Texto, bool PorDefecto);

QString FormatoFechaHora();
QString FormatoFecha();
QString FormatoHora();

} // namespace core
