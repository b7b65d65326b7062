// The data port: the few operations that code which shows nothing needs on a database (a
// statement run with its values bound apart from its text, a statement's rows read, a
// transaction begun, committed or rolled back, the data version, the link opened again), each
// coming back with what it came to. It never asks the operator and never raises: a lost link, a
// busy database, a damaged one or a statement the engine refused come back as a Falla, the one
// value that carries the failure's cause from where it is met to where it is told, and only
// there is its Spanish text made (core/datos/fallas.h tells it).
#pragma once

#include "core/errores.h"
#include "core/traduccion_errores.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace core
{

// What an operation on the database came to, told apart by what the operator can do about it.
enum class Desenlace {
    Hecho,
    Ocupada,       // another station's lock outlasted the wait: nothing of it was done
    EnlacePerdido, // the link to the database is gone (an open transaction with it)
    Danada,        // the database itself cannot take it: damaged, changed, full, read-only, gone
    Rechazada,     // the engine refused the statement (a key, a rule, a value), or the program did
};

// A failure met on the database: its outcome and cause as they were met.
struct Falla {
    Desenlace desenlace = Desenlace::Rechazada;
    qint32 numero = 0;        // the suite's error number (ADO's, or the language's)
    qint32 nativo = 0;        // the engine's or the server's own number; 0 for none
    QString base;             // the database's name, for the causes of its file
    QString archivo;          // the embedded database's file ("" on a server)
    QString rutina;           // the routine that met it: its DMERR.LOG line names it
    QString textoMotor;       // what the engine, the driver or the platform said: for the log only
    bool delPrograma = false; // met by the program itself beside the database, not by the engine
};

// The failure an error of a connection is, classified; `cnn` names the database and its file.
Falla fallaDe(const ado::Error& e, const ado::Connection* cnn = nullptr);
// A failure of the program's own, met beside the database (a number too large for its place):
// refused, with its number.
Falla fallaDe(const ErrorInfo& e);
Causa causaDe(const Falla& f);
// The failure's Spanish text, naming its cause (and the database's file where the cause is the
// file's): made where it is told.
QString textoDe(const Falla& f);
// The failure as the error boxes and the error log take it, its Spanish text made here.
ErrorInfo infoDe(const Falla& f);

// What one operation of the port came to: done, or the failure that stopped it.
struct Salida {
    std::optional<Falla> falla;
    bool hecha() const { return !falla; }
};

// A row of a read handed over as it comes (PuertoDatos::recorrer): its columns found by name
// and its values, as a recordset on the same statement gives them.
class FilaRecorrida
{
  public:
    // The column's index, found without regard to case; -1 when the rows have none of the name.
    virtual int indice(const QString& columna) const = 0;
    // The value of the column at `indice` (Null outside the row).
    virtual QVariant valor(int indice) const = 0;

  protected:
    ~FilaRecorrida() = default;
};

// The row a recordset stands on, as a read's row.
class FilaDeRecordset final : public FilaRecorrida
{
  public:
    explicit FilaDeRecordset(ado::Recordset& rs) : rs_(rs) {}
    int indice(const QString& columna) const override { return rs_.indexOf(columna); }
    QVariant valor(int indice) const override
    {
        return indice >= 0 && indice < rs_.fieldCount() ? rs_.value(indice) : QVariant();
    }

  private:
    ado::Recordset& rs_;
};

class PuertoDatos
{
  public:
    virtual ~PuertoDatos() = default;

    // The statement's rows, in `filas`, opened forward-only and read-only, as the data layer
    // reads (its restricted views, Oracle's dictionary).
    virtual Salida leer(const QString& sentencia, ado::Recordset& filas) = 0;
    // The same rows handed to `fila` one at a time, in their order, where the engine lets them
    // be read as they come rather than held all at once (here: read whole by `leer`). `fila`
    // sends no statement of its own. A failure ends the rows, whether or not some were handed.
    virtual Salida recorrer(const QString& sentencia,
                            const std::function<void(const FilaRecorrida&)>& fila);
    // Runs a statement or batch, as the data layer's statement runner prepares it; with
    // `valores`, a "?" of its text for each, bound apart from it. The rows it changed go to
    // `cambiadas`, the rows it gave to `filas`.
    virtual Salida ejecutar(const QString& sentencia, const QVariantList* valores,
                            qint32* cambiadas, ado::Recordset* filas) = 0;
    // The transaction: begun by the statement "BEGIN TRANSACTION", as the station's writers
    // begin theirs; committed or rolled back by the connection's own calls. A rollback of none,
    // or of one the engine already ended, does nothing.
    virtual Salida empezar() = 0;
    virtual Salida confirmar() = 0;
    virtual void deshacer() = 0;
    virtual bool enTransaccion() = 0;
    // The connection was opened (a station whose start opened none has no database to write).
    virtual bool abierta() = 0;
    // The embedded database's data version (any write to it changes it); nothing on a server.
    virtual std::optional<quint64> versionDatos() = 0;
    // The connection opened again after its link was lost.
    virtual Salida reconectar() = 0;
    // A date and time as a literal of the connection's dialect, for a statement's text.
    virtual QString literalFechaHora(const QDateTime& momento) = 0;
    // The engine behind the connection (a writer sends a server one batch where the embedded
    // engine takes its statements bound one by one).
    virtual ado::Engine motor() = 0;

    Salida ejecutar(const QString& sentencia, qint32* cambiadas = nullptr,
                    ado::Recordset* filas = nullptr)
    {
        return ejecutar(sentencia, nullptr, cambiadas, filas);
    }
    Salida ejecutar(const QString& sentencia, const QVariantList& valores,
                    qint32* cambiadas = nullptr, ado::Recordset* filas = nullptr)
    {
        return ejecutar(sentencia, &valores, cambiadas, filas);
    }
};

// The port on an ADO connection. A busy database is waited for the short wait and then comes
// back as busy, never asked about. A link lost outside a transaction is opened again, asking
// nobody, and the statement sent once more, as the data layer's own statements are; inside one
// (or when it cannot be opened again) it comes back as a lost link, for reconectar.
class PuertoConexion : public PuertoDatos
{
  public:
    // On `conexion`, as an administrator's (no restricted views), opened again with its own text.
    explicit PuertoConexion(ado::Connection& conexion);

    Salida leer(const QString& sentencia, ado::Recordset& filas) override;
    // On the embedded engine, stepped on its own handle where it can be; elsewhere as `leer`.
    Salida recorrer(const QString& sentencia,
                    const std::function<void(const FilaRecorrida&)>& fila) override;
    using PuertoDatos::ejecutar;
    Salida ejecutar(const QString& sentencia, const QVariantList* valores, qint32* cambiadas,
                    ado::Recordset* filas) override;
    Salida empezar() override;
    Salida confirmar() override;
    void deshacer() override;
    bool enTransaccion() override;
    bool abierta() override;
    std::optional<quint64> versionDatos() override;
    Salida reconectar() override;
    QString literalFechaHora(const QDateTime& momento) override;
    ado::Engine motor() override;

  protected:
    PuertoConexion() = default;
    // The connection as it is now (a program-wide object may have been made anew).
    virtual ado::Connection& conexion();
    // Whether statements go as an administrator's: the restricted views are left alone.
    virtual bool administrador();
    // Opens the connection again, asking nothing: the error when it cannot.
    virtual std::optional<ado::Error> reabrir();
    // A write reached the disk outside a transaction (a commit, a statement that changed rows).
    virtual void escrito() {}

  private:
    Salida fallo(const ado::Error& e);
    // Runs the operation; a link it lost outside a transaction is opened again and the
    // operation sent once more (`reenviable`, read once the operation failed, false: never, a
    // transaction's own statement).
    Salida conReapertura(const bool& reenviable, const std::function<Salida()>& operacion);
    // `leer` run on the connection with the statement's text as it reads it (the restricted
    // views and Oracle's dictionary put in), another station's lock waited for without a
    // question; what it throws comes back as the port's failure.
    Salida comoLectura(const QString& sentencia,
                       const std::function<void(ado::Connection&, const QString&)>& leer);
    Salida leerUnaVez(const QString& sentencia, ado::Recordset& filas);
    Salida ejecutarUnaVez(const QString& sentencia, const QVariantList* valores, qint32* cambiadas,
                          ado::Recordset* filas);
    ado::Connection* conexion_ = nullptr;
};

// A transaction of the port that is rolled back on every way out but its commit.
class TransaccionDelPuerto
{
  public:
    explicit TransaccionDelPuerto(PuertoDatos& puerto) : puerto_(puerto) {}
    ~TransaccionDelPuerto()
    {
        if (empezada_ && !confirmada_)
            puerto_.deshacer();
    }
    TransaccionDelPuerto(const TransaccionDelPuerto&) = delete;
    TransaccionDelPuerto& operator=(const TransaccionDelPuerto&) = delete;

    // Begun by the port's own "BEGIN TRANSACTION", or by `lote`, a batch that begins with it
    // (its rows in `filas`, the rows its last write changed in `cambiadas`).
    Salida empezar(const QString& lote = QString(), qint32* cambiadas = nullptr,
                   ado::Recordset* filas = nullptr)
    {
        empezada_ = true;
        return lote.isEmpty() ? puerto_.empezar() : puerto_.ejecutar(lote, cambiadas, filas);
    }
    Salida confirmar()
    {
        Salida s = puerto_.confirmar();
        confirmada_ = s.hecha();
        return s;
    }
    // Rolls back now (nothing when it is no longer open).
    void deshacer() { puerto_.deshacer(); }

  private:
    PuertoDatos& puerto_;
    bool empezada_ = false;
    bool confirmada_ = false;
};

// The port code that shows nothing works on unless it is given one: the one a test installs,
// else the main database object's (registered by the data layer when it makes gDB), else one
// with no connection, whose every operation meets a link that is not there.
PuertoDatos& puertoDatos();
// Installs the port (nullptr: none), over the main one; returns the one installed before.
PuertoDatos* instalarPuertoDatos(PuertoDatos* puerto);
void registrarPuertoPrincipal(PuertoDatos* puerto);

} // namespace core
