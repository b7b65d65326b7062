// The packing station's state and rules, without a widget: the mode and species, the loaded
// order with its finishing date as the database gave it, the accepted piece, the weighing, the
// box chosen for a rewrite, and the order's pieces and boxes. Its operations are the operator's
// steps; each returns what came of it (accepted, refused with the Spanish text, a question to
// ask) and the window shows that. A box is written in one place, after every rule is checked
// there; deleting, rewriting and marking pass the same checks.
#pragma once

#include "packing/station/modelo/especie.h"
#include "packing/station/modelo/kilos.h"
#include "packing/station/modelo/pieza.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/resultado.h"
#include "platform/lang/lang.h"
#include "platform/serial/scale_reader.h"

#include <QList>
#include <QString>
#include <optional>

namespace estacion
{

// The three ways the station works, fixed when it starts.
enum class Modo { Primario, Secundario, Edicion };

// The production order the station works on, as its header read.
struct Pedido {
    qint32 numero = 0;
    bool conCabecera = false;
    QVariant finalizacion; // Null while open (or without a header)
    QString controladoPor;
    QString lote; // the lot of its first piece accepted since it was loaded ("Tropa")
    bool finalizado() const { return !lang::isNull(finalizacion); }
};

// The weight for the next box: a whole frame of the scale read after the last request, or the
// kilos typed while the scale is not in use.
struct Pesada {
    enum Origen { Balanza, Tecleada };
    lang::Currency kilos;
    Origen origen = Balanza;
    // The request the scale answered with it (counted from 1); 0 for typed kilos.
    quint64 pedido = 0;
};

// What the operator gives for a box: the product, pieces and marks as typed, and the order number
// the screen shows.
struct DatosCaja {
    QString producto;
    QString piezas;
    bool congelado = false;
    bool alvacio = false;
    QString pedido;
};

// A stock half by its slaughter key, and the piece code it is marked with.
struct ClaveMedia {
    QString pieza, lote, planilla, categoria, lado, secuencia;
};

// The staging rows of an order's general label: one per piece (`total`).
struct EtiquetasOrden {
    qint32 pedido = 0;
    qint64 tropa = 0;
    QString nombre, fecha, total;
    bool alvacio = false;
    bool congelado = false;
};

// Texts the model refuses with, for its callers and tests.
inline const QString kSinPieza =
    QStringLiteral("No hay pieza aceptada: cargue una pieza valida antes de confirmar la caja!");
inline const QString kSinPesada =
    QStringLiteral("No hay pesada de la balanza para esta caja: presione PESAR.");
inline const QString kEsperandoPesada = QStringLiteral(
    "La balanza todavia no respondio al pedido de peso: espere el peso y vuelva a confirmar.");
inline const QString kPiezaInexistente = QStringLiteral("Pieza inexistente!");
inline const QString kSinCajaElegida =
    QStringLiteral("Elija en la grilla la caja que quiere modificar o borrar.");
inline const QString kObservacionesLargas =
    QStringLiteral("Las observaciones no pueden pasar de 255 caracteres.");
inline const QString kSinCorrecciones = QStringLiteral(
    "No hay correcciones para confirmar: cargue una orden y corrija o quite alguna de sus cajas.");
inline const QString kBalanzaNegativa = QStringLiteral(
    "La balanza marca un peso negativo: descargue o ponga en cero la balanza y vuelva a pesar.");

class Modelo
{
  public:
    explicit Modelo(Repositorio repositorio = {});

    // ---- Mode, species, limits, scale -------------------------------------------------------
    void fijarModo(Modo modo) { modo_ = modo; }
    Modo modo() const { return modo_; }
    bool edita() const { return modo_ == Modo::Edicion; }
    bool secundario() const { return modo_ == Modo::Secundario; }
    // The species the operator chose (at start, with "Nueva "). An order's stored cut code says
    // its own species over it.
    void elegirEspecie(Especie especie);
    Especie especieElegida() const { return especieElegida_; }
    // The species the loaded order is packed as.
    Especie especie() const { return especie_; }
    // Reads the weight limits of the configuration.
    void leerLimites();
    void fijarLimites(double minimo, double maximo);
    double pesoMinimo() const { return pesoMinimo_; }
    double pesoMaximo() const { return pesoMaximo_; }
    // Whether the scale is in use: its frames make the weighing, else the typed kilos.
    void usarBalanza(bool usa);
    bool usaBalanza() const { return usaBalanza_; }

