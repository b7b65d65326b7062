// `frmEmpaque2024`: the packing station window, the program's start-up window. It holds every
// control of both halves (orders, lots and pieces; weighing, boxes and labels) and their
// handlers, and is the face of the station's model (`estacion::Modelo`): a handler forwards the
// operator's step to the model and renders what came of it. What decides a write lives in the
// model, never in a control. Its .cpp files split it by concern.
#pragma once

#include "packing/station/escucha_escaneos.h"
#include "packing/station/modelo/modelo.h"
#include "packing/station/modelo/scale_weight.h"
#include "platform/ui/dialogs.h"
#include "session/forms/vista_previa_teclas.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform
{
class FlexGrid;
}

namespace platform::serial
{
class MSComm;
class ScaleReader;
} // namespace platform::serial

namespace report
{
class ReportEngine;
}

namespace session
{
class SkinFramework;
}

// The window takes the scans the program's one listener hears (estacion::EscuchaEscaneos),
// wherever they were typed.
class frmEmpaque2024 : public QMainWindow, private estacion::ReceptorEscaneos
{
    Q_OBJECT
  public:
    explicit frmEmpaque2024(QWidget* parent = nullptr);
    ~frmEmpaque2024() override;

    // The station's state and rules.
    estacion::Modelo& modelo() { return modelo_; }
    const estacion::Modelo& modelo() const { return modelo_; }

    // ---- The shared state, as the model holds it ----
    bool Edita() const { return modelo_.edita(); }
    bool EmpaqueSecundario() const { return modelo_.secundario(); }
    bool EsOvino() const { return modelo_.especie() == estacion::Especie::Ovina; }
    // A box of the grid is chosen, so confirming a weighing rewrites it instead of adding one.
    bool ModoModificacion() const { return modelo_.reescrituraArmada(); }
    double PesoMinimo() const { return modelo_.pesoMinimo(); }
    double PesoMaximo() const { return modelo_.pesoMaximo(); }
    // The slaughter sheet of the accepted piece (0 without one).
    double PlanillaActual() const;
    QString UltimoCodigoEtiqueta() const { return modelo_.ultimoCodigoEtiqueta(); }

    // The box-grid row highlighted last; -1 when none is, as after every set-up of the grid.
    std::int16_t prevRow() const { return filaMarcada_; }
    // A weighing was confirmed within the limits since the boxes were read: gate of the box-grid
    // fill.
    bool PesoValido() const { return modelo_.pesoValido(); }
    // The last field validation failed, so the focus stays.
    bool ErrorValidacion() const { return errorValidacion_; }

    // ---- The window's own state ----
    // The input field (or the grid's cell editor) that got the focus last; its tag tells the
    // field look-up what to offer. Null until a field has had the focus.
    QPointer<QWidget> ControlActual;

    // Element numbers of `txtFields`, each with its data field.
    enum CampoIndice : int {
        kPieza = 0,         // "PIEZA"
        kSecuencia = 1,     // "secuencia", hidden
        kKilos = 2,         // "kilos", the box weight
        kCategoria = 3,     // "Categoria", the product code
        kFecha = 4,         // "FECHA", the production date
        kKilosAnimal = 5,   // "KilosAnimal", kilograms of the identified piece
        kIdPreparacion = 6, // "IdPreparacion", the production order
        kIdTropa = 7,       // "IdTropa", the lot of the pieces
        kPiezas = 8,        // "Piezas", pieces in the box
        kCantidadCampos = 9,
    };

    // ---- Controls (objectName = the control's name; arrays as name_index) ----
    // Input fields; each carries its data field and look-up tag in the dynamic properties
    // "DataField" and "Tag".
    QList<QLineEdit*> txtFields;
    QList<QWidget*> controlesCampos() const; // txtFields as the field-binding helpers take them
    // The input field bound to a data field (found without regard to case); element
    // `porDefecto` when no field carries it.
    QLineEdit* campoDe(const QString& dato, int porDefecto) const;

    // Title and order row
    QLabel* lblTitulo = nullptr;
    QLabel* LblFinalizada = nullptr;
    QPushButton* CmdNueva = nullptr;
    QPushButton* CmdIniciar = nullptr;
    QPushButton* CmdFinalizar = nullptr;
    QPushButton* CmdInicializa = nullptr;

