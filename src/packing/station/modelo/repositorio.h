// Every statement of the packing station, sent through its data port (core/datos/puerto_datos.h):
// production orders and their header, pieces and the marks that take them for an order, the
// product check, the order's boxes and the one write of a box, the label run, the order sheet's
// staging rows, the edit-mode rewrite, the collector's codes and the look-ups' lists. Each read
// gives what it read or the failure that stopped it, each write what it came to; nothing here
// asks the operator or raises. The model asks here and writes no statement of its own; the
// window asks the model.
#pragma once

#include "core/datos/puerto_datos.h"
#include "packing/station/modelo/box_confirmation.h"
#include "packing/station/modelo/especie.h"
#include "packing/station/modelo/filas.h"
#include "packing/station/modelo/pieza.h"
#include "platform/lang/lang.h"

#include <QDate>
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

// What a read came to: the value read, or the failure that kept it from being read (the value is
// then its type's empty one).
template <class T> struct Leido {
    T valor{};
    std::optional<core::Falla> falla;
    bool leido() const { return !falla; }
};

// What marking a piece came to: the failure that stopped it, or whether the row was taken (it
// was free or already this order's) and, when not, the order that holds it.
struct Marca {
    std::optional<core::Falla> falla;
    bool tomada = false;
    QString duenio;
};

// A new box as the confirmation writes it (its number and time taken by the write).
using CajaNueva = confirmacion::CajaNueva;

// The changes to an order's boxes read above a change number: each box changed, as the order
// holds it now, or its identity alone where it left the order, in the order of their changes;
// the highest change number read (the one asked from when nothing changed); and the boning type
// configured, read in the same statement (as Repositorio::tipoDesposte gives it).
struct CajasCambiadas {
    QList<std::pair<qint32, std::optional<Caja>>> cajas;
    qint64 hasta = 0;
    QString tipoDesposte;
};

// The outcome of a write of a box: the failure that kept it from being written (nothing of it
// was: its transaction rolled back), or what it wrote.
struct Escrito {
    std::optional<core::Falla> falla;
    // The statement changed no row, or more than one: no such box of the order (nothing written).
    bool sinCaja = false;
    // The checks read inside the write refused the box: nothing was written.
    bool rechazada = false;
    // The row read back is not the box that was to be written: refused, nothing written.
    bool noConcuerda = false;
    // No row came back for a new box, so it has no identity: refused, nothing written.
    bool sinIdentidad = false;
    qint32 cambiadas = 0;
    qint32 idCaja = 0;
    std::optional<Caja> caja;              // a new box's row as read back in its own batch
    std::optional<std::int16_t> secuencia; // the number a new box took
    // A chosen box's write on a server: the order's boxes changed since the change number
    // asked (this write's own among them), read in its batch, and the article descriptions
    // known after that read.
    std::optional<CajasCambiadas> cambios;
    QHash<QString, QString> descripciones;
    bool escrito() const
    {
        return !falla && !sinCaja && !rechazada && !noConcuerda && !sinIdentidad;
    }
};

// What the checks a new box's write runs inside its transaction came to: the article's
// description as they read it for the grid, nothing when they refuse the box; or the failure
// that stopped them.
struct Verificacion {
    std::optional<QString> descripcion;
    std::optional<core::Falla> falla;
    // Accepted: a description given (for a write of no new box, any).
    bool acepta() const { return descripcion && !falla; }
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

// What edit mode's rewrite came to: the failure that stopped it, or the box it found changed or
// gone since it was read. Either way nothing of it was written.
struct Reescritura {
    std::optional<core::Falla> falla;
    std::optional<qint32> cambiada;
};

// What a write's one batch on a server read under its lock, in the batch's one row, for the
// model's checks to run on before the write is committed or rolled back: the boning type
// configured, the product as its check reads it (its rows judged against `tipoProducto`, the
// boning type the station knew when it composed the batch: valid only while that is the one
// read), the order's header, and for a new box the boxes changed above the change number asked
// (the box itself left out), with the article descriptions known after the read.
struct LeidoEnLote {
    QString tipoDesposte;
    QString tipoProducto;
    Producto producto;
    std::optional<Cabecera> cabecera;
    std::optional<CajasCambiadas> cambios;
    QHash<QString, QString> descripciones;
    bool productoVigente() const { return tipoProducto == tipoDesposte; }
};

// Only the model runs these statements: the window asks the model, which checks before it
// writes, so the repository's members are the model's alone. A failure names the routine that
// met it, for its line in DMERR.LOG.
class Repositorio
{
    friend class Modelo;

