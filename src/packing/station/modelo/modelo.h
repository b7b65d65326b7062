// The packing station's state and rules, without a widget: the mode and species, the loaded
// order with its finishing date as the database gave it, the accepted piece, the weighing, the
// box chosen for a rewrite, and the order's pieces and boxes. Its operations are the operator's
// steps; each returns what came of it (accepted, refused with the Spanish text, a question to
// ask) and the window shows that. A box is written in one place, after every rule is checked
// there; deleting, rewriting and marking pass the same checks.
#pragma once

#include "packing/station/modelo/especie.h"
#include "packing/station/modelo/filas.h"
#include "packing/station/modelo/kilos.h"
#include "packing/station/modelo/pieza.h"
#include "packing/station/modelo/resultado.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/modelo/vista.h"
#include "platform/lang/lang.h"
#include "platform/serial/scale_reader.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace estacion
{

// The repository's statements stay behind the model: its users see none of them.
class Repositorio;
struct Cabecera;
struct CajasCambiadas;
struct Escrito;
struct LeidoEnLote;
template <class T> struct Leido;

// The three ways the station works, fixed when it starts.
enum class Modo { Primario, Secundario, Edicion };

// The production order the station works on, as its header read.
struct Pedido {
    qint32 numero = 0;
    bool conCabecera = false;
    QVariant finalizacion; // Null while open (or without a header)
    QString controladoPor;
    qint64 lote = 0; // the lot of its first piece accepted since it was loaded ("Tropa"); 0: none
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

// What the operator gives for a box: the product code, the pieces as read from their field, the
// marks, and the order the screen shows (not checked when not given).
struct DatosCaja {
    QString producto;
    LecturaPiezas piezas;
    bool congelado = false;
    bool alvacio = false;
    std::optional<LecturaPedido> pedido;
};

// The staging rows of an order's general label: one per piece.
struct EtiquetasOrden {
    qint32 pedido = 0;
    qint64 tropa = 0;
    QString nombre;
    QDate fecha;
    double piezas = 0;
    bool alvacio = false;
    bool congelado = false;
};

// The options the station keeps in the configuration (group "DATOS"), as it opens with them.
struct Opciones {
    bool usaBalanza = false;              // "UsaBalanzaMenudencias" reads "SI"
    bool lecturaAutomatica = false;       // "UsaBalanzaMenudenciasAutomatica" reads "SI"
    QString segundos;                     // "UsaBalanzaMenudenciasSegundo" as stored
    QString copias = QStringLiteral("1"); // "CopiasEmpaquePrimario"; "1" when its number is 0
    quint32 colorFoco = 0; // "CFondo": the focused field's background (0x00BBGGRR), 0 for none
};

// A label run as the operator asks for it ("Imprimir Etiqueta ..."): the label type as the cut list
// shows it (one of its entries, or a text typed into it), the order the run is for, the pieces its
// labels are for ("Total Animales:") and the marks of the boxes.
struct SolicitudEtiquetas {
    QString tipo;
    LecturaPedido pedido;
    double piezas = 0;
    bool congelado = false;
    bool alvacio = false;
};

// What a label run prints, once it has closed the order: its label files for the cut code (each
// one copy), for the order's lot, with the two formulas of the general label; and what the
// station shows after it.
struct ImpresionEtiquetas {
    QString tipo;        // the label type as the cut list shows it (a typed text made an entry)
    QString codigoCorte; // the cut code the run stored as the order's
    qint64 tropa = 0;    // the order's lot
    QString formula0, formula1;
    QString copias; // the label copies the station keeps from now on
    // The general label's staging rows, written once the run is closed (grabarEtiquetasOrden, a
    // step of its own: taken again after a failure, it does not close or mark the run twice).
    std::optional<EtiquetasOrden> etiquetas;
    // Its labels print: with staging rows, only once they replaced the earlier run's (whose
    // labels would print again).
    bool imprime = false;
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
    Modelo();
    ~Modelo();
    Modelo(Modelo&&) noexcept;
    Modelo& operator=(Modelo&&) noexcept;

    // ---- What the window shows ----------------------------------------------------------------
    // The screen as the model stands: the window draws it after each step.
    Vista vista() const;

    // ---- The operator's entries, as they come -------------------------------------------------
    // The product field's and the pieces field's texts as they change, typed or put there by a
    // list or a look-up: while a box is being rewritten they are the rewrite's; otherwise the
    // operator's, which a rewrite gives back when it ends.
    void teclearProducto(const QString& codigo);
    void teclearPiezas(const LecturaPiezas& piezas);
    // An entry of the cut list chosen, or its text typed: longer than ten characters, its code
    // (its last ten, trimmed) is the product and the entry the product's label.
    void elegirCorte(const QString& entrada);
    // Enter on the product field, or a product chosen from its list: the product check
    // (verificarProducto); accepted, its description is the product's label; a cattle product of
    // another boning type leaves none.
    Resultado confirmarProducto(const QString& codigo, Producto* leido = nullptr);
    // The screen's reset ("Cancelar", a new order, a load): cancelar, and the product and its
    // label emptied.
    void inicializar();
    // The port's notices on the status line.
    void avisarEnLinea(const QString& linea);
    // A box given up while the database was busy (a scan came meanwhile): the station's line
    // says that nothing was written until a box is written.
    void pasoAbandonado(const QString& aviso);

    // ---- Opening and closing ----------------------------------------------------------------
    // The station opens: its options read (one that cannot be read keeps its default) and the
    // signed-in user told to the server, as every write tells it again; the production date is
    // the server's.
    Opciones abrir();
    // The options stored back as the station closes; nothing while no database is open (false
    // for the copies, so that the station stores nothing more).
    bool guardarCopias(double copias);
    void guardarOpcionesBalanza(bool usa, bool automatica, const QString& segundos);
    // The production day the screen shows, which edit mode stamps and the label run stages: the
    // chosen box's while its rewrite shows it; otherwise the server's when the station opens or a
    // new order starts, the last box's once the order's boxes are read. None when unknown.
    std::optional<QDate> dia() const;
    // That day as the date field shows it ("dd/mm/yyyy"); empty when unknown.
    QString fechaProduccion() const;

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
    // "Cargar": opens the order, its pieces listed and its boxes read; any piece, weighing and
    // rewrite end.
    Resultado cargar(qint32 numero);
    const std::optional<Pedido>& pedido() const { return pedido_; }
    // The order's state as the database gives it now (another station may have finished it).
    bool pedidoFinalizado();
    // "Nueva ": the question to ask when the last order is in use (Pregunta), or none.
    Resultado preguntarNueva();
    // "Nueva " after the question (or without one), of the species chosen: the piece, weighing
    // and rewrite under way end, and `numero` is the order to load: the last one again, or a new
    // one whose header is made (the order loaded before when that fails).
    Resultado nueva(Especie especie, qint32& numero);
    // "Finalizar": its question (or the refusal, before any question, of an order holding the
    // other species), then the finishing itself.
    Resultado preguntarFinalizar(qint32 numero) const;
    Resultado finalizar(qint32 numero);
    // "Cancelar", and the screen's reset: the piece, the weighing and any rewrite end.
    void cancelar();
    // The label run: closes the order while it is open (creating its header when it has none)
    // and marks a cattle order's pieces; any rewrite ends. Refused, with nothing written, unless
    // the run's order is the loaded one and its label of the order's species.
    Resultado corridaEtiquetas(CorridaEtiquetas corrida);
    // The label run the operator asked for: its refusal before any question (no label type, an
    // order field that names no order or another order than the loaded one, an order or a label
    // of the other species), or its question, whose default is No when the run closes the order.
    Resultado preguntarEtiquetas(const SolicitudEtiquetas& solicitud);
    // The run once confirmed: the label type made an entry of the cut list, the order closed
    // (corridaEtiquetas) and, for a general label, its staging rows written in place of the
    // earlier run's, one per piece. Refused, nothing is written; otherwise the texts of the
    // steps that failed, and in `impresion` what to print.
    Resultado imprimirEtiquetas(const SolicitudEtiquetas& solicitud, ImpresionEtiquetas& impresion);
    // "Planilla": the lines of the order the order field names staged as this workstation's rows
    // of the order sheet. Refused without a production date or for a text that names no order; a
    // failure of the staging is told (titled "Error"), and the sheet still shows what is staged.
    Resultado prepararPlanilla(const LecturaPedido& pedido);
    // The description of the order's last label type (`ultimoCodigoEtiqueta`) as the product
    // label shows it once the order is loaded; empty when there is none.
    const QString& descripcionUltimaEtiqueta() const { return descripcionEtiqueta_; }
    // The label code of the last sheep box label, or the order's stored cut code.
    const QString& ultimoCodigoEtiqueta() const { return ultimoCodigoEtiqueta_; }
    void fijarUltimoCodigoEtiqueta(const QString& codigo) { ultimoCodigoEtiqueta_ = codigo; }

    // ---- Pieces ---------------------------------------------------------------------------
    // A piece code typed, scanned, chosen or clicked, as leerCodigoPieza read it (nothing for a
    // text that reads as no piece code, which is refused as a piece that does not exist):
    // identified, checked and marked for the loaded order (the one the order field shows, when
    // given). Accepted, it is the piece of the next boxes and ends any rewrite; refused, no piece
    // is left accepted.
    Resultado identificarPieza(const std::optional<CodigoPieza>& codigo,
                               const std::optional<LecturaPedido>& enPantalla = std::nullopt);
    // The accepted piece marked again with the actual weight typed ("Kg Actual").
    Resultado remarcarPieza(lang::Currency kilosActual);
    // "Borrar" under the piece list: the piece freed where it holds the order's mark.
    Resultado quitarPieza(ClasePieza clase, qint64 idStock);
    const std::optional<Pieza>& pieza() const { return pieza_; }
    // The last identification was refused: its detail is gone.
    bool piezaRechazada() const { return piezaRechazada_; }
    // The order's pieces, one per row, in the order they were listed.
    const QList<Pieza>& piezas() const { return piezas_; }
    // The order's pieces listed again from their marks; those that cannot be read are told.
    Resultado releerPiezas();

    // ---- Look-ups (F5) ----------------------------------------------------------------------
    // The look-up service that lists a statement's rows and gives back the chosen row's
    // `columna` ("" when the operator chose none); the window installs it.
    using Lista = std::function<QString(const QString& sentencia, const QString& columna)>;
    void fijarLista(Lista lista) { lista_ = std::move(lista); }
    // An order chosen from the list of orders.
    std::optional<qint32> elegirPedido() const;
    // A free piece of the order's species chosen from its list (halves for sheep, cuts for
    // cattle): its code; nothing when none was chosen or its code cannot be built.
    std::optional<CodigoPieza> elegirPieza() const;
    // A cattle product of the boning type chosen from its list: its code ("" for none).
    QString elegirProducto() const;

    // ---- Products and lists ---------------------------------------------------------------
    // The product check that Enter and every box apply: the article exists and is of the
    // order's species (and, for cattle, of the boning type and group "B"). Accepted, the
    // description is the message and `leido` the article. `tipoDesposte`: the boning type as
    // just read, when it was (else the one configured is asked); `yaLeido`: the article as just
    // read against that type, when it was (else it is read).
    Resultado verificarProducto(const QString& codigo, Producto* leido = nullptr,
                                const QString* tipoDesposte = nullptr,
                                const Producto* yaLeido = nullptr) const;
    // A weight typed in a field (read by leerKilos) against the limits: the minimum's message
    // first.
    Resultado verificarLimites(lang::Currency kilos) const;
    // The cut list for the order's species, copied into the product list when it holds any.
    void cargarCortes();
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
    // weighing before it: only a weight read after it, for it, can go into a box. The operator's
    // own request (not the automatic reading's) takes KILOS back from their typing.
    void pedirPeso(bool delOperador = true);
    // A whole frame with a weight, answering the last request: it is the weighing (a later
    // frame for the same request replaces it), shown in KILOS as `texto` (the scale's decimals;
    // empty: as the station holds it). False, and nothing kept, when no request is open: none was
    // made, it failed, or its weighing already went into a box. While the operator types into
    // KILOS the answer waits, and is taken once they are done (terminarTecleoKilos).
    bool leerPeso(lang::Currency kilos, const QString& texto = {});
    // The last request brought no weight; the box waits for another request. True when the
    // operator asked for it (told in a box); the automatic reading's failure goes to the status
    // line until a weight is read.
    bool fallarPesada(platform::serial::WeighingFailure motivo);
    // Whether KILOS has the focus (the window's focus stays there while a message box is open);
    // leaving it drops an answer that waited for the operator's typing (dejarKilos).
    void enfocarKilos(bool enfocado) { kilosEnfocado_ = enfocado; }
    void dejarKilos();
    // KILOS took a text that is not the operator's typing nor the station's: what they typed is
    // theirs no more.
    void soltarKilos() { kilosDelOperador_ = false; }
    // A key is on its way into KILOS: it is the operator's from now on, though it shows nothing
    // yet.
    void empezarTecleoKilos() { kilosDelOperador_ = true; }
    // Enter or Escape in KILOS: the operator is done typing there; an answer that waited is
    // taken.
    void terminarTecleoKilos();
    // The operator has typed into KILOS and is still there: what they typed stays theirs.
    bool escribiendoKilos() const { return kilosDelOperador_ && kilosEnfocado_; }
    // KILOS as a confirmation takes it: with the scale off, the weighing typed, shown as the box
    // holds it.
    void entregarKilos(const LecturaKilos& kilos);
    // The kilos field's text as typed, read by leerKilos. With the scale off a weight is the
    // weighing; with it on, a typed text is none (a request still open takes its answer all the
    // same). A text that is no weight is kept, to be told with its reason when the box is
    // confirmed.
    void teclearKilos(const LecturaKilos& kilos);
    // Enter on the kilos field, with its text. Empty: nothing to weigh, the road goes back to the
    // product, unless the scale has not answered its request yet, which is told (`rechazo`). A
    // number: the weighing the box takes, though kilos typed below zero are refused. Anything
    // else is refused with the reason leerKilos gives; when it holds a letter it was a scan
    // nothing identifies, and the accepted piece ends, as after any refused scan.
    struct EntradaKilos {
        enum Tipo { Vacia, Pesada, Rechazo };
        Tipo tipo = Vacia;
        Resultado rechazo;
    };
    EntradaKilos enterEnKilos(const LecturaKilos& kilos);
    // A scan arrived, wherever it was typed: the weighing and any rewrite under way end, and the
    // piece is then the scan's once identified (identificarPieza), or none.
    void recibirEscaneo();
    // The piece already accepted scanned again (with no rewrite armed): told as such, and it
    // stays; nothing for any other code, which is identified as in the piece field.
    std::optional<Resultado> piezaYaAceptada(const std::optional<CodigoPieza>& codigo) const;
    // A scan where no piece can be taken now (the piece panel is off: secondary packing, edit
    // mode, a finished order): the earlier piece ends, and the refusal says why.
    Resultado rechazarEscaneo(const QString& codigo);
    // Why the weighing is closed to Enter on the box grid (no order loaded, the order finished
    // or of the other species, no piece accepted): the box grid's Enter cannot go on to the
    // kilos.
    Resultado pesadaCerrada();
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
    // The last step read the order's boxes whole again (a database that keeps no changes of
    // boxes), so every row shown is to be drawn again.
    bool cajasReleidas() const { return cajasReleidas_; }
    // The boxes that changed in the order held since the window last took them: each appended,
    // rewritten or gone (by this station or another), for their rows alone to be drawn again.
    QList<qint32> tomarCajasCambiadas() { return std::exchange(cajasCambiadas_, {}); }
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
    // another station kept the database busy past the wait, or the link was lost, nothing is
    // written and the failure comes back for the window's question (the step is then taken again
    // from the start).
    Resultado confirmar(const DatosCaja& datos);
    // "Borrar": its question, or the refusal that comes before it (no box chosen, the order not
    // open to changes or of the other species); then the deletion of the chosen box.
    Resultado preguntarBorrado();
    Resultado borrarCaja();
    // "Reimprimir/Modificar": the chosen box's weight written, as KILOS was read (0 kilos deletes
    // it); refused without a box chosen, then when KILOS holds no weight (leerKilos tells why).
    Resultado modificarUno(const LecturaKilos& kilos);
    // ---- Edit mode --------------------------------------------------------------------------
    // Edit mode corrects the boxes of the loaded order as they were read at its load (each shown
    // box, one with an article): its operator's corrections are held here as values until
    // "Confirmar Modificacion" writes them; "Cancelar" (and any reload) drops them.
    enum class CampoCorregible { Kilos, Piezas, Observaciones };
    // A box's cell corrected with the text its editor gave back, as its reader read it: kilos
    // (without the limits, which the editor's confirming keys check), a whole count of pieces, or
    // the remarks. A text that is no value of the cell is refused with its cause and the box
    // keeps what it held; the cell's own text changes nothing.
    Resultado corregirKilos(qint32 id, const LecturaKilos& kilos);
    Resultado corregirPiezas(qint32 id, const LecturaPiezas& piezas);
    Resultado corregirObservaciones(qint32 id, const QString& observaciones);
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
    // The box highlighted in the grid: the one written (or taken) last, or the one chosen.
    std::optional<qint32> cajaMarcada() const { return cajaMarcada_; }
    // The next box number of the loaded order.
    std::int16_t siguienteSecuencia() const;
    // The species of what the loaded order holds: its pieces', else its boxes' articles';
    // nothing while it holds neither.
    std::optional<Especie> especieDelContenido() const;

    // ---- The window's routines beside the operator's steps ----------------------------------
    // The next box number of an order.
    std::int16_t siguienteSecuencia(qint32 pedido) const;
    // A box of the loaded order written elsewhere, taken into its boxes by its identity while a
    // box was confirmed within the limits since they were read (the box grid's AsignarDatos):
    // it is then the box highlighted. False for a box that is not the order's, or not read.
    bool agregarCaja(qint32 id);
    // Whether any piece carries the mark of the order.
    bool pedidoConPiezasMarcadas(qint32 pedido) const;
    // The half of the weight-list animal of a lot, sheet and number (garron), on that side:
    // its code; nothing when the animal is not on the list.
    std::optional<CodigoPieza> codigoDeMedia(qint64 lote, double planilla, qint64 secuencia,
                                             const QString& lado) const;
    // The heads of a category (blank: all) that a lot brought in on a slaughter sheet, as its
    // entry detail lists them (lines of comma-separated fields, the category second and the
    // heads fourth); 0 when the lot has no entry on the sheet (or it cannot be read: told by
    // tomarFallas). A detail that is no such list says why, for the caller's language error.
    struct Cabezas {
        enum Detalle { Leido, Nulo, CampoFaltante };
        std::int16_t cantidad = 0;
        Detalle detalle = Leido;
    };
    Cabezas cabezasDeLote(qint64 lote, double planilla, const QString& categoria) const;
    // The header of the order made open ("Nuevo"); refused for an order that has one already.
    Resultado crearCabecera(qint32 numero);
    // The stock half of the accepted piece's slaughter key marked with its code: only for the
    // loaded order while it is open, and for a half of the order's species.
    Resultado marcarMediaDeLaPieza();
    // "Colector": the pending codes of the packing zone, in their order, each handed to `cargar`
    // (the piece field's "Cargar  >", which tells what came of it) and then treated
    // (marcarCodigoColector). Codes that cannot be read stay pending for the next run.
    void tratarColector(const std::function<void(const QString& codigo)>& cargar);
    // A collector's code treated: its row marked processed, unless no order could take it (none
    // loaded, or the loaded one finished) or it is a piece of the other species, which a
    // station of that species takes: then the row stays pending, and the refusal says why.
    Resultado marcarCodigoColector(const QVariant& id, const QString& codigo);
    // The general label's staging rows (`borradas`: the earlier run's rows went), only for the
    // loaded order.
    Resultado grabarEtiquetasOrden(const EtiquetasOrden& etiquetas, bool& borradas);
    // Edit mode's closing after "Confirmar Modificacion": the end-of-processing stamp of the lots
    // registered on the production date; only in edit mode, with an order loaded and a date.
    Resultado finalizarLotesDelDia();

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
    enum class Escritura { Alta, Reescritura, Borrado, Marca };
    // The value read, the failure kept for the window when the read failed.
    template <class T> T anotado(const Leido<T>& leido) const
    {
        if (leido.falla)
            fallas_.append(*leido.falla);
        return leido.valor;
    }
    // The value read; a failure, passed over as the step always has, kept for the log only.
    template <class T> T pasado(const Leido<T>& leido) const
    {
        if (leido.falla)
            pasadas_.append(*leido.falla);
        return leido.valor;
    }
    // The rules every write passes before anything is written: the order loaded (and the one
    // the screen shows) and, where the mode requires it, still open in the database.
    std::optional<Resultado>
    verificarPedido(Escritura escritura,
                    const std::optional<LecturaPedido>& enPantalla = std::nullopt);
    // The first of them, which reads nothing, and the second, which reads the order's header.
    std::optional<Resultado> verificarCarga(Escritura escritura,
                                            const std::optional<LecturaPedido>& enPantalla);
    std::optional<Resultado> verificarAbierto(Escritura escritura);
    // Its first rule against the order's header as read (inside a box's transaction, where it
    // changes nothing): a finished order takes no more pieces, nor in primary packing boxes.
    std::optional<Resultado> verificarNoFinalizado(Escritura escritura,
                                                   const std::optional<Cabecera>& cabecera) const;
    std::optional<Resultado> verificarPesada(lang::Currency& kilos) const;
    std::optional<Resultado> verificarProductoDeCaja(const QString& producto,
                                                     Producto* leido = nullptr,
                                                     const QString* tipoDesposte = nullptr,
                                                     const Producto* yaLeido = nullptr) const;
    // verificarPedido on what the station knows of the order, reading nothing (a write whose
    // batch reads the order's header checks it again there).
    std::optional<Resultado> verificarConocido(Escritura escritura);
    // The checks of a chosen box's write that read the database (the order still open where
    // the mode asks it, of this station's species, and with `producto` its product's check),
    // on what the write's batch read on a server.
    std::optional<Resultado> verificarEnLote(Escritura escritura, const LeidoEnLote& leido,
                                             const QString* producto) const;
    // The model after a chosen box's write on a server: the order's header its batch read (in
    // primary packing, where the checks read it), and the boxes changed it read, or, where it
    // read none, the boxes brought up to date.
    void tomarEscritoEnLote(const LeidoEnLote* leido, const Escrito& escrito,
                            QList<core::Falla>& pasadas);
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
    // The order's boxes read whole, with the change number and the data version they are as
    // of; the article descriptions known from them. The failure of a read, which leaves the
    // boxes held as they were.
    std::optional<core::Falla> leerCajasDelPedido();
    // Changes read since the boxes held: each box replaced, appended or taken out, and the
    // change number held moved on.
    void aplicarCambios(const CajasCambiadas& cambios);
    // ---- The steps of a box's confirmation ----
    // What the operator gave for the box: a product and a whole count of pieces above zero.
    static std::optional<Resultado> verificarDatosCaja(const DatosCaja& datos);
    // The chosen box rewritten with the new weighing and pieces.
    Resultado reescribirElegida(const DatosCaja& datos);
    // A new box of the accepted piece (primary packing) written into the loaded order.
    Resultado escribirCajaNueva(const DatosCaja& datos);
    // What a new box's checks read inside its transaction, and what they concluded: nothing of
    // the model changes there; the model takes it once the transaction is over.
    struct RevisionCaja;
    // `leido`: what the box's batch read on a server (nothing: read here).
    RevisionCaja revisarCajaNueva(const QString& producto, const LeidoEnLote* leido) const;
    // The model after a new box's write: the order's header, the articles' species, the boxes
    // the checks read, and the box written.
    void tomarRevision(const RevisionCaja& revision, const Escrito& escrito);
    // The weighing went into the box: the next one needs its own.
    void cerrarPesada();
    // The order's boxes brought to what the database holds, outside any write: only the boxes
    // changed since those held were read (other stations' included), and nothing at all while
    // the database was not written since. Where the database keeps no changes of boxes, the
    // order is read whole. A read that fails is passed over (the boxes stay as they were) and
    // kept in `pasadas`. `aunSinVersion`: the changes are asked for though the data version has
    // not moved.
    void ponerCajasAlDia(QList<core::Falla>& pasadas, bool aunSinVersion = false);

    // "Finalizar"'s refusal that needs no question: the loaded order holding the other species.
    std::optional<Resultado> verificarFinalizar(qint32 numero) const;
    // The label run for the loaded order, with a label of its species.
    std::optional<Resultado> verificarCorrida(const CorridaEtiquetas& corrida) const;
    // The run's refusal, if any, as `corridaEtiquetas` would give it.
    std::optional<Resultado> verificarCorridaEtiquetas(const CorridaEtiquetas& corrida) const;
    // The finishing date of an order's header as the database gives it now (Null: open or no
    // header).
    QVariant finalizacionDe(qint32 pedido) const;
    // The production date of the order's boxes as read: the last one's, shown or not.
    void fechaDeCajas();
    // The species of a piece's code as its row's article says, when it says one.
    Leido<std::optional<Especie>> especieDeCodigo(const CodigoPieza& codigo) const;
    void terminarPieza();
    // The weighing, its request and the reason it failed end.
    void terminarPesada();
    // The one write of a box, new or rewritten, after every rule is checked (confirmar).
    Resultado escribirCaja(const DatosCaja& datos);
    // The chosen box is chosen no more: the operator's entries come back, and the weight the
    // rewrite showed goes with it.
    void terminarReescritura();
    // KILOS written by the station (the operator's typing there ends), and emptied unless the
    // operator is typing there.
    void mostrarEnKilos(const QString& texto);
    void vaciarKilos();
    // The weighing a typed text gives: with the scale off a weight is it; a text that is no
    // weight is the reason the box has none.
    void tomarKilos(const LecturaKilos& kilos);
    // The weighing just read or typed shown in KILOS.
    void mostrarPesada(const QString& texto);
    // The box highlighted with its description as the product's label.
    void marcarCaja(const Caja& caja);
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

    std::unique_ptr<Repositorio> repo_;
    Lista lista_;
    // The order's production day (dia() gives the one shown), and the day shown when the edit
    // mode's rewrite was confirmed, whose lots are stamped next.
    std::optional<QDate> dia_;
    std::optional<std::optional<QDate>> diaReescrito_;
    QString descripcionEtiqueta_;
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
    QList<qint32> cajasCambiadas_;
    // The database's data version when `cajas_` were last known to be the order's boxes as it
    // holds them; nothing when they may not be.
    std::optional<quint64> versionCajas_;
    // The order's change number `cajas_` hold every change up to; nothing where the database
    // keeps no changes of boxes.
    std::optional<qint64> cambioCajas_;
    // The highest box identity held: a box above it is not among `cajas_`.
    qint32 idMayor_ = 0;
    // Boxes other stations wrote that were read since a box of this station last passed the
    // species check: the next box's check, under its lock, looks at them.
    QList<Caja> cajasPorVerificar_;
    // Article descriptions known (code → text), so that a box read is not looked up again.
    QHash<QString, QString> descripciones_;
    bool pesoValido_ = false;
    std::optional<qint32> cajaMarcada_;
    // The product field, the pieces field and the product's label: the operator's, or the chosen
    // box's while it is rewritten (the operator's kept meanwhile).
    struct Entradas {
        QString producto;
        LecturaPiezas piezas;
        QString rotulo;
    };
    Entradas entradas_;
    std::optional<Entradas> entradasAntes_;
    // KILOS as the station last wrote it (nothing before its first write), and the operator's
    // typing there.
    std::optional<QString> kilosEnPantalla_;
    quint64 escriturasKilos_ = 0;
    bool kilosDelOperador_ = false;
    bool kilosEnfocado_ = false;
    // An answer of the scale that waits for the operator's typing in KILOS.
    struct Lectura {
        lang::Currency kilos;
        QString texto;
    };
    std::optional<Lectura> lecturaEnEspera_;
    // The last request is the operator's (not only the automatic reading's).
    bool pedidoDelOperador_ = false;
    // The status line, and whether it tells the automatic reading's failure.
    QString estado_;
    // The line tells a box given up (pasoAbandonado).
    bool estadoDeAbandono_ = false;
    bool estadoDeLectura_ = false;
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