    // Piece identification and detail panel
    QGroupBox* FrmFaena = nullptr;
    QPushButton* CmdCargar = nullptr;
    QPushButton* CmdOtro = nullptr;
    QPushButton* CmdColector = nullptr;
    QLabel* lbltropa = nullptr;
    QLabel* lblplanilla = nullptr;
    QLabel* lblLado = nullptr;
    QLabel* lblSecuencia = nullptr;
    QLabel* lblKg = nullptr;
    QLabel* lblCategoriaTropa = nullptr;
    QLabel* LblEspecie = nullptr;
    QLabel* lblDetalle = nullptr;
    QLabel* LblFhFaena = nullptr;
    QLabel* lblIdSTock = nullptr;
    QList<QLabel*> lblKGTot; // (0) "Kilos pieza", (1) "Diferencia"
    QLabel* LblCantidad = nullptr;

    // Lots panel: the order's pieces and the cut list
    QGroupBox* FrmTropas = nullptr;
    QTreeWidget* ListVTropas = nullptr;
    QComboBox* cmbCortes = nullptr;
    QPushButton* CmdBorrar = nullptr;
    QLineEdit* TxtTotal = nullptr;

    // Product list
    QLabel* lblArticulos = nullptr;
    QListWidget* LstProductos = nullptr;
    QLabel* lblDesc = nullptr;

    // Scale panel
    QGroupBox* FrmBalanza = nullptr;
    QLabel* Label6 = nullptr; // "Producto"
    QLabel* Label2 = nullptr; // "KILOS"
    QLabel* lblCategoria = nullptr;
    QCheckBox* CHKCONGELADO = nullptr;
    QCheckBox* CHKALVACIO = nullptr;
    QPushButton* CMdPesar = nullptr;
    QPushButton* CmdAgregar = nullptr;
    QLabel* lblMinimo = nullptr;
    QLabel* lblMaximo = nullptr;

    // Scale options
    QCheckBox* ChkBalanza = nullptr;
    QCheckBox* Chkautomatica = nullptr;
    QLineEdit* TxtSegundos = nullptr;
    QPushButton* CmdConfig = nullptr;
    QLabel* ImgOn = nullptr;
    QLabel* iMGoFF = nullptr;

    // Box grid and its buttons
    platform::FlexGrid* MSFlexGrid5 = nullptr;
    QLineEdit* txtEdit = nullptr;
    QPushButton* CmdBorrarCuarteo = nullptr;
    QPushButton* cmdReimprimirUno = nullptr;
    QPushButton* cmdConfirmar = nullptr;

    // Buttons along the bottom
    QPushButton* CmdConsulta = nullptr;
    QPushButton* cmdImprimirRomaneoInterno = nullptr;
    QPushButton* CmdPrimario = nullptr;
    QCheckBox* ChkImprimir = nullptr;
    QCheckBox* chkPantalla = nullptr;
    QLabel* Label17 = nullptr; // "Copias"
    QLineEdit* TxtCopias = nullptr;
    QPushButton* CmdCancelar = nullptr;

    QStatusBar* sbStatusBar = nullptr;

    // Controls without a face
    QTimer* Timer1 = nullptr;
    platform::serial::MSComm* MSComm1 = nullptr; // created when the scale is first used
    QObject* CrystalReport1 = nullptr;
    // The report engine behind `CrystalReport1`: made on first use, it keeps the settings of
    // every request for the following ones while the window lives; on the embedded engine it
    // reads through the main connection.
    report::ReportEngine& motorInforme();
    session::SkinFramework* SkinFramework1 = nullptr;

    // ---- Layout by mode (window state only; the load decides the mode) ----
    // Primary packing and edit mode: the lots panel moved left and widened; captions of the
    // primary mode; the piece panel enabled.
    void DisposicionPrimaria();
    // Secondary packing: the lots panel narrow at the right; captions of the secondary mode;
    // the piece panel disabled.
    void DisposicionSecundaria();

    // ---- Start-up, modes and shutdown ----
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void Inicializa();
    void InicializaDetalle();
    void DetalleOnOff(bool activo);
    void DetalleOnOffEempaqueSec();
    void pintarColor(const QColor& color);
    void DetalleTropa();
    QVariant habilitaCat(const QVariant& valor);
    void ProcedimientoVacio();

