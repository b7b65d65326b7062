// Every statement of the packing station, on the main database object `gDB`: production orders
// and their header, pieces and the marks that take them for an order, the product check, the
// order's boxes and the one write of a box, the label run, the order sheet's staging rows, the
// edit-mode rewrite, the collector's codes and the look-ups' lists. The model asks here and
// writes no statement of its own; the window asks the model.
#pragma once

#include "packing/station/modelo/especie.h"
#include "packing/station/modelo/filas.h"
#include "packing/station/modelo/pieza.h"
#include "platform/lang/lang.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace estacion
{

// The header row of a production order.
struct Cabecera {
    QVariant finalizacion; // Null while the order is open
    QString controladoPor; // Null read as ""
};

// The rows that identify a piece, read as the detail shows them.
struct FilaCuarteo {
    QString id, lote, planilla, secuencia, kilos, articulo, fechaElaboracion, marca;
};
struct FilaRomaneo {
    QString id, lote, planilla, secuencia, kgd, kgi, categoria;
};
struct FilaStock {
    QString id, marca, fecha, kgCuarteo;
};

// An article's group and description (empty when there is no such article).
struct Articulo {
    QString rubro, descripcion;
};

// What marking a piece came to: the server's error, or whether the row was taken (it was free or
// already this order's) and, when not, the order that holds it.
struct Marca {
    std::optional<QString> error;
    bool tomada = false;
    QString duenio;
};

// A new box as the confirmation writes it.
struct CajaNueva {
    qint32 pedido = 0;
    double planilla = 0;
    qint64 lote = 0;
    lang::Currency peso;
    QString producto;
    qint64 claveRomaneo = 0;
    qint32 piezas = 0;
    bool congelado = false;
    bool alvacio = false;
};

// The outcome of a write: the server's first error (nothing after a success), and what it wrote.
struct Escrito {
    std::optional<QString> error;
    qint32 cambiadas = 0;
    qint32 idCaja = 0;
    std::optional<Caja> caja;              // a new box's row as read back in its own batch
    std::optional<std::int16_t> secuencia; // the number a new box took
    // A busy database ended the write's transaction: nothing was written, the operator not yet
    // asked.
    bool ocupada = false;
    // The transaction was gone after the checks' reads (a lost link): nothing was written.
    bool sinTransaccion = false;
};

// Edit mode's correction of one box: the box as it was read at the order's load, and either its
// deletion or the values written over it (each only when its operator changed it; empty remarks
// are written as Null).
struct CorreccionCaja {
    Caja leida;
    bool borrar = false;
    std::optional<lang::Currency> kilos;
    std::optional<qint32> piezas;
    std::optional<QString> observaciones;
};

// What edit mode's rewrite came to: the server's first error, or the box it found changed or
// gone since it was read. Either way nothing of it was written.
struct Reescritura {
    std::optional<QString> error;
    std::optional<qint32> cambiada;
};

// The changes to an order's boxes read above a change number: each box changed, as the order
// holds it now, or its identity alone where it left the order, in the order of their changes;
// and the highest change number read (the one asked from when nothing changed).
struct CajasCambiadas {
    QList<std::pair<qint32, std::optional<Caja>>> cajas;
    qint64 hasta = 0;
};

// Only the model runs these statements: the window asks the model, which checks before it
// writes, so the repository's members are the model's alone.
class Repositorio
{
    friend class Modelo;

    // ---- Configuration ----
    // The boning type configured, read again only once the database was written since it was
    // read (on a server, every time).
    QString tipoDesposte() const;
    // A transaction of the station that wrote no setting has committed: `antes` is the data
    // version read inside it, before its commit.
    void escritoPorLaEstacion(std::optional<quint64> antes) const;
    // The weight limits ("Romaneo_PesoMinimoValido", "Romaneo_PesoMaximoValido"): 0 reads as 5
    // and 600.
    std::pair<double, double> limitesPeso() const;

    // ---- Orders ----
    // The order opened at start: secondary packing the one finished last, else the highest
    // open one; the next free number when there is none.
    qint32 pedidoAlIniciar(bool secundario) const;
    // The largest order number; 0 when there is none.
    qint32 mayorPedido() const;
    std::optional<Cabecera> cabecera(qint32 pedido) const;
    // Whether any piece carries the order's mark, a stock half or a quartering cut alike.
    bool pedidoConPiezasMarcadas(qint32 pedido) const;
    // Inserts the open header of the order: its error, and whether it failed on the key.
    std::optional<QString> insertarCabecera(qint32 pedido, bool* claveRepetida = nullptr) const;
    // Stamps the finishing date; the error, or the rows changed in `cambiadas`.
    std::optional<QString> finalizar(qint32 pedido, qint32& cambiadas) const;
    // The label run's closing: the stored cut code and the finishing date.
    std::optional<QString> cerrar(qint32 pedido, const QString& codigoCorte,
                                  qint32& cambiadas) const;
    QString descripcionArticulo(const QString& codigo) const;

    // ---- Pieces ----
    std::optional<FilaCuarteo> cuarteo(qint64 id) const;
    std::optional<FilaRomaneo> romaneo(qint64 id) const;
    // The carcass stock row of a half: by lot, sheet, sequence, category and side.
    std::optional<FilaStock> stockDeMedia(const QString& lote, const QString& planilla,
                                          const QString& secuencia, const QString& categoria,
                                          const QString& lado) const;
    Articulo articulo(const QString& codigo) const;
    // Marks the piece as taken by the order with its actual weight, only when it is free or
    // already this order's: the update changes exactly one row or none.
    Marca marcar(ClasePieza clase, qint64 id, qint32 pedido, lang::Currency kilos) const;
    // Frees the piece where it holds the order's mark; the error when the statement failed.
    std::optional<QString> liberar(ClasePieza clase, qint64 id, qint32 pedido) const;
    // Whether the pieces marked for the order or its boxes hold an article of a species group
    // ("B", "O") other than `rubro`; a failed read sets `error` (empty when already told).
    bool pedidoConOtroRubro(qint32 pedido, const QString& rubro,
                            std::optional<QString>& error) const;
    // The codes of the pieces that carry the order's mark: halves, then cuts.
    QStringList codigosMarcados(qint32 pedido) const;
    // The half code of a weight-list animal ("" when its row is not there).
    QString claveRomaneo(double idtropa, double idplanilla, double secuencia,
                         const QString& lado) const;
    // The half code of a stock row ("" when either row cannot be read).
    QString codigoDeStock(const QString& idStock) const;
    // Marks the stock half of the slaughter key with the piece code; false when it failed.
    bool marcarPorClave(const QString& pieza, const QString& lote, const QString& planilla,
                        const QString& categoria, const QString& lado,
                        const QString& secuencia) const;
    // The detail of a lot's entry on a sheet; nothing when the lot has no row for it.
    std::optional<QVariant> detalleIngreso(const QString& lote, double planilla) const;
    // The collector's pending codes of the packing zone (identity, code), and one marked done.
    QList<std::pair<QVariant, QString>> codigosColector() const;
    void codigoProcesado(const QVariant& id) const;

    // ---- Products ----
    // The one product check's read: the article by its trimmed code, and whether it is of the
    // boning type and the cattle group.
    Producto producto(const QString& codigo, const QString& tipoDesposte) const;
    // The cattle cut list: description and code of every article of the boning type and group B.
    QList<std::pair<QString, QString>> cortesBovinos(const QString& tipoDesposte) const;
    // The product list: code and description of the articles of the boning type and group O, or
    // of every article when no type is given.
    QList<std::pair<QString, QString>> articulosDelTipo(const QString& tipoDesposte) const;
    QString descripcionTipo(const QString& tipoDesposte) const;

    // ---- Boxes ----
    // The order's boxes; `conocidas` are article descriptions already read (code → text), which
    // are not read again.
    QList<Caja> cajas(qint32 pedido, QHash<QString, QString> conocidas = {}) const;
    std::optional<Caja> caja(qint32 id) const;
    // The embedded database's data version (any write to it changes it); nothing on a server.
    std::optional<quint64> versionDatos() const;
    std::int16_t siguienteSecuencia(qint32 pedido) const;
    bool existeCaja(qint32 id) const;
    // The order's last change number (0 for an order never written); nothing where the
    // database keeps no changes of boxes (one made before it did) or the read failed.
    std::optional<qint64> ultimoCambio(qint32 pedido) const;
    // The order's boxes changed above `desde`, whoever changed them; `descripciones` (code →
    // text) are the article descriptions already known, and take those read. Nothing when the
    // changes could not be read.
    std::optional<CajasCambiadas> cajasCambiadas(qint32 pedido, qint64 desde,
                                                 QHash<QString, QString>& descripciones) const;
    // The box writes ask nothing while their transaction runs: a busy database ends them with
    // nothing written and `Escrito::ocupada`.
    // The one write of a new box: in one transaction, the checks that read the database
    // (`verificar`: the article's description as they read it, nothing when they refuse the box,
    // which is then rolled back unwritten), its number read under a lock with the server's time,
    // the session context, the row and its identity read back in the same batch.
    Escrito insertarCaja(const CajaNueva& caja,
                         const std::function<std::optional<QString>()>& verificar) const;
    // The rewrite of the weight and pieces of one box of the order, in its transaction; exactly
    // one row or nothing.
    Escrito reescribirCaja(qint32 id, qint32 pedido, lang::Currency kg, qint32 piezas) const;
    // "Reimprimir/Modificar": weight and product of one box of the order.
    Escrito modificarCaja(qint32 id, qint32 pedido, lang::Currency kg,
                          const QString& producto) const;
    // Deletes one box of the order, the session context sent just before.
    Escrito borrarCaja(qint32 id, qint32 pedido) const;
    // Edit mode: the corrections of the order's boxes in one transaction, all or none. Each
    // statement changes its box only while the box is still as it was read, and must change
    // exactly that one row: a box another station rewrote or deleted since is never written over.
    Reescritura reescribirPedido(qint32 pedido, const QList<CorreccionCaja>& correcciones) const;
    // The end-of-processing stamp of the lots registered on the production date.
    std::optional<QString> finalizarLotesDelDia(const QDate& dia) const;
    void contextoSesion() const;

    // ---- Label run and order sheet ----
    // The label text typed by the operator, made into an entry of the cut list.
    QString entradaTecleada(const QString& texto) const;
    std::optional<QString> marcarCuartosEtiquetados(const CorridaEtiquetas& corrida) const;
    // The staging rows of the general label, one per piece (`total`), in place of the earlier
    // run's rows of the lot and order, in one transaction: the first error, and in `borradas`
    // whether the earlier run's rows went (with all of this run's written).
    std::optional<QString> grabarEtiquetasOrden(qint32 pedido, qint64 tropa, const QString& nombre,
                                                const QString& fecha, bool alvacio, bool congelado,
                                                const QString& total, bool& borradas) const;
    // The article text of the general label.
    QString textoArticuloEtiqueta(const QString& codigo, bool alvacio, bool congelado) const;

    // ---- Look-up lists ----
    static QString listaPedidos();
    static QString listaMediasLibres();
    static QString listaCortesLibres();
    QString listaProductosBovinos() const;

    // One attempt of insertarCaja and reescribirCaja, each its own transaction.
    Escrito insertarUnaVez(const CajaNueva& caja,
                           const std::function<std::optional<QString>()>& verificar) const;
    Escrito reescribirUnaVez(qint32 id, qint32 pedido, lang::Currency kg, qint32 piezas) const;

    // The boning type as last read, with the data version it was read at.
    mutable std::optional<std::pair<quint64, QString>> tipoDesposte_;
};

} // namespace estacion
