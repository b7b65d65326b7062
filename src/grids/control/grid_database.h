// The database object a grid face works on: the program's `gDB` for the full face, a private
// instance for the reduced face. Statements open as forward rows (grids::QuerySource); the
// connection is opened with the data layer's `OpenServerADODB`.
#pragma once

#include "core/errores.h"
#include "grids/export/export_interfaces.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace grids
{

class GridDatabase : public QuerySource
{
  public:
    // `DB_Dll.gOpenFlag`.
    virtual bool gOpenFlag() const = 0;
    // `DB_Dll.OpenServerADODB`; a failure is reported by the data layer itself.
    virtual void OpenServerADODB(bool preguntarParametros, int cursorLocation,
                                 const QString& conexion, bool validarAdministrador,
                                 bool mostrarErrores) = 0;
    // A statement the grid composed itself: opened as `open` does, except that a statement the
    // server refuses is not reported: nothing is returned, `refused` is set and the error is
    // left in the connection's list, for the grid has another way to its rows. A lost connection
    // or a busy database is handled (and reported) as `open` handles it.
    virtual std::unique_ptr<RowSource> openBuilt(const QString& sql, bool& refused)
    {
        refused = false;
        return open(sql);
    }
    // `DB_Dll.gProveedor`.
    virtual QString gProveedor() const { return {}; }
    // The native number of the first entry of the connection's error list; 0 when it is empty.
    virtual long firstNativeError() const { return 0; }
    // Empties the connection's error list.
    virtual void clearErrors() {}
    // Whether the server pages with OFFSET … FETCH (SQL Server 2012 and later); asked of the
    // server once per connection.
    virtual bool answersOffsetFetch() { return false; }
    // `DB_Dll.gUsuario`: the database login the object holds.
    virtual QString gUsuario() const { return {}; }
    // Runs the statements in one transaction: all of them, or none when one fails (the
    // transaction is rolled back and the first failure returned, not shown).
    virtual std::optional<core::ErrorInfo> ejecutarEnTransaccion(const QStringList& sentencias);
};

// The program-wide database object of the full face (`gDB`), reached by every call.
std::shared_ptr<GridDatabase> programDatabase();
// A new private database object, for the reduced face.
std::shared_ptr<GridDatabase> newPrivateDatabase();

// Replacements of the data layer's objects (tests); an empty function restores them.
void setProgramDatabase(std::function<std::shared_ptr<GridDatabase>()> provider);
void setPrivateDatabaseFactory(std::function<std::shared_ptr<GridDatabase>()> factory);

} // namespace grids