    // ---- Production order life ----
    int UltimoIngresoAbierto();
    void Nuevo();
    std::int16_t BuscarCodigoEnCombo(QComboBox* combo, const QString& codigo);
    void SeleccionaEspecie();
    void MensajeFinalizado();

    // ---- Cut and product lists ----
    void CargarProductos();
    QVariant cargarArticulos();
    // The code of a product-list entry: the text before the first " - " within its first 50
    // characters; empty when there is none.
    static QString codigoEntradaProducto(const QString& entrada);
    // The loaded order's stored cut code (`CONTROLADOPOR`) shown: its entry of the cut list
    // chosen and `UltimoCodigoEtiqueta` in the product field. Nothing for a blank code.
    void AplicarCorteGuardado();

    // ---- The order's box grid ----
    void inicializaGrid();
    void cargaTropa();
    void AsignarDatos(std::int32_t identificacion = 0);
    std::int16_t UltimaSecuencia();
    QString LadoSecuencia(const QVariant& secuencia);

    // ---- The order's piece list, marking, slaughter list closing ----
    void InicializaListV();
    void CargarTropasPreparadas();
    QString obtieneClaveRomaneo(double idtropa, double idplanilla, double secuencia,
                                const QString& lado);
    // Marks the accepted piece again for the order with the weight of "Kg Actual", in its own
    // table, only when it is free or already this order's. False when there is no piece, the
    // statement fails or the piece is taken (then told to the operator and forgotten).
    bool MarcaTropaStock();
    void FinalizaRomaneo();
    // Whether any piece carries the order's mark, a stock half or a quartering cut alike.
    bool PedidoConPiezasMarcadas(const QString& pedido);
    // Marks the stock half that matches the shown piece by its slaughter key. No control calls
    // it; it writes the piece code (not the order number) into `NROREMITO`.
    bool MarcaCuarteoDesposte();
    // Heads of one category (blank: all) that a lot brought in on a slaughter sheet.
    std::int16_t cantidadCabezas(const QString& codigoTropa, double idPlanilla,
                                 const QString& categoria);

    // ---- Field validation and look-up ----
    // Background of the focused input field (0x00BBGGRR); 0 gives cyan. Set by the start-up
    // from the configuration key "CFondo".
    quint32 gCFondo = 0;
    void CampoValida(QWidget* campo);
    void Diferencia();
    void Consultar();
    // The look-up service's list of a statement's rows (the model's look-ups): the chosen row's
    // column `devuelto`, "" when the operator chose none.
    static QString consultarLista(const QString& sentencia, const QString& devuelto);

    // ---- Weighing, boxes and labels ----
    void AbrirComm();
    void EstadoBalanza();
    // The scale was lost (its device went away or it stopped answering): the indicator turns
    // OFF, the kilos box is emptied and the operator is told (kBalanzaPerdida), unless the
    // failed request that showed the loss already told.
    void BalanzaPerdida();
    static inline const QString kBalanzaPerdida =
        packing::textoSinPeso(platform::serial::WeighingFailure::ScaleLost);
    // The scale options applied to the window and stored in the configuration (group "DATOS").
    void GrabaBalanza();
    // The scale options as the start-up reads them from the configuration
    // ("UsaBalanzaMenudencias", "UsaBalanzaMenudenciasAutomatica",
    // "UsaBalanzaMenudenciasSegundo"): ticks the boxes, opens the port when the scale is in
    // use, sets and runs the timer.
    void AplicarOpcionesBalanza(bool usaBalanza, bool automatica, const QString& segundos);
    void MarcarFilaGrilla(std::int16_t fila);
    void DesmarcarFilaGrilla(std::int16_t fila);
    void ModificarUno();
    void Totalizar();
    void ModificaFinalizacion();
    void TextPropiedades(QWidget* control, std::int32_t columna);
    void MsflexGridEdt(platform::FlexGrid* grilla, QLineEdit* editor, std::int16_t KeyAscii);
    void EditKeyCode(platform::FlexGrid* grilla, QLineEdit* editor, std::int16_t KeyCode,
                     int Shift);
    void MsflexKey(platform::FlexGrid* grilla, std::int16_t KeyCode);
    void Imprimir(std::int32_t idCaja);
    void Reporte(const QString& reporte, const QStringList& camposOrden,
                 const QString& formulaSeleccion, const QString& conexion,
                 const std::array<std::optional<QString>, 5>& formulas = {},
                 const QString& subreporte1 = {}, const QString& subreporte2 = {},
                 const QString& subreporte3 = {});
    void PrnOtrasFormulas(const QStringList& formulas, std::int16_t inicio);