  public:
    // On the port in force (core::puertoDatos()), looked up at each statement.
    Repositorio() = default;
    explicit Repositorio(core::PuertoDatos& puerto) : puerto_(&puerto) {}

  private:
    core::PuertoDatos& puerto() const;

    // ---- Configuration ----
    // The boning type configured, read again only once the database was written since it was
    // read (on a server, every time).
    Leido<QString> tipoDesposte() const;
    // A transaction of the station that wrote no setting has committed: `antes` is the data
    // version read inside it, before its commit.
    void escritoPorLaEstacion(std::optional<quint64> antes) const;
    // The boning type just read (alone or with the changes of boxes) kept with the data version
    // after the read, which is the one the read saw.
    void recordarTipoDesposte(const QString& tipo) const;
    // The weight limits ("Romaneo_PesoMinimoValido", "Romaneo_PesoMaximoValido"): 0 reads as 5
    // and 600.
    Leido<std::pair<double, double>> limitesPeso() const;
    // A key of the configuration as the data layer's Cfg reads it: the text of its value ("" for
    // Null), one blank " " when the key has no row.
    Leido<QString> configuracion(const QString& clave) const;
    // Stores a key of the group "DATOS", as the data layer's GrabaDfg stores it: the row of the
    // key updated, or added, with the key in capitals and the value trimmed. Nothing when the
    // connection was never opened.
    core::Salida guardarConfiguracion(const QString& clave, const QString& valor) const;
    // The server's date and time; when it cannot be read, what stands for it (the configured
    // working day, or the clock), as core::FechaServidor gives it.
    QDateTime fechaServidor() const;

    // ---- Orders ----
    // The order opened at start: secondary packing the one finished last, else the highest
    // open one; the next free number when there is none.
    Leido<qint32> pedidoAlIniciar(bool secundario) const;
    // The largest order number; 0 when there is none.
    Leido<qint32> mayorPedido() const;
    Leido<std::optional<Cabecera>> cabecera(qint32 pedido) const;
    // Whether any piece carries the order's mark, a stock half or a quartering cut alike.
    Leido<bool> pedidoConPiezasMarcadas(qint32 pedido) const;
    // Inserts the open header of the order; `claveRepetida` tells a failure on the key.
    core::Salida insertarCabecera(qint32 pedido, bool* claveRepetida = nullptr) const;
    // Stamps the finishing date; the rows changed in `cambiadas`.
    core::Salida finalizar(qint32 pedido, qint32& cambiadas) const;
    // The label run's closing: the stored cut code and the finishing date.
    core::Salida cerrar(qint32 pedido, const QString& codigoCorte, qint32& cambiadas) const;
    Leido<QString> descripcionArticulo(const QString& codigo) const;

    // ---- Pieces ----
    Leido<std::optional<FilaCuarteo>> cuarteo(qint64 id) const;
    Leido<std::optional<FilaRomaneo>> romaneo(qint64 id) const;
    // The carcass stock row of a half: by lot, sheet, sequence, category and side.
    Leido<std::optional<FilaStock>> stockDeMedia(const QString& lote, const QString& planilla,
                                                 const QString& secuencia, const QString& categoria,
                                                 const QString& lado) const;
    Leido<Articulo> articulo(const QString& codigo) const;
    // Marks the piece as taken by the order with its actual weight, only when it is free or
    // already this order's: the update changes exactly one row or none.
    Marca marcar(ClasePieza clase, qint64 id, qint32 pedido, lang::Currency kilos) const;
    // Frees the piece where it holds the order's mark.
    core::Salida liberar(ClasePieza clase, qint64 id, qint32 pedido) const;
    // Whether the pieces marked for the order or its boxes hold an article of a species group
    // ("B", "O") other than `rubro`.
    Leido<bool> pedidoConOtroRubro(qint32 pedido, const QString& rubro) const;
    // The codes of the pieces that carry the order's mark: halves, then cuts.
    Leido<QStringList> codigosMarcados(qint32 pedido) const;
    // The half code of a weight-list animal ("" when its row is not there).
    Leido<QString> claveRomaneo(double idtropa, double idplanilla, double secuencia,
                                const QString& lado) const;
    // The half code of a stock row ("" when either row is not there).
    Leido<QString> codigoDeStock(const QString& idStock) const;
    // Marks the stock half of the slaughter key with the piece code.
    core::Salida marcarPorClave(const QString& pieza, const QString& lote, const QString& planilla,
                                const QString& categoria, const QString& lado,
                                const QString& secuencia) const;
    // The detail of a lot's entry on a sheet; nothing when the lot has no row for it.
    Leido<std::optional<QVariant>> detalleIngreso(const QString& lote, double planilla) const;
    // The collector's pending codes of the packing zone (identity, code), and one marked done.
    Leido<QList<std::pair<QVariant, QString>>> codigosColector() const;
    core::Salida codigoProcesado(const QVariant& id) const;

