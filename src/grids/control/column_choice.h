// The user's column choice of a grid as one row of TA_CONFIG_FORM: the running program and its
// command line that key the row, the stored form of the chosen list, and the statements that
// read and store it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace grids
{

// The running program as the stored choice knows it: its file name without extension and its
// command line (its arguments joined by single blanks).
struct ProgramaEnCurso {
    QString nombre;
    QString lineaDeComandos;
};

// The running program, or what a replacement gives (tests).
ProgramaEnCurso programaEnCurso();
// Replaces the running program (tests); an empty function restores it.
void setProgramaEnCurso(std::function<ProgramaEnCurso()> provider);

// The key of one grid's stored row. Each value is cut or padded to its column's width.
struct ClaveColumnas {
    QString formulario; // program name and command line without any "@Password" pair, 100
    QString usuario;    // the database object's user, 50
    QString nombre;     // "@DMDBGRID", 50
};

// The key of the grid of `programa` for `usuario`.
ClaveColumnas claveColumnas(const ProgramaEnCurso& programa, const QString& usuario);

// The stored `VALOR` of a chosen column list: every "," becomes "|" and the blanks outside
// square brackets are removed, so a bracketed name keeps its own blanks.
QString valorDeCampos(const QString& camposSel);
// The chosen column list of a stored `VALOR`: every "|" becomes ",".
QString camposDeValor(const QString& valor);

// The statement that reads the stored row of the key.
QString sentenciaLeerCampos(const ClaveColumnas& clave);
// The statements that replace the stored row of the key by one holding `camposSel`: the delete
// of the key's rows, then the insert.
QStringList sentenciasGrabarCampos(const ClaveColumnas& clave, const QString& camposSel);

} // namespace grids