  public slots:
    // Buttons
    void CmdNueva_Click();
    void CmdIniciar_Click();
    void CmdFinalizar_Click();
    void CmdInicializa_Click();
    void CmdConsulta_Click();
    void CmdCancelar_Click();
    void cmdImprimirRomaneoInterno_Click();
    void CmdPrimario_Click();
    void CmdCargar_Click();
    void CmdOtro_Click();
    void CmdBorrar_Click();
    void CmdBorrarCuarteo_Click();
    void cmdReimprimirUno_Click();
    void cmdConfirmar_Click();
    void CmdColector_Click();
    void CMdPesar_Click();
    void CmdAgregar_Click();
    void CmdConfig_Click();
    void Chkautomatica_Click();

    // Other controls' events
    void CmdCargar_GotFocus();
    void CmdAgregar_KeyPress(int& KeyAscii);
    void cmbCortes_Change();
    void cmbCortes_Click();
    void cmbCortes_LostFocus();
    void LstProductos_Click();
    void ListVTropas_ItemClick(QTreeWidgetItem* Item);
    void TxtSegundos_LostFocus();
    void Timer1_Timer();
    void MSComm1_OnComm();

    // The input fields' events, by element number
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_Validate(int Index, bool& Cancel);

    // The box grid's and its cell editor's events
    void MSFlexGrid5_Click();
    void MSFlexGrid5_DblClick();
    void MSFlexGrid5_GotFocus();
    void MSFlexGrid5_LeaveCell();
    void MSFlexGrid5_KeyDown(int KeyCode, int Shift);
    void MSFlexGrid5_KeyPress(int& KeyAscii);
    void txtEdit_GotFocus();
    void txtEdit_KeyDown(int KeyCode, int Shift);
    void txtEdit_KeyPress(int& KeyAscii);

  protected:
    // Key preview: the window sees every key of its controls first (Form_KeyDown), then the
    // control's own key handlers run. It watches the controls made with the window; a control
    // made later installs the window as its event filter to be seen too.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The controls, built panel by panel (station_layout.cpp), then their data fields.
    void construirControles();
    void construirPanelOrden(QWidget* c);
    void construirPanelPieza(QWidget* c);
    void construirOpcionesBalanza(QWidget* c);
    void construirListaProductos(QWidget* c);
    void construirPanelTropas(QWidget* c);
    void construirPanelBalanza(QWidget* c);
    void construirGrillaCajas(QWidget* c);
    void construirBotonesInferiores(QWidget* c);
    void definirCampos();
    void construirBarraEstado();
    void construirControlesSinCara();
    void conectarEventos();
    void establecerOrdenTabulacion();
    bool despacharTecla(QWidget* control, QKeyEvent* evento);
    void despacharFoco(QWidget* control, bool entra);