    // ---- Products ----
    // The one product check's read: the article by its trimmed code, and whether it is of the
    // boning type and the cattle group.
    Leido<Producto> producto(const QString& codigo, const QString& tipoDesposte) const;
    // The cattle cut list: description and code of every article of the boning type and group B.
    Leido<QList<std::pair<QString, QString>>> cortesBovinos(const QString& tipoDesposte) const;
    // The product list: code and description of the articles of the boning type and group O, or
    // of every article when no type is given.
    Leido<QList<std::pair<QString, QString>>> articulosDelTipo(const QString& tipoDesposte) const;
    Leido<QString> descripcionTipo(const QString& tipoDesposte) const;

    // ---- Boxes ----
    // The order's boxes; `conocidas` are article descriptions already read (code → text), which
    // are not read again; `cuantas`, when known, the boxes the order may hold (the list is sized
    // for them once).
    Leido<QList<Caja>> cajas(qint32 pedido, QHash<QString, QString> conocidas = {},
                             qsizetype cuantas = 0) const;
    Leido<std::optional<Caja>> caja(qint32 id) const;
    // The embedded database's data version (any write to it changes it); nothing on a server.
    std::optional<quint64> versionDatos() const;
    // The connection was opened: a station whose start opened none has no database to write.
    bool abierta() const { return puerto().abierta(); }
    Leido<std::int16_t> siguienteSecuencia(qint32 pedido) const;
    Leido<bool> existeCaja(qint32 id) const;
    // The order's last change number (0 for an order never written); nothing where the
    // database keeps no changes of boxes (one made before it did: the engine refuses the read).
    // With `cajas`, the boxes ever written into the order (its rows of changes), read with it.
    Leido<std::optional<qint64>> ultimoCambio(qint32 pedido, qsizetype* cajas = nullptr) const;
    // The order's boxes changed above `desde`, whoever changed them, with the boning type
    // configured (one statement, which gives one row when nothing changed); `descripciones`
    // (code → text) are the article descriptions already known, and take those read.
    Leido<CajasCambiadas> cajasCambiadas(qint32 pedido, qint64 desde,
                                         QHash<QString, QString>& descripciones) const;
    // The box writes ask nothing: each is one transaction, and whatever stops it (a busy
    // database, a lost link, a refusal) rolls it back with nothing written.
    // The one write of a new box: in one transaction, the checks that read the database
    // (`verificar`, which reads and changes nothing else: nothing of the box is written when they
    // refuse it), its number read under a lock with the server's time, the session context, the
    // row and its identity read back in the same batch, which must be the box confirmed.
    // On a server all of it goes as one batch (the checks' reads in its one row after the row
    // read back, the box's own change left out of the changes read above `desde`), and
    // `verificar` is given what the batch read; its end, the commit or the rollback when the
    // checks or the row read back refuse it, is the one request after it. The embedded engine
    // takes each statement bound, `verificar` reading as it goes (given nothing).
    Escrito insertarCaja(const CajaNueva& caja, const std::optional<qint64>& desde,
                         const QHash<QString, QString>& descripciones,
                         const std::function<Verificacion(const LeidoEnLote*)>& verificar) const;
    // The rewrite of the weight and pieces of one box of the order, in its transaction; exactly
    // one row or nothing. With `verificar`, on a server, the batch of the rewrite also reads
    // the order's header and the product `producto` for it, and the rewrite is committed only
    // when it accepts them.
    // On a server its batch also reads the order's boxes changed above `desde` (given the
    // descriptions known), for Escrito::cambios.
    Escrito reescribirCaja(qint32 id, qint32 pedido, lang::Currency kg, qint32 piezas,
                           const QString& producto = QString(),
                           const std::function<Verificacion(const LeidoEnLote&)>& verificar = {},
                           const std::optional<qint64>& desde = std::nullopt,
                           const QHash<QString, QString>& descripciones = {}) const;
    // Whether a write's checks may go in its one batch: on a server.
    bool enUnLote() const;
    // The server's road of insertarCaja.
    Escrito insertarEnLote(const CajaNueva& caja, const std::optional<qint64>& desde,
                           const QHash<QString, QString>& descripciones,
                           const std::function<Verificacion(const LeidoEnLote*)>& verificar) const;
    // A chosen box's `escritura` (its rewrite or deletion) on a server: one batch in its
    // transaction with the session context, the checks' reads of `producto` and the order's
    // header, and the boxes changed above `desde`; committed when it changed that one row and
    // `verificar` (when given) accepts.
    Escrito escribirElegida(qint32 id, qint32 pedido, const QString& escritura,
                            const QString& producto,
                            const std::function<Verificacion(const LeidoEnLote&)>& verificar,
                            const std::optional<qint64>& desde,
                            const QHash<QString, QString>& descripciones,
                            const QString& rutina) const;
    // "Reimprimir/Modificar": weight and product of one box of the order.
    Escrito modificarCaja(qint32 id, qint32 pedido, lang::Currency kg,
                          const QString& producto) const;
    // Deletes one box of the order, the session context sent just before. On a server the
    // deletion, the order's header and the boxes changed above `desde` read after it, and the
    // checks `verificar` makes on them are one batch in one transaction, committed only when
    // `verificar` (when given) accepts.
    Escrito borrarCaja(qint32 id, qint32 pedido,
                       const std::function<Verificacion(const LeidoEnLote&)>& verificar = {},
                       const std::optional<qint64>& desde = std::nullopt,
                       const QHash<QString, QString>& descripciones = {}) const;
    // Edit mode: the corrections of the order's boxes in one transaction, all or none. Each
    // statement changes its box only while the box is still as it was read, and must change
    // exactly that one row: a box another station rewrote or deleted since is never written over.
    Reescritura reescribirPedido(qint32 pedido, const QList<CorreccionCaja>& correcciones) const;
    // The end-of-processing stamp of the lots registered on the production date.
    core::Salida finalizarLotesDelDia(const QDate& dia) const;
    core::Salida contextoSesion() const;
    // The connection opened again after its link was lost.
    core::Salida reconectar() const;

