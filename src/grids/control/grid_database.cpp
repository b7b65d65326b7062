// The grid faces' database objects: the data layer's DB_Dll (the program's gDB, or a private
// instance per reduced face) unless a provider replaces them.

#include "grids/control/grid_database.h"

#include "core/datos/db_dll.h"
#include "core/datos/oracle.h"
#include "grids/control/recordset_rows.h"
#include "grids/export/program_export.h"
#include "platform/ado/errors.h"
#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <QHash>

namespace grids
{

namespace
{

// A DB_Dll as the grid uses it; it owns the instance when given one.
class DbDllDatabase : public GridDatabase
{
  public:
    explicit DbDllDatabase(core::DB_Dll& db) : db_(db) {}
    explicit DbDllDatabase(std::unique_ptr<core::DB_Dll> own) : owned_(std::move(own)), db_(*owned_)
    {
    }

    // Forward-only and read-only, with the Oracle rewrite; nothing when it did not open (the
    // data layer has shown its own error box).
    std::unique_ptr<RowSource> open(const QString& sql) override
    {
        auto rs = std::make_unique<ado::Recordset>();
        db_.AbrirRecordset(QString(sql), *rs);
        if (rs->State() != ado::adStateOpen)
            return nullptr;
        return std::make_unique<RecordsetRows>(std::move(rs));
    }
    std::unique_ptr<RowSource> openBuilt(const QString& sql, bool& refused) override
    {
        refused = false;
        const QString origen = origenDe(sql);
        auto rs = std::make_unique<ado::Recordset>();
        try {
            rs->Open(origen, &db_.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        } catch (const ado::ComError& e) {
            refused = e.Number() == ado::adErrCommand || e.Number() == ado::adErrNoObject;
            return refused ? nullptr : open(sql);
        }
        QCoreApplication::processEvents();
        return std::make_unique<RecordsetRows>(std::move(rs));
    }
    // Read from the engine (embedded, or through ODBC) as they are asked for; where only a
    // recordset reads the statement as it must be read, or its open fails (reported then as
    // every statement's), opened as `open` does.
    std::unique_ptr<RowSource> openForward(const QString& sql) override
    {
        std::unique_ptr<ado::RowStream> stream;
        try {
            stream = ado::RowStream::open(db_.gCnn, origenDe(sql));
        } catch (const ado::ComError&) {
            // Opened below as `open` does, which reports the failure if it fails again.
        }
        if (!stream)
            return open(sql);
        QCoreApplication::processEvents();
        return std::make_unique<StreamRows>(std::move(stream), [&db = db_](const ado::ComError& e) {
            // A busy database has had its question already.
            const core::ErrorInfo fallo = core::infoError(e.error());
            if (!core::esBaseOcupada(fallo))
                db.TratamientoErrores(fallo, ui::vbCritical, QStringLiteral("AbrirRecordset"));
        });
    }
    bool gOpenFlag() const override { return db_.gOpenFlag; }
    void OpenServerADODB(bool preguntarParametros, int cursorLocation, const QString& conexion,
                         bool validarAdministrador, bool mostrarErrores) override
    {
        db_.OpenServerADODB(preguntarParametros, cursorLocation, conexion, validarAdministrador,
                            mostrarErrores);
    }

    QString gProveedor() const override { return db_.gProveedor; }
    long firstNativeError() const override
    {
        ado::Errors& errors = db_.gCnn.Errors();
        return errors.Count() > 0 ? errors.Item(0).NativeError : 0;
    }
    void clearErrors() override { db_.gCnn.Errors().Clear(); }
    QString gUsuario() const override { return db_.gUsuario; }

    bool answersOffsetFetch() override
    {
        if (db_.gCnn.State() != ado::adStateOpen || db_.gCnn.engine() != ado::Engine::SqlServer)
            return false;
        // Per connection text: the program's gDB is reached through a new object every time.
        static QHash<QString, bool> answers;
        const QString id = db_.gCnn.ConnectionString();
        auto it = answers.constFind(id);
        if (it == answers.cend()) {
            bool yes = false;
            try {
                // NULL before 2012, which did not know the property.
                const ado::QueryResult r = db_.gCnn.Execute(
                    QStringLiteral("SELECT CAST(SERVERPROPERTY('ProductMajorVersion') AS int)"));
                yes = r.rows.value(0).value(0).toInt() >= 11;
            } catch (const ado::ComError&) {
                db_.gCnn.Errors().Clear();
            }
            it = answers.insert(id, yes);
        }
        return *it;
    }

    // The connection's own transaction, on every engine; a statement failed when it left an
    // entry in the connection's error list.
    std::optional<core::ErrorInfo> ejecutarEnTransaccion(const QStringList& sentencias) override
    {
        try {
            db_.gCnn.BeginTrans();
        } catch (const ado::ComError& e) {
            return core::infoError(e.error());
        }
        try {
            for (const QString& sentencia : sentencias) {
                db_.EjecutaConsultaSQL(QString(sentencia));
                ado::Errors& errors = db_.gCnn.Errors();
                if (errors.Count() > 0) {
                    const core::ErrorInfo fallo = core::infoError(errors.Item(0));
                    deshacer();
                    return fallo;
                }
            }
            db_.gCnn.CommitTrans();
        } catch (const ado::ComError& e) {
            deshacer();
            return core::infoError(e.error());
        }
        return std::nullopt;
    }

  private:
    // The statement as the database object sends it: the restricted-view rule, and the Oracle
    // rewrite on an Oracle connection.
    QString origenDe(const QString& sql) const
    {
        QString origen = db_.SS_TSinonimos(sql);
        if (core::esConexionOracle(db_.gCnn.ConnectionString()))
            origen = core::ORACLE_Dicc(origen, db_.gCnn.ConnectionString());
        return origen;
    }

    // Rolls back what is still open; a transaction the server already ended is left as it is.
    void deshacer()
    {
        try {
            db_.gCnn.RollbackTrans();
        } catch (const ado::ComError&) {
            // The server already ended it: nothing is left to roll back.
        }
    }

    std::unique_ptr<core::DB_Dll> owned_;
    core::DB_Dll& db_;
};

std::function<std::shared_ptr<GridDatabase>()>& programProvider()
{
    static std::function<std::shared_ptr<GridDatabase>()> provider;
    return provider;
}

std::function<std::shared_ptr<GridDatabase>()>& privateFactory()
{
    static std::function<std::shared_ptr<GridDatabase>()> factory;
    return factory;
}

} // namespace

std::optional<core::ErrorInfo> GridDatabase::ejecutarEnTransaccion(const QStringList&)
{
    return core::ErrorInfo{3251, QStringLiteral("Operation is not supported by this object."),
                           QStringLiteral("DmDbGrid"), std::nullopt};
}

std::shared_ptr<GridDatabase> programDatabase()
{
    if (programProvider())
        return programProvider()();
    // gDB belongs to the program: the adapter only refers to it.
    return std::make_shared<DbDllDatabase>(core::gDB());
}

std::shared_ptr<QuerySource> programQuerySource()
{
    return programDatabase();
}

std::shared_ptr<GridDatabase> newPrivateDatabase()
{
    if (privateFactory())
        return privateFactory()();
    return std::make_shared<DbDllDatabase>(std::make_unique<core::DB_Dll>());
}

void setProgramDatabase(std::function<std::shared_ptr<GridDatabase>()> provider)
{
    programProvider() = std::move(provider);
}

void setPrivateDatabaseFactory(std::function<std::shared_ptr<GridDatabase>()> factory)
{
    privateFactory() = std::move(factory);
}

} // namespace grids