    // ---- The model rendered ----
    // The model's view drawn: KILOS (only where the station wrote it), the weighing's fields,
    // the product's label, the date, the lot and the sheet, the banner, the status line, the
    // highlighted row and what the rules enable. Cheap: each control is set only when it differs.
    void dibujar();
    estacion::Vista dibujada_;
    // dibujar is setting the fields: their changes are the model's own, not the operator's.
    bool dibujando_ = false;
    // What the operator's last key left in KILOS: another text put there is not theirs.
    QString kilosTecleados_;
    // Tells the model whether KILOS has the window's focus, before a step that may write it.
    void focoEnKilos();
    // The grid row painted as highlighted and its box; -1 and none after the grid's set-up.
    std::int16_t filaMarcada_ = -1;
    std::optional<qint32> cajaPintada_;
    // The grid row of each box shown (rows are only appended or emptied until the grid is set
    // up again), so that a changed box's row is found without a walk over the rows.
    QHash<qint32, int> filaDeCaja_;
    // The outcome of the last field validation (CampoValida).
    bool errorValidacion_ = false;
    // Shows a step's outcome through the dialog service: its texts, its question, or the failure
    // of the database that ended it (the failures the model met before it first), and returns
    // the answer of its question (0 when none was asked). The failures it went on without go to
    // the log.
    int mostrar(const estacion::Resultado& r);
    // Takes a step of the model. When the database stopped it with a question (a lost link, a
    // busy database), the question is asked at once and the step taken again once the operator
    // chose to go on (and `repetible` allows it); otherwise it ends there, told, with nothing
    // more to show. The step's outcome, to show.
    estacion::Resultado pasoDelModelo(const std::function<estacion::Resultado()>& paso,
                                      const std::function<bool()>& repetible = {});
    // Tells a failure of the database; at the lost link's question Si opens the link again,
    // asked again while it cannot be. The answer: vbYes once the link is back, vbRetry when the
    // operator waits again for a busy database.
    int contarFalla(const core::Falla& falla, int estilo = -1, const QString& titulo = QString());
    // Tells the failures the model met in steps that gave no outcome of their own, each kind of
    // question once; whether there was any to tell.
    bool contarFallas();
    // The accepted piece in the detail labels (emptied without one) and the order's lot.
    void mostrarPieza();
    // The order's pieces in the piece list, and their count.
    void mostrarPiezas();
    // The loaded order's state: the finished marker, the order's buttons and the weighing.
    void mostrarEstadoPedido();
    void mostrarCortes();
    void mostrarProductos();
    // The loaded order's boxes in the grid, set up anew.
    void mostrarCajas();
    // The grid set up anew with the boxes the model holds, in their order by box number.
    void llenarGrilla();
    // The grid filled anew from the model, as another station's changes leave it (a box gone, a
    // box numbered before boxes shown), its current cell kept on the box it was on.
    void reconstruirCajas();
    // The loaded order on screen as the box grid's load leaves it: the cut and product lists,
    // the boxes, and the weighing readied.
    void mostrarPedidoCargado();
    // After a piece is accepted the road goes on to the product, or to the pieces and the kilos
    // when the product is already chosen.
    void enfocarTrasPieza();
    // The order in the order field loaded into the model, unless it is the loaded one; true
    // when it was loaded now.
    bool asegurarPedido();
    // The kilos field given to the model: with the scale off its text is the weighing.
    void entregarKilos();

    // The order field's text, found by its data field.
    QString textoPedido() const;
    // Enter on the box grid, or a second click on the box chosen: on to the kilos, or why the
    // weighing is closed.
    void seguirAPesada();
    // An empty piece field (Enter on it, "Cargar  >") is told as the model refuses it; true then.
    bool piezaSinInformar();
    // The piece code through the model: accepted, the road goes on to the box; refused, why.
    void identificarPieza(const QString& codigo, std::optional<estacion::Resultado>& rechazo);
    // Kilos typed into a field, read and checked against the limits: the reader's refusal, or
    // the limits'.
    estacion::Resultado verificarKilos(const QString& texto) const;
    // The product check of the product field; accepted, its description shown.
    void validarProducto(const QString& codigo, std::optional<estacion::Resultado>& rechazo);
    // The field index found last for each data-field name asked of campoDe.
    mutable QHash<QString, int> indicesCampos_;

    // The label of one box of that product, of the species (the sheep label file is the
    // product's).
    void imprimirEtiqueta(std::int32_t idCaja, const QString& producto, bool ovino);
    // Writes the twelve cells of grid row `fila` from a box; a fill of many rows passes the
    // texts it made so far, for repeated values to share them.
    void escribirFilaCaja(int fila, const estacion::Caja& caja,
                          estacion::TextosEnGrilla* textos = nullptr);
    // "Reimprimir/Modificar"'s write of the chosen box from the kilos typed: whether its label
    // is printed again (not after a refusal, which is told).
    bool modificarElegida();
    // Every grid row that holds a box drawn again as the model read it back after a write; the
    // row of a box that is gone is emptied, and a box without a row appended. The current cell
    // stays.
    void redibujarCajas();
    // Only the rows of the boxes that changed since the grid was last drawn (appended, rewritten
    // or gone, by this station or another), where the model holds the order's boxes and not an
    // edit over them nor the order read whole; otherwise redibujarCajas. The window is drawn
    // after them, unless `sinDibujar` (its caller draws it next).
    void dibujarCajasCambiadas(bool sinDibujar = false);
    // Appends a box to the grid, or writes its row again where it has one (the box grid's
    // AsignarDatos, with the box already read); the caller draws the window after it, which
    // highlights the box.
    void agregarCaja(const estacion::Caja& caja);
    // Writes a box into the empty last row and adds the next empty one, the new row scrolled
    // into view; the row written.
    int anexarFilaCaja(const estacion::Caja& caja);
    // A grid row's box gone: its cells emptied, the row left in place.
    void vaciarFilaCaja(int fila);
    // Readies the next weighing: the next box number, KILOS focused.
    void prepararPesada(std::optional<std::int16_t> siguiente = std::nullopt);
    // Confirmations in progress (a busy guard's count): while one runs, the button, Enter in
    // the kilos field and the box grid's actions are ignored.
    int confirmacionEnCurso_ = 0;