    // ---- The order ------------------------------------------------------------------------
    qint32 pedidoAlIniciar() const;
    // "Cargar": opens the order the text names (a whole number), its pieces listed and its boxes
    // read; any piece, weighing and rewrite end. A text that is no order number is refused, and
    // the order loaded before stays as it was.
    Resultado cargar(const QString& textoPedido);
    // Whether the text names an order: refused, with the reason, when it is empty, not a whole
    // number of digits or too large for an order number.
    static Resultado verificarNumeroPedido(const QString& textoPedido);
    const std::optional<Pedido>& pedido() const { return pedido_; }
    // The order's state as the database gives it now (another station may have finished it).
    bool pedidoFinalizado();
    // "Nueva ": the question to ask when the last order is in use (Pregunta), or none.
    Resultado preguntarNueva();
    // "Nueva " after the question (or without one), of the species chosen: the piece, weighing
    // and rewrite under way end, and `numero` is the order to load: the last one again, or a new
    // one whose header is made (the order loaded before when that fails).
    Resultado nueva(Especie especie, qint32& numero);
    // The finishing date of an order's header as the database gives it now (Null: open or no
    // header).
    QVariant finalizacionDe(qint32 pedido) const;
    // "Finalizar": its question (or the refusal, before any question, of a text that names no
    // order or of an order holding the other species), then the finishing itself.
    Resultado preguntarFinalizar(const QString& textoPedido) const;
    Resultado finalizar(const QString& textoPedido);
    // "Cancelar", and the screen's reset: the piece, the weighing and any rewrite end.
    void cancelar();
    // The label run: closes the order while it is open (creating its header when it has none)
    // and marks a cattle order's pieces; any rewrite ends. Refused, with nothing written, unless
    // the run's order is the loaded one and its label of the order's species.
    Resultado corridaEtiquetas(CorridaEtiquetas corrida);
    // The run's refusal, if any, as `corridaEtiquetas` would give it: the operator is asked to
    // confirm only a run that can take place.
    std::optional<Resultado> verificarCorridaEtiquetas(const CorridaEtiquetas& corrida) const;
    // The label code of the last sheep box label, or the order's stored cut code.
    const QString& ultimoCodigoEtiqueta() const { return ultimoCodigoEtiqueta_; }
    void fijarUltimoCodigoEtiqueta(const QString& codigo) { ultimoCodigoEtiqueta_ = codigo; }

    // ---- Pieces ---------------------------------------------------------------------------
    // A piece code typed, scanned, chosen or clicked: identified, checked and marked for the
    // loaded order (the one the screen shows, `pedidoEnPantalla`, when given). Accepted, it is
    // the piece of the next boxes and ends any rewrite; refused, no piece is left accepted.
    Resultado identificarPieza(const QString& codigo, const QString& pedidoEnPantalla = {});
    // The accepted piece marked again with the actual weight typed ("Kg Actual").
    Resultado remarcarPieza(const QString& kilosActual);
    // "Borrar" under the piece list: the piece freed where it holds the order's mark.
    Resultado quitarPieza(ClasePieza clase, qint64 idStock);
    const std::optional<Pieza>& pieza() const { return pieza_; }
    // The last identification was refused: its detail is gone.
    bool piezaRechazada() const { return piezaRechazada_; }
    // The order's pieces, one per row, in the order they were listed.
    const QList<Pieza>& piezas() const { return piezas_; }
    // The order's pieces listed again from their marks; those that cannot be read are told.
    Resultado releerPiezas();
    // A piece found by the look-up of free halves: its code, "" when it cannot be built.
    QString codigoDeStock(const QString& idStock) const;

