// The start-up's user check against TA_USUARIOS and the usage log: one Control_Acceso row per
// start, naming the computer, the user, the program and the user's task for that program.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace session
{

// System codes of this program's users in TA_USUARIOS: the suite's menu program and the family.
inline const QStringList kSistemasUsuario = {QStringLiteral("qv710ap"), QStringLiteral("TORV")};
// The executable name of the suite's menu program, which writes no usage row of its own.
inline const QString kProgramaMenu = QStringLiteral("qv710ap");
// The supervisor login whose starts are logged with the program's name as task.
inline const QString kUsuarioSupervisor = QStringLiteral("SUPERVISOR DALMIRA ZR");

// How the usage log names the suite's other programs (executable names without folder and
// extension, compared without regard to case). Installation settings, comma-separated, read at
// first use: PROGRAMAS_NOMBRE_REGISTRADO ("variant:registered" pairs), PROGRAMAS_SIN_TAREA and
// PROGRAMAS_SIN_REGISTRO. This program is in none of the lists, so all are empty by default.
constexpr const char* kProgramasNombreRegistrado = "PROGRAMAS_NOMBRE_REGISTRADO";
constexpr const char* kProgramasSinTarea = "PROGRAMAS_SIN_TAREA";
constexpr const char* kProgramasSinRegistro = "PROGRAMAS_SIN_REGISTRO";
struct ReglasProgramas {
    // Build variants registered under another program's name (replaced once, not repeated).
    std::vector<std::pair<QString, QString>> nombreRegistrado;
    // Programs logged without looking up the user's task.
    QStringList sinTarea;
    // Programs that write no usage row at all.
    QStringList sinRegistro;
};
ReglasProgramas& reglasProgramas();
// The rules as the installation settings give them now.
ReglasProgramas reglasInstaladas();

// True when `Usuario` (trimmed) has a row of this program's system codes whose stored password,
// decoded, equals `Clave` without regard to case. Whenever the row exists, the session's user
// becomes `Usuario` as passed, even when the password differs. A stored password that cannot be
// decoded refuses the user; the database's errors reach the caller.
bool ValidaUsuario(const QString& Usuario, const QString& Clave);

// The moment of a start as the usage row records it: "dd/mm/yy hh:mm".
QString textoIngreso(const QDateTime& momento);

// Writes the usage row of this start for `Proceso` (empty: this program's executable name).
// A failing step is passed over; a failed insert is reported by the statement-list runner.
void RegistrarControlAcceso(const QString& Proceso = QString());

} // namespace session