    // ---- Scans ----
    // A key press that reached one of the window's controls (the listener let it through: a
    // person's key), heard for the scans typed at a person's speed: true when it was the Enter of
    // such a scan, which has then been taken and goes no further.
    bool oirTecla(QWidget* control, QKeyEvent* evento);
    // The one place a scan goes, wherever it was typed: the weighing and any rewrite end, and the
    // code is the piece field's, identified as its Enter identifies it (the accepted piece
    // scanned again is told and stays). The listener hands it over once nothing waits for the
    // operator's answer.
    void tomarEscaneo(const QString& codigo) override;
    bool ocupado() const override { return confirmacionEnCurso_ > 0 || pasosConVentana_ > 0; }
    // Steps that open a window that waits for the operator (the look-up, the species menu, the
    // serial settings) and go on once it closes: a scan typed into that window waits for the
    // whole step to be over, not only for its window.
    int pasosConVentana_ = 0;
    QWidget* ventanaEscaneos() override { return this; }
    void teclaRetenida(QWidget* control) override;
    // The window's text fields as they stood before the first key of what was typed: what the
    // scan's keys typed into them goes.
    void deshacerTeclas();
    QStringList textosDeCampos();
    // What was typed at a person's speed into the window since the last key that types nothing or
    // the last click, and the window's text fields before each of those keys.
    QString tecleado_;
    QList<QLineEdit*> camposDeTexto_;
    QList<QStringList> huellas_;
    // A key sent on to another control by the window itself: already heard.
    bool reenviando_ = false;

    // The cell editor's text handed to the model as the correction of the box in the current
    // cell, whose cells then show the box as the model holds it; true when the editor is closed
    // (or was not open). A text the model refuses is told, and the editor stays open with it.
    bool entregarEdicion();
    // The editor's text handed to the model, the editor closed and its row drawn again when the
    // model takes it; the refusal, not yet told, when it does not.
    std::optional<estacion::Resultado> tomarEdicion();
    // The same when the editor is left without a confirming key: a refused text is told and
    // dropped, the cell keeping what the model holds.
    void devolverTextoEditor();

    // The scale on `MSComm1` and `Timer1`: request, frame assembly, the reading interval.
    platform::serial::ScaleReader& lectorBalanza();
    platform::serial::ScaleReader* lectorBalanza_ = nullptr;
    // A request to the scale (the operator's, or the timer's): the kilos box waits for its
    // answer. The operator's failed requests are told in a box; the timer's on the status line.
    void pedirPeso(bool delOperador);
    void pesoLeido(const platform::serial::ScaleReading& lectura);
    void pesadaFallida(platform::serial::WeighingFailure motivo);
    // The operator's last failed request that was told in a box, and why: when it is the one
    // that showed the scale lost, the loss itself says no more.
    quint64 pedidoAvisado_ = 0;
    platform::serial::WeighingFailure motivoAvisado_ = platform::serial::WeighingFailure::NoAnswer;
    std::shared_ptr<report::ReportEngine> motorInforme_;

    // Key preview: Qt hands an unaccepted key to the parents too, and the window must hand each
    // press to its handlers once.
    session::TeclasDeVentana teclas_;
    // How the focus came to the control that got it last.
    Qt::FocusReason razonFoco_ = Qt::OtherFocusReason;
    bool descargada_ = false;
    // A run over the data collector's codes is going on.
    bool colectorEnCurso_ = false;

    estacion::Modelo modelo_;
};