    // ---- Products and lists ---------------------------------------------------------------
    // The product check that Enter and every box apply: the article exists and is of the
    // order's species (and, for cattle, of the boning type and group "B"). Accepted, the
    // description is the message and `leido` the article.
    Resultado verificarProducto(const QString& codigo, Producto* leido = nullptr) const;
    // A weight typed in a field: refused when it is no weight (leerKilos tells why), then checked
    // against the limits (the minimum's message first).
    Resultado verificarLimites(const QString& kilos) const;
    // The pieces typed for a box: refused when the text is no whole number (leerPiezas tells
    // why); an empty field passes, and is told missing only when a box is confirmed.
    static Resultado verificarPiezas(const QString& piezas);
    // The cut list for the order's species, copied into the product list when it holds any.
    void cargarCortes();
    // A field's validation: it starts clear, and a refusal (or an error the operator left) marks
    // it failed, so the focus stays in the field.
    void empezarValidacion() { errorValidacion_ = false; }
    void rechazarValidacion() { errorValidacion_ = true; }
    bool errorValidacion() const { return errorValidacion_; }
    // The product list after a piece: the boning type's articles of group "O" (every article
    // without a type, none for type "MND"); its title.
    void cargarArticulos();
    const QStringList& cortes() const { return cortes_; }
    const QStringList& productos() const { return productos_; }
    const QString& tituloProductos() const { return tituloProductos_; }
    // The entry of the cut list whose code (its last ten characters) is `codigo`; -1 for none.
    int indiceCorte(const QString& codigo) const;

    // ---- The weighing ---------------------------------------------------------------------
    // With the scale in use a weighing is a request and its answer. A request ends the
    // weighing before it: only a weight read after it, for it, can go into a box.
    void pedirPeso();
    // A whole frame with a weight, answering the last request: it is the weighing (a later
    // frame for the same request replaces it). False, and nothing kept, when no request is
    // open: none was made, it failed, or its weighing already went into a box.
    bool leerPeso(lang::Currency kilos);
    // The last request brought no weight; the box waits for another request.
    void fallarPesada(platform::serial::WeighingFailure motivo);
    // The kilos field's text as typed. With the scale off a weight is the weighing; with it on,
    // a typed text is none (a request still open takes its answer all the same). A text that is
    // no weight is kept, to be told with its reason when the box is confirmed.
    void teclearKilos(const QString& texto);
    // Enter on the kilos field, with its text. Empty: nothing to weigh, the road goes back to the
    // product, unless the scale has not answered its request yet, which is told (`rechazo`). A
    // number: the weighing the box takes, though kilos typed below zero are refused. Anything
    // else is refused with the reason leerKilos gives; when it holds a letter it was a scan
    // nothing identifies, and the accepted piece ends, as after any refused scan.
    struct EntradaKilos {
        enum Tipo { Vacia, Pesada, Rechazo };
        Tipo tipo = Vacia;
        QString texto;
        Resultado rechazo;
    };
    EntradaKilos enterEnKilos(const QString& texto);
    // A scan arrived, wherever it was typed: the weighing and any rewrite under way end, and the
    // piece is then the scan's once identified (identificarPieza), or none.
    void recibirEscaneo();
    // The piece already accepted scanned again (with no rewrite armed): told as such, and it
    // stays; nothing for any other code, which is identified as in the piece field.
    std::optional<Resultado> piezaYaAceptada(const QString& codigo) const;
    // A scan where no piece can be taken now (the piece panel is off: secondary packing, edit
    // mode, a finished order): the earlier piece ends, and the refusal says why.
    Resultado rechazarEscaneo(const QString& codigo);
    // Why the weighing is closed to Enter on the box grid (no order loaded, the order finished
    // or of the other species, no piece accepted): the box grid's Enter cannot go on to the
    // kilos.
    Resultado pesadaCerrada();
    // The weighing as the kilos field shows it (empty without one).
    QString textoPesada() const;
    // The window emptied the kilos field: the weighing it showed is gone (a request under way
    // still takes its answer).
    void descartarPesada();
    // The scale was lost (its port closed, its device gone, or it stopped answering): its
    // weighing goes, and a confirmation says so until the scale is back.
    void perderBalanza();
    void recuperarBalanza();
    bool balanzaPerdida() const { return balanzaPerdida_; }
    // The last request's answer is awaited.
    bool esperandoPeso() const { return esperandoTrama_; }
    // Requests made so far.
    quint64 pedidosDePeso() const { return pedidosDePeso_; }
    const std::optional<Pesada>& pesada() const { return pesada_; }

