// What every test gets, windows or not: a temporary program folder of its own (removed after
// the test), the exit service observed instead of quitting, and helpers on files, processes and
// the embedded engine's sessions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport
{

// The running test's own temporary program folder (removed after the test).
QString programFolder();
// A path inside the program folder.
QString inProgramFolder(const QString& name);
// The source tree, for fixtures.
QString sourcePath(const QString& relative);

// The English words of a platform's, engine's or driver's message found in a text (whole words,
// any case): no box of the program may show them. Empty when the text reads as Spanish.
QStringList palabrasEnIngles(const QString& text);

// A file's permission bits as the system keeps them (0600 …); -1 when it is not there.
int modoArchivo(const QString& path);

// Reads a whole file as bytes.
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
// Runs a program to its end and returns what it wrote to standard output (a test failure when
// it does not finish within a minute).
QString runProgram(const QString& program, const QStringList& args);

// Runs a pragma on every open session of the engine (the data layer's statements never carry
// one).
void pragmaEnSesiones(const QString& texto);
// Runs an engine statement on every open session; whether each of them took it.
bool sentenciaEnSesiones(const QString& texto);
// For a worker process: no file it writes can grow past `bytes` (RLIMIT_FSIZE, the limit's
// signal ignored), so a write past it fails part way as on a full disk. False when refused.
bool limitarArchivosA(qint64 bytes);

// The engine refuses to grow the open databases past their present size: the next rows meet a
// full disk as SQLite reports it. liberarDisco gives the room back.
void llenarDisco();
void liberarDisco();

// Installs the environment around every test (the test program's main).
void instalarEntornoBase();

} // namespace testsupport
