// The launcher MenuExes: starts another program of the suite with the current connection and
// sign-in on its command line, so that it opens the same database as the same user.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace lookup
{

// The marker the started program reads as "already signed in".
inline const QString kMarcaSesionIniciada = QStringLiteral("~ ~");

// The additional parameter as handed over: everything up to its first blank dropped.
QString parametroAbreviado(const QString& parametro);
// What @Password hands over for the session's password value: the marker when the session holds
// a password or the marker itself (the user signed in here or by the launcher), nothing when it
// holds none. The password itself never goes on a command line, which any user of the computer
// can read; the started program fetches the stored one on seeing the marker.
QString passwordTraspaso(const QString& passwordSesion);
// The tail of the command line (it starts with a blank), from the values as they are.
QString colaComando(const QString& servidor, const QString& baseDatos, const QString& usuario,
                    const QString& password, const QString& parametro, const QString& caja);
// The program file an option names: "SHELL:" and a full path, "SHELL:" and a file name of the
// program folder, or a bare file name of the program folder.
QString rutaPrograma(const QString& opcion);

// Tells the operator the option has no program: "Opcion no Implementada!".
void avisoOpcionNoImplementada();

// Starts the program the option names with the command line's pairs (the main database's server
// and name, the session's user, sign-in and cash desk); `parametroAdicional`
// comes back shortened and `idTarea` gets the new process's identifier (0 when nothing
// started). A value holding ";" starts nothing and says which value was refused.
void MenuExes(const QString& opcion, QString& parametroAdicional, qint64& idTarea);

} // namespace lookup