    // ---- Boxes ----------------------------------------------------------------------------
    const QList<Caja>& cajas() const { return cajas_; }
    const Caja* caja(qint32 id) const;
    // The last write read the order's boxes again, so every row shown is to be drawn again; a
    // new box reads none when nothing was written to the database since they were read.
    bool cajasReleidas() const { return cajasReleidas_; }
    // The loaded order's boxes read again; a box chosen before is chosen no more. Boxes that
    // cannot be read leave those held as they were (the failure for tomarFallas).
    void leerCajas();
    // A click on a box of the grid: the next confirmation rewrites it (outside edit mode), and
    // "Reimprimir/Modificar" and "Borrar" act on it. A weighing made before the click ends.
    Resultado elegirCaja(qint32 id);
    // A click on a row without a box: nothing is chosen; any rewrite ends.
    void soltarCaja();
    std::optional<qint32> cajaElegida() const { return cajaElegida_; }
    // A confirmation would rewrite the chosen box instead of adding one.
    bool reescrituraArmada() const { return cajaElegida_.has_value() && !edita(); }
    // "Confirma Pesada": a new box of the accepted piece, or the rewrite of the chosen box. When
    // another station kept the database busy past the wait, nothing is written and the busy
    // question comes back (Reintentar: confirm again from the start).
    Resultado confirmar(const DatosCaja& datos);
    // "Borrar": its question, or the refusal that comes before it (no box chosen, the order not
    // open to changes or of the other species); then the deletion of the chosen box.
    Resultado preguntarBorrado();
    Resultado borrarCaja();
    // "Reimprimir/Modificar": the chosen box's weight and product written (0 kilos deletes it).
    Resultado modificarUno(const QString& kilos, const QString& producto);
    // ---- Edit mode --------------------------------------------------------------------------
    // Edit mode corrects the boxes of the loaded order as they were read at its load (each shown
    // box, one with an article): its operator's corrections are held here as values until
    // "Confirmar Modificacion" writes them; "Cancelar" (and any reload) drops them.
    enum class CampoCorregible { Kilos, Piezas, Observaciones };
    // A box's cell corrected with the text its editor gave back: kilos (without the limits, which
    // the editor's confirming keys check), a whole count of pieces, or the remarks. A text that is
    // no value of the cell is refused with its cause and the box keeps what it held; the cell's
    // own text changes nothing.
    Resultado corregirCaja(qint32 id, CampoCorregible campo, const QString& texto);
    // Whether the box's cells may be corrected: a box of the edit, not removed, without voucher.
    bool cajaCorregible(qint32 id) const;
    // Delete on a box's row: the confirmation deletes it.
    Resultado quitarCaja(qint32 id);
    // A box was corrected or removed since the load: the confirmation has something to write.
    bool hayCorrecciones() const;
    // The boxes as the grid shows them: in edit mode as read at the load with their corrections,
    // those removed left out; otherwise the order's boxes.
    QList<Caja> cajasMostradas() const;
    // One of them; nothing for a box the grid does not show.
    std::optional<Caja> cajaMostrada(qint32 id) const;
    // "Confirmar Modificacion": the corrected boxes rewritten and the removed ones deleted, in one
    // transaction, only while each is as it was read at the load; a box another station rewrote
    // or deleted since is refused by its number, and nothing is written. The boxes whose weight
    // or pieces changed, with their product, in `reescritas`.
    Resultado reescribirPedido(QList<std::pair<qint32, QString>>& reescritas);
    // A box was confirmed (within the limits) since the order's boxes were last read: the grid
    // takes each box added after it.
    bool pesoValido() const { return pesoValido_; }
    void fijarPesoValido(bool valido) { pesoValido_ = valido; }
    // The box-grid row highlighted last; -1 while none is.
    std::int16_t filaMarcada() const { return filaMarcada_; }
    void marcarFila(std::int16_t fila) { filaMarcada_ = fila; }
    // The next box number of the loaded order.
    std::int16_t siguienteSecuencia() const;
    // The species of what the loaded order holds: its pieces', else its boxes' articles';
    // nothing while it holds neither.
    std::optional<Especie> especieDelContenido() const;

