// What the look-up service needs of the main database: configuration values, a table's columns,
// the connection text and the rows of a statement. The program installs one source at start-up
// over gDB (cfg through Cfg with group "DATOS", columnas through the connection's schema
// rowset, connString as gDB.gConnString, abrir through AbrirRecordset forward-only and read-only
// with the Oracle conversion on); tests use FuenteAdo over a real ado::Connection.
#pragma once

#include "platform/ado/connection.h"

namespace core
{
class DB_Dll;
}

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace lookup
{

class FuenteDatos
{
  public:
    virtual ~FuenteDatos() = default;
    // The value of a configuration key of group "DATOS": one blank when the key is missing, the
    // empty text when there is no open connection.
    virtual QString cfg(const QString& clave) = 0;
    // The table's (or view's) columns in the database's order; nullopt when the table cannot be
    // read.
    virtual std::optional<QStringList> columnas(const QString& tabla) = 0;
    // The connection text of the main database (gDB.gConnString).
    virtual QString connString() = 0;
    // The rows of a statement in SQL Server's dialect. Throws ado::ComError when it fails.
    virtual ado::QueryResult abrir(const QString& sql) = 0;
    // The auxiliary value of a configuration key of group "DATOS" ("" when missing).
    virtual QString cfgAux(const QString& clave) = 0;
    // Runs a statement that returns no rows (EjecutaConsultaSQL: it reports its own failures).
    virtual void ejecutar(const QString& sql) = 0;
    // The server, the database and the database login of the connection (gServidor, gDBName,
    // gUsuario).
    virtual QString servidor() = 0;
    virtual QString baseDatos() = 0;
    virtual QString usuario() = 0;
};

// A source over an open ado::Connection (kept by reference; it must outlive the source).
class FuenteAdo : public FuenteDatos
{
  public:
    explicit FuenteAdo(ado::Connection& cn) : cn_(cn) {}
    QString cfg(const QString& clave) override;
    std::optional<QStringList> columnas(const QString& tabla) override;
    QString connString() override { return cn_.ConnectionString(); }
    ado::QueryResult abrir(const QString& sql) override { return cn_.Execute(sql); }
    QString cfgAux(const QString& clave) override;
    void ejecutar(const QString& sql) override;
    QString servidor() override;
    QString baseDatos() override;
    QString usuario() override;

  private:
    QString valorConexion(const QStringList& claves) const;

    ado::Connection& cn_;
};

// A source over a database object of the data layer (gDB, gDB2): configuration read through Cfg,
// columns read on its connection, statements opened through AbrirRecordset forward-only and
// read-only with the Oracle conversion on and run through EjecutaConsultaSQL, with the object's own
// error handling.
class FuenteDB : public FuenteAdo
{
  public:
    explicit FuenteDB(core::DB_Dll& db);
    // The configuration through core::Cfg: its connection check, its lock hint and its error
    // box ("Cfg"), on the main database where the suite keeps its configuration.
    QString cfg(const QString& clave) override;
    QString cfgAux(const QString& clave) override;
    QString connString() override;
    ado::QueryResult abrir(const QString& sql) override;
    void ejecutar(const QString& sql) override;
    QString servidor() override;
    QString baseDatos() override;
    QString usuario() override;

  private:
    core::DB_Dll& db_;
};

// Installs the program's sources: the main one over gDB and the second over gDB2.
void instalarFuentesDB();

// The source in force. Until one is installed: no connection (cfg gives "", no columns, and
// abrir fails with error 3709).
FuenteDatos& fuenteDatos();
// Installs a source (nullptr: back to none); returns the previous one.
std::unique_ptr<FuenteDatos> setFuenteDatos(std::unique_ptr<FuenteDatos> fuente);
// The second database (gDB2), used by list windows asked to load through it; the main source
// when none is installed.
FuenteDatos& fuenteDatos2();
std::unique_ptr<FuenteDatos> setFuenteDatos2(std::unique_ptr<FuenteDatos> fuente);

} // namespace lookup
