// The configuration table shared by the suite's programs: Cfg reads one key's value and
// auxiliary value, GrabaDfg writes, adds or deletes a key's row. Both work on gDB().
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace core
{

inline const QString kGrupoDatos = QStringLiteral("DATOS");

// The value of `Clave` (matched by the database, which ignores case and trailing blanks): the
// text of VALOR ("" for Null), one blank " " when the key has no row, "" when gDB is not open.
// `ValorAux` receives valoraux ("" for Null or no row; left alone when gDB is not open). For the
// group "DATOS" (any case) the row is matched by its key alone. The key "THEME" missing or blank
// reads "1". Failures go to InformarError ("Cfg"): Ignore goes on, any other answer returns "".
QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo = kGrupoDatos);
QString Cfg(const QString& Clave);
// The statement Cfg reads a key with from the configuration table `tabla`: the key trimmed and,
// with `porGrupo`, the group unless it is "DATOS".
QString sentenciaCfg(const QString& tabla, const QString& Clave, const QString& Grupo = kGrupoDatos,
                     bool porGrupo = true);
// The main configuration table's name: the session's, "TA_CONFIGURACION" until one is named.
QString tablaCfg();
// Cfg for a write that depends on the value: nothing when the value could not be read (the
// failure already shown, whatever the answer), so that a failed read is not taken for a key that
// holds nothing.
std::optional<QString> CfgLeida(const QString& Clave);

// Stores `Valor` under `Clave` (trimmed, in capitals), updating the key's row or adding it;
// `ValorAux` is written only when not empty; with `Borrar` the key's row is deleted instead.
// Shows nothing of its own: a failing step is skipped (the open's error box is the data
// layer's), and the result is then false; true when the row was written or deleted.
bool GrabaDfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux = QString(),
              bool PoliticaNegocio = false, const QString& Grupo = kGrupoDatos,
              bool Recortar = true, bool Borrar = false);

// While one lives, Cfg and CfgLeida answer from one read of the whole main configuration table
// instead of a statement per key: for a start that reads dozens of options. A key held by more
// than one row, a read that fails and a connection opened again elsewhere go back to the
// statement of the key; GrabaDfg drops what was read. Scopes nest: the read is dropped when the
// outermost ends.
class ConfiguracionDeUnaLectura
{
  public:
    ConfiguracionDeUnaLectura();
    ~ConfiguracionDeUnaLectura();
    ConfiguracionDeUnaLectura(const ConfiguracionDeUnaLectura&) = delete;
    ConfiguracionDeUnaLectura& operator=(const ConfiguracionDeUnaLectura&) = delete;
};

// The statistics database's configuration: the row is found by its key alone whatever its
// group, in TA_CONFIGURACION; the statement is sent even when the connection is closed (the
// failure reaches the error box "CfgDM", where Retry repeats the failing step).
QString CfgDM(const QString& Clave, QString& ValorAux);
QString CfgDM(const QString& Clave);

// Stores `Valor` under `Clave` (trimmed, in capitals) in the statistics database, matched by key
// alone; the row takes `Grupo`; `ValorAux`, when not empty, is stored trimmed. Reports nothing.
void GrabaCfgDM(const QString& Clave, const QVariant& Valor, const QString& ValorAux = QString(),
                bool PoliticaNegocio = false, const QString& Grupo = kGrupoDatos,
                bool Recortar = true);

} // namespace core