    // ---- The window's routines beside the operator's steps ----------------------------------
    // The next box number of the order the text names; 1 when it names none.
    std::int16_t siguienteSecuencia(const QString& textoPedido) const;
    // One box of the order read again by its identity, as the grid shows it.
    std::optional<Caja> leerCaja(qint32 id) const;
    // Tells the server the signed-in user, as every write does before it writes.
    void enviarContextoSesion() const;
    // Whether any piece carries the mark of the order the text names.
    bool pedidoConPiezasMarcadas(const QString& textoPedido) const;
    QString claveRomaneo(double idtropa, double idplanilla, double secuencia,
                         const QString& lado) const;
    std::optional<QVariant> detalleIngreso(const QString& lote, double planilla) const;
    QString descripcionArticulo(const QString& codigo) const;
    // The look-ups' lists: orders, free halves, free cuts, cattle products.
    static QString listaPedidos() { return Repositorio::listaPedidos(); }
    static QString listaMediasLibres() { return Repositorio::listaMediasLibres(); }
    static QString listaCortesLibres() { return Repositorio::listaCortesLibres(); }
    QString listaProductosBovinos() const;
    // The header of the order the text names, made open ("Nuevo"); refused for a text that names
    // no order or an order that has one already.
    Resultado crearCabecera(const QString& textoPedido);
    // The stock half of a slaughter key marked with the piece code: only for the loaded order
    // while it is open, and for a half of the order's species.
    Resultado marcarMediaPorClave(const ClaveMedia& clave);
    // The collector's pending codes of the packing zone (identity, code).
    QList<std::pair<QVariant, QString>> codigosColector() const;
    // A collector's code treated: its row marked processed, unless no order could take it (none
    // loaded, or the loaded one finished) or it is a piece of the other species, which a
    // station of that species takes: then the row stays pending, and the refusal says why.
    Resultado marcarCodigoColector(const QVariant& id, const QString& codigo);
    // The label run's steps beside the closing: the cut-list entry for a label text typed, the
    // general label's article text, and its staging rows (`borradas`: the earlier run's rows
    // went), these only for the loaded order.
    QString entradaTecleada(const QString& texto) const;
    QString textoArticuloEtiqueta(const QString& codigo, bool alvacio, bool congelado) const;
    Resultado grabarEtiquetasOrden(const EtiquetasOrden& etiquetas, bool& borradas);
    // Edit mode's closing after "Confirmar Modificacion": the end-of-processing stamp of the lots
    // registered on the production date; only in edit mode, with an order loaded and a date.
    Resultado finalizarLotesDelDia(const std::optional<QDate>& dia);

    // ---- The database's failures -----------------------------------------------------------
    // The link to the database opened again, after the operator chose to try again at the lost
    // link's question: accepted, or the failure that kept it closed.
    Resultado reconectar();
    // The failures met by the steps that give no outcome of their own (the values, lists and
    // reads above: each then gives what it held, or its empty value), in the order they were
    // met, for the window to tell once; taken, they are the model's no more.
    QList<core::Falla> tomarFallas();
    // Those of them the steps went on without as they always have (the label run's texts): for
    // the log only.
    QList<core::Falla> tomarPasadas();