    // ---- Label run and order sheet ----
    // The label text typed by the operator, made into an entry of the cut list.
    Leido<QString> entradaTecleada(const QString& texto) const;
    core::Salida marcarCuartosEtiquetados(const CorridaEtiquetas& corrida) const;
    // The staging rows of the general label, one per piece (`total`), in place of the earlier
    // run's rows of the lot and order, in one transaction; in `borradas` whether the earlier
    // run's rows went (with all of this run's written).
    core::Salida grabarEtiquetasOrden(qint32 pedido, qint64 tropa, const QString& nombre,
                                      const QDate& fecha, bool alvacio, bool congelado,
                                      const QString& total, bool& borradas) const;
    // The article text of the general label.
    Leido<QString> textoArticuloEtiqueta(const QString& codigo, bool alvacio, bool congelado) const;

    // ---- Look-up lists ----
    static QString listaPedidos();
    static QString listaMediasLibres();
    static QString listaCortesLibres();
    Leido<QString> listaProductosBovinos() const;

    core::PuertoDatos* puerto_ = nullptr;
    // The boning type as last read, with the data version it was read at.
    mutable std::optional<std::pair<quint64, QString>> tipoDesposte_;
    // The boning type last read, whatever the version: the one a batch judges the product by.
    mutable std::optional<QString> ultimoTipo_;
};

} // namespace estacion
