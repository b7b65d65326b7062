// `frmEmpaque2024`: the packing station window, the program's start-up window. One class holds
// every control of both halves (orders, lots and pieces; weighing, boxes and labels), the
// shared state (`EstadoEmpaque`) and the handlers; its .cpp files split it by concern.
#pragma once

#include "packing/station/station_state.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QSet>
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

namespace ado
{
class Recordset;
}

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

class frmEmpaque2024 : public QMainWindow, public EstadoEmpaque
{
    Q_OBJECT
  public:
    explicit frmEmpaque2024(QWidget* parent = nullptr);
    ~frmEmpaque2024() override;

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
    // The order's stored cut code (`CONTROLADOPOR`) applied to the screen: the cut list's
    // entry, `UltimoCodigoEtiqueta`, the product field and the species. Nothing for a blank code.
    void AplicarCorteGuardado(const QString& controladoPor);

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
    // Marks the identified piece as taken by the order, in its own table, only when it is free
    // or already this order's. False when no piece is identified, the statement fails or the
    // piece is taken (then told to the operator and forgotten).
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
    // The kind of the identified piece, which names the table that holds its mark.
    enum ClasePieza : int { kPiezaNinguna = 0, kPiezaMedia = 1, kPiezaCuarteo = 2 };
    int ClasePiezaActual = kPiezaNinguna;
    // Background of the focused input field (0x00BBGGRR); 0 gives cyan. Set by the start-up
    // from the configuration key "CFondo".
    quint32 gCFondo = 0;
    void CampoValida(QWidget* campo);
    // The products a sheep box may hold: "COC", "COT", "COD" and "6C".
    static bool productoOvino(const QString& codigo);
    void Diferencia();
    void Consultar();

    // ---- Weighing, boxes and labels ----
    void AbrirComm();
    void EstadoBalanza();
    // The scale was lost (its device went away or it stopped answering): the indicator turns
    // OFF, the kilos box is emptied and the operator is told (kBalanzaPerdida).
    void BalanzaPerdida();
    static inline const QString kBalanzaPerdida =
        QStringLiteral("Se perdió la balanza: se desconectó o no responde. Vuelva a pesar "
                       "cuando esté conectada.");
    void GrabaBalanza();
    // The scale options as the start-up reads them from the configuration
    // ("UsaBalanzaMenudencias", "UsaBalanzaMenudenciasAutomatica",
    // "UsaBalanzaMenudenciasSegundo"): ticks the boxes, opens the port when the scale is in
    // use, sets and runs the timer.
    void AplicarOpcionesBalanza(bool usaBalanza, bool automatica, const QString& segundos);
    // Stores one scale option in the configuration (group "DATOS"); installed by the start-up.
    // Unset, GrabaBalanza applies the options to the window and stores nothing.
    std::function<void(const QString& clave, const QString& valor)> GrabarOpcionBalanza;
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
    void construirControles();
    void conectarEventos();
    void establecerOrdenTabulacion();
    bool despacharTecla(QWidget* control, QKeyEvent* evento);
    void despacharFoco(QWidget* control, bool entra);

    // The order field's text, found by its data field.
    QString textoPedido() const;
    // The identification of the piece code in field 0; a refusal leaves its message.
    void identificarPieza(QString& mensaje);
    // The product check of the product field for the species; a refusal leaves its message.
    void validarProducto(const QString& codigo, QString& mensaje);
    // Reads the article's species and text into the detail labels.
    void detalleArticulo();
    // Marks and lists the identified piece; false when it was not listed.
    bool agregarPieza();
    // A piece refused or not identified leaves nothing of itself: its detail is emptied, the lot
    // field gets back `lote`, and no new box is confirmed until a valid piece is loaded.
    void olvidarPieza(const QString& lote);
    // The code of the piece identified last ("D6", "C3"); empty when there is none.
    QString piezaActual_;
    bool piezaRechazada_ = false;
    // The order whose pieces and boxes the screen shows; empty before the first load.
    QString pedidoCargado_;
    // The field index found last for each data-field name asked of campoDe.
    mutable QHash<QString, int> indicesCampos_;

    // The rewrite of one box chosen in the grid: what the click replaced in the weighing
    // fields, given back when the rewrite ends (after one rewrite, "Cancelar", or a click on a
    // row without a box).
    struct CamposPesada {
        QString producto, lote, fecha, piezas, planilla, rotuloProducto;
    };
    std::optional<CamposPesada> antesDeReescribir_;
    void empezarReescritura(int fila);
    void terminarReescritura(bool devolverCampos);
    // Weighing switched off for a finished order (outside edit mode), on for an open one.
    void habilitarPesada(bool pedidoAbierto);
    // The order's header finishing date; Null while it is open or has no header.
    QVariant finalizacionDelPedido() const;
    // The boxes whose weight or pieces the edit-mode rewrite changed, with their product
    // codes: their labels are printed again.
    QList<QPair<std::int32_t, QString>> cajasReescritas_;
    // The label of one box of that product, of the species (the sheep label file is the
    // product's).
    void imprimirEtiqueta(std::int32_t idCaja, const QString& producto, bool ovino);
    // Writes the twelve cells of grid row `fila` from the box row the recordset stands on.
    // `descripciones`: the article descriptions already read, by trimmed code; one not there
    // is read and kept in it.
    void escribirFilaCaja(int fila, ado::Recordset& caja, QHash<QString, QString>& descripciones);
    // AsignarDatos with what the caller already knows: `escrita`, the number of the box just
    // written under the lock, whose successor is then shown without asking the server again,
    // the descriptions of the articles read, and `leida`, the box's row already read (standing
    // on it), which is then not read again.
    void asignarDatos(std::int32_t identificacion, std::optional<std::int32_t> escrita,
                      QHash<QString, QString>& descripciones, ado::Recordset* leida = nullptr);

    // The confirmation of a weighing, by its stages: the checks (false: refused or left), the
    // box row written in its transaction (false: nothing written), the grid row and the label.
    struct Pesada;
    bool leerPesada(Pesada& p);
    bool grabarPesada(Pesada& p);
    void mostrarPesada(Pesada& p);
    // Confirmations in progress (a busy guard's count): while one runs, the button, Enter in
    // the kilos field and the box grid's actions are ignored.
    int confirmacionEnCurso_ = 0;

    // Corrections of boxes in the grid: the deletion of a box after the operator's Yes (false:
    // not deleted, told when the server refused), the cell editor's text given back to the
    // current cell, and the edit-mode rewrite of the loaded order in its transaction (false:
    // nothing written, `error` says why).
    bool borrarCaja(std::int32_t idCaja);
    void devolverTextoEditor();
    bool reescribirPedido(QString& error);
    // The identities of the boxes put into the grid since it was last set up; each row keeps
    // its box's identity as its RowData, out of the cell editor's reach.
    QSet<std::int32_t> cajasCargadas_;

    // The scale on `MSComm1` and `Timer1`: request, frame assembly, the reading interval.
    platform::serial::ScaleReader& lectorBalanza();
    platform::serial::ScaleReader* lectorBalanza_ = nullptr;
    // The automatic-reading seconds as the start showed them.
    QString segundosAlIniciar_;
    std::shared_ptr<report::ReportEngine> motorInforme_;

    // The last key press seen by the key preview and its first receiver: Qt hands an
    // unaccepted key to the parents too, and the window must see each press once.
    const QEvent* ultimaTecla_ = nullptr;
    QPointer<QWidget> receptorTecla_;
    bool descargada_ = false;
    // A run over the data collector's codes is going on.
    bool colectorEnCurso_ = false;
};