  private:
    enum class Escritura { CajaNueva, Reescritura, Borrado, Marca };
    // The value read, the failure kept for the window when the read failed.
    template <class T> T anotado(const Leido<T>& leido) const
    {
        if (leido.falla)
            fallas_.append(*leido.falla);
        return leido.valor;
    }
    // The rules every write passes before anything is written: the order loaded (and the one
    // the screen shows) and, where the mode requires it, still open in the database.
    std::optional<Resultado> verificarPedido(Escritura escritura, const QString& pedidoEnPantalla);
    // The first of them, which reads nothing, and the second, which reads the order's header.
    std::optional<Resultado> verificarCarga(Escritura escritura, const QString& pedidoEnPantalla);
    std::optional<Resultado> verificarAbierto(Escritura escritura);
    // Its first rule against the order's header as read (inside a box's transaction, where it
    // changes nothing): a finished order takes no more pieces, nor in primary packing boxes.
    std::optional<Resultado> verificarNoFinalizado(Escritura escritura,
                                                   const std::optional<Cabecera>& cabecera) const;
    std::optional<Resultado> verificarPesada(lang::Currency& kilos) const;
    std::optional<Resultado> verificarProductoDeCaja(const QString& producto,
                                                     Producto* leido = nullptr) const;
    // A primary station packs an order only while its pieces and boxes are of its species.
    std::optional<Resultado> verificarEspecie(const QString& que) const;
    std::optional<Resultado> verificarEspecie(std::optional<Especie> contenido,
                                              const QString& que) const;
    // The species of the first box among `cajas` whose article is of the other species; the
    // species read for articles not known before go to `leidas`.
    Leido<std::optional<Especie>>
    especieAjena(const QList<Caja>& cajas, QHash<QString, std::optional<Especie>>& leidas) const;
    // An article's species by its group, read once per article (`leidas` receives one read
    // now; without it, it is kept among those known).
    Leido<std::optional<Especie>>
    especieDeArticulo(const QString& articulo,
                      QHash<QString, std::optional<Especie>>* leidas = nullptr) const;
    // The species of what the loaded order holds, or the failure of a read (with `leidas`, as
    // especieDeArticulo keeps the species read).
    Leido<std::optional<Especie>>
    especieLeidaDelContenido(QHash<QString, std::optional<Especie>>* leidas = nullptr) const;
    // A chosen box's write that changed nothing: the refusal, named by the box's number in the
    // order, when another station deleted it.
    Resultado cajaNoEscrita(qint32 id, const Escrito& escrito, int icono);
    // ---- The steps of a box's confirmation ----
    // What the operator gave for the box: a product and a whole count of pieces above zero.
    static std::optional<Resultado> verificarDatosCaja(const DatosCaja& datos,
                                                       const LecturaPiezas& piezas);
    // The chosen box rewritten with the new weighing and pieces.
    Resultado reescribirElegida(const DatosCaja& datos, qint32 piezas);
    // A new box of the accepted piece (primary packing) written into the loaded order.
    Resultado agregarCaja(const DatosCaja& datos, qint32 piezas);
    // What a new box's checks read inside its transaction, and what they concluded: nothing of
    // the model changes there; the model takes it once the transaction is over.
    struct RevisionCaja {
        QString codigo; // the product as given, trimmed
        std::optional<Resultado> rechazo;
        std::optional<core::Falla> falla;
        Producto producto;
        std::optional<Cabecera> cabecera;
        std::optional<QList<Caja>> leidas; // the order's boxes, as the grid will show them
        bool releidas = false;             // read from the database (else those held)
        QHash<QString, std::optional<Especie>> especies; // articles' species read meanwhile
    };
    RevisionCaja revisarCajaNueva(const QString& producto) const;
    // The model after a new box's write: the order's header, the articles' species and boxes the
    // checks read, and the box written.
    void tomarRevision(const RevisionCaja& revision, const Escrito& escrito);
    // The weighing went into the box: the next one needs its own.
    void cerrarPesada();
    // The order's boxes read back after a write; a read that fails is passed over (the boxes
    // stay as this station wrote them) and kept in `pasadas`.
    void releerCajas(QList<core::Falla>& pasadas);
    // The article descriptions of the boxes read so far (code → text).
    QHash<QString, QString> descripcionesConocidas() const;

    // "Finalizar"'s refusals that need no question: a text that names no order, the loaded
    // order holding the other species.
    std::optional<Resultado> verificarFinalizar(const QString& textoPedido) const;
    // The label run for the loaded order, with a label of its species.
    std::optional<Resultado> verificarCorrida(const CorridaEtiquetas& corrida) const;
    // The species of a piece's code as its row's article says, when it says one.
    Leido<std::optional<Especie>> especieDeCodigo(const CodigoPieza& codigo) const;
    void terminarPieza();
    // The weighing, its request and the reason it failed end.
    void terminarPesada();
    void terminarReescritura() { cajaElegida_.reset(); }
    // Edit mode's state from the order's boxes as just read: no correction yet.
    void empezarEdicion();
    // A box this station wrote itself by "Reimprimir/Modificar" or "Borrar": its edit takes the
    // box as now read (gone, it leaves the edit), the weight written over any corrected one, the
    // other corrections kept.
    void editadaLeidaOtraVez(qint32 id);
    void aplicarCabecera(const std::optional<Cabecera>& cabecera);
    // Lists the order's marked pieces, their marks renewed while the order is open; the texts of
    // those that could not be read, or the failure that stopped the list.
    Leido<QStringList> listarPiezas();
    // Reads a piece by its code: its detail, or the refusal.
    Resultado leerPieza(const CodigoPieza& codigo, Pieza& pieza);
    // The order's state as the database gives it now, or the failure of its read.
    std::optional<core::Falla> leerEstadoPedido();
    void agregarALista(const Pieza& pieza);

    Repositorio repo_;
    Modo modo_ = Modo::Primario;
    Especie especie_ = Especie::Bovina;        // the loaded order's
    Especie especieElegida_ = Especie::Bovina; // the operator's choice
    double pesoMinimo_ = 5;
    double pesoMaximo_ = 600;
    bool usaBalanza_ = false;
    // The last request awaits its first answer; it still takes answers; why it brought none.
    bool esperandoTrama_ = false;
    bool pedidoAbierto_ = false;
    std::optional<platform::serial::WeighingFailure> falloPesada_;
    bool balanzaPerdida_ = false;
    quint64 pedidosDePeso_ = 0;
    std::optional<Pedido> pedido_;
    std::optional<Pieza> pieza_;
    bool piezaRechazada_ = false;
    std::optional<Pesada> pesada_;
    // Why the kilos field's text is no weighing, when it was typed and is no weight.
    std::optional<QString> kilosRechazados_;
    std::optional<qint32> cajaElegida_;
    // Edit mode: each shown box as read at the load and its values as its operator left them.
    struct CajaEditada {
        Caja leida;
        std::optional<lang::Currency> kilos;
        std::optional<qint32> piezas;
        QString observaciones;
        bool quitada = false;
    };
    static bool corregida(const CajaEditada& e);
    static Caja mostrada(const CajaEditada& e);
    CajaEditada* editada(qint32 id);
    const CajaEditada* editada(qint32 id) const;
    QList<CajaEditada> edicion_;
    QHash<qint32, qsizetype> indiceEdicion_; // box identity → its place in edicion_
    QList<Pieza> piezas_;
    QList<Caja> cajas_;
    // Articles' species already known: read, or products this station packed.
    mutable QHash<QString, std::optional<Especie>> especiesDeArticulos_;
    bool cajasReleidas_ = false;
    // The database's data version when `cajas_` were last known to be the order's boxes as it
    // holds them; nothing when they may not be.
    std::optional<quint64> versionCajas_;
    bool pesoValido_ = false;
    std::int16_t filaMarcada_ = -1;
    bool errorValidacion_ = false;
    QStringList cortes_;
    QStringList productos_;
    QString tituloProductos_;
    QString ultimoCodigoEtiqueta_;
    // "Nueva ": the number to work on, and whether its header must be made.
    std::optional<std::pair<qint32, bool>> planNueva_;
    // Failures of the steps without an outcome of their own, not yet taken by the window: to
    // tell, and to log only.
    mutable QList<core::Falla> fallas_;
    mutable QList<core::Falla> pasadas_;
};

} // namespace estacion
