// `FrmArtAlta`: the article window, which registers or corrects one article at a time keyed by its
// barcode. One class holds the controls, the public variables a host reads and the window's
// state; its .cpp files split it by concern (controls, lifecycle and keys, reset, prices).
#pragma once

#include "platform/lang/lang.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace media
{
class ProductInfoClient;
struct PriceItem;
} // namespace media

namespace ado
{
class Recordset;
}

namespace session
{
class VistaPreviaTeclas;
}

// The window's private state, shared by every part of the window (and read by tests). Where the
// window's documents name one thing twice, the names kept are these: `HayError` (also called
// ErrorValidacion), `PrecioAnterior` and `CostoAnterior` (UltimoPrecio, UltimoCosto),
// `DigitosCodigoBalanza` (DigitosCodigoEAN), `IndiceCampoActual` (IndiceActual).
struct EstadoArticulo {
    std::unique_ptr<ado::Recordset> RsArticulo; // created on first use
    bool ArticuloExistente = false;
    QVariant ArticuloNuevo; // a Boolean held in a variant: empty until first set
    bool HayError = false;
    bool Grabando = false;
    int IndiceCampoActual = 0;
    QString ClasePrecio;
    lang::Currency TasaIvaActual;
    lang::Currency PrecioAnterior;
    lang::Currency CostoAnterior;
    bool ModoRetail = false;
    bool PrecioClase2ConIva = false;
    bool PreciosConIva = false;
    QString CarpetaImagenes;
    int DigitosCodigoBalanza = 0;
    QStringList Sentencias;
    QString ListaGrabacion;
    // The barcode of the article the last save wrote (empty when it wrote none); the save
    // routine sets it, and F2 hands it to the host in CodArtNuevo.
    QString CodigoBarraGrabado;
    std::unique_ptr<ado::Recordset> RsCodigos; // the unit, brand or rubro row a code check found
};

class FrmArtAlta : public QDialog, public EstadoArticulo
{
    Q_OBJECT
  public:
    // Element numbers of `txtFields`, each with its data field.
    enum CampoIndice : int {
        kIdArticulo = 0,
        kDescripcion = 1,
        kPrecio = 2,
        kIdUnidad = 3,
        kIdRubro = 4,
        kIdTipo = 5,
        kIdFamilia = 6,
        kCosto = 7,
        kCodigo = 8,
        kTasaIva = 9,
        kUtilidad = 10,
        kCodigoArtProveedor = 11,
        kCuentaProveedor = 12,
        kRutaImagen = 13,
    };

    explicit FrmArtAlta(QWidget* parent = nullptr);
    ~FrmArtAlta() override;

    // ---- Public variables: the host's interface ----
    bool pAceptar = false;
    QString CodArtNuevo;
    QString pIdLista;
    bool DesdeConsulta = false;
    QString pDescription, pDescriptionBrand, pDescriptionUnitOfMeasurement, pImageLinkToDownload,
        pImageName;
    QString URL_SERVICE, API_KEY;
    QString Description, ImageLinkToDownload, ImageName, DescriptionBrand,
        DescriptionUnitOfMeasurement, ErrMessage;
    // Declared for hosts; nothing in the window reads or writes them.
    bool AutoSearch = false;
    QString EANToSearh;
    bool pOnlySearch = false;
    bool pAccept = false;
    QString pEAN;

    // ---- Controls ----
    QWidget* fraDatos = nullptr; // holds the article's data-entry controls
    QList<QLineEdit*> txtFields; // 0..13, bound by their "DataField"
    QList<QCheckBox*> ChkFields; // 0 Exento, 1 Pesable
    QList<QLineEdit*> TxtDesc;   // 0..3: descriptions of rubro, brand, unit, family
    QList<QLabel*> lblDesc;      // 0..4: description labels (4: the supplier's name)
    QList<QLabel*> lbRubro;      // the captions of the fields; 4 is "Utilidad"
    QLabel* PicLogo = nullptr;   // the article's picture, scaled
    QLabel* imglogo = nullptr;   // hidden: the picture as loaded, its path in the tool tip
    QTreeWidget* ListView1 = nullptr;
    QLabel* Label1 = nullptr; // red banner of a new article
    QLabel* LblLista = nullptr;
    QLabel* lblPreciosIva = nullptr;
    QLabel* LblProceso = nullptr;
    QLabel* lblMensaje = nullptr;
    QLabel* Label9 = nullptr; // barcode caption; its Tag (property "Tag") the last look-up's
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* CmdAlta = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdMaestro = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* CmdPegar = nullptr;
    QPushButton* CmdBuscar1 = nullptr;
    QPushButton* CmdGoogle = nullptr;
    QPushButton* CmdQuitar1 = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* ChkLimpiar = nullptr;
    QCheckBox* ChkBaseMaestra = nullptr;
    QCheckBox* ChkBuscarImagen = nullptr;
    QCheckBox* ChkControlPrecios = nullptr;
    QCheckBox* ChkOrdenDP = nullptr;

    // ---- Lifecycle ----
    // Loads the window (Form_Load) unless it is loaded; showing it and PonerCodigo load it too.
    void Cargar();
    bool cargada() const { return cargada_; }
    // Stores the user's options and marks the window unloaded (Form_Unload), when loaded.
    void Descargar();
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);

    // ---- Commands ----
    void CmdAlta_Click();
    void cmdCancelar_Click();
    void CmdMaestro_Click();
    void cmdConsultar_Click();

    // ---- Public members ----
    void Inicializa();
    void PonerCodigo();
    void CampoValida(QLineEdit* control);
    // The code of a catalogue entry by its description, created when missing (el_codigo.h).
    QString ElCodigo(const QString& tabla, QString& descripcion);
    // The save of the article on screen. It sets HayError when the save fails, CodArtNuevo to the
    // saved article's code and CodigoBarraGrabado to its barcode.
    void AltaArticulos();
    // Writes the article on screen back (an UPDATE when ArticuloExistente, an INSERT when
    // ArticuloNuevo) with its codes, price row, equivalences and picture; HayError tells a failure.
    void ActualizarDatos();

    // Moves the focus to the supplier account box; failures are ignored.
    void EnfocaProveedor();
    // Each description label shows the description of the code in its box (the box's Tag names
    // the table; the supplier's name comes from MA_CUENTAS); "..." for an empty box.
    void VerRelacion();
    // Loads the article of RsArticulo's current row into the window.
    void AsignarDatos();
    // Shows the picture file scaled in PicLogo, its path in imglogo's tool tip.
    void AsignarFoto(const QString& Imagen);
    // The older master-base look-up of a barcode that is not an article: the description found,
    // "" when none.
    QString ObtenerDescMaestra(const QString& codigo, bool& error, QString& mensaje);
    // The product-information look-up: with `llenarlist` false it resets the window and fills
    // it from the service; with true it only refreshes the picture step and the reference list.
    // Returns pDescription.
    QString ObtenerDescMaestra2025(const QString& codigo, bool pError, const QString& mensaje,
                                   bool llenarlist);
    // The reference-price list from the last answer's offers, with the shops' icons.
    void LlenarPreciosReferencia();
    // Marks a row of the reference list: its text in the colour (0x00BBGGRR), bold or not.
    void PaintListviewItem(QTreeWidgetItem* item, quint32 Color, bool bold);
    // Opens the selected offer's address (web addresses only).
    void ListView1_DblClick();
    // The picture and web buttons: choose a picture file, paste the clipboard's picture, remove
    // the picture, search the web for the description, look the barcode up.
    void CmdBuscar1_Click();
    void CmdPegar_Click();
    void CmdQuitar1_Click();
    void CmdGoogle_Click();
    void Command1_Click();
    // The site of the web search (scheme and host), an installation setting.
    static QString sitioBusquedaWeb();
    // The product-information client the look-ups use (created on first use).
    media::ProductInfoClient& clienteProductos();
    // The shops' icons of the reference list, by key "D" and the shop's name.
    QMap<QString, QIcon> ImageList1;
    // Downloads the picture of the barcode on screen from the picture server and shows it in
    // PicLogo (media::DescargarImagen); a download that is no picture raises its error
    // (core::ErrorInfo) to the caller.
    void DescargarImagen();
    // Takes a barcode text and does nothing.
    void PerformSearch(const QString& codigoBarras);

    // ---- Seams until the save and the outside look-up lists are in the window ----
    using Accion = std::function<void(FrmArtAlta&)>;
    // What AltaArticulos runs instead of the window's own save (GrabarArticulo); none set: that.
    void setGrabacion(Accion accion) { grabacion_ = std::move(accion); }
    // The operator's choice in the article list (its IdArticulo, "" when cancelled), and in the
    // list of a code table. None set: the look-up service's lists.
    using ElegirArticulo = std::function<QString()>;
    using ElegirCodigo = std::function<QString(const QString& tabla)>;
    void setElegirArticulo(ElegirArticulo f) { elegirArticulo_ = std::move(f); }
    void setElegirCodigo(ElegirCodigo f) { elegirCodigo_ = std::move(f); }

    // ---- Text boxes ----
    void txtFields_GotFocus(int Index);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    // The focus leaves the box for `destino` (null: outside the window).
    void txtFields_Validate(int Index, QWidget* destino);
    void txtFields_LostFocus(int Index);

    // ---- Option boxes ----
    void ChkBaseMaestra_Click();
    void ChkBuscarImagen_Click();
    void ChkControlPrecios_Click();
    void ChkOrdenDP_Click();
    void ChkLimpiar_Click();

    // The box bound to a data field (without regard to case); null when none is.
    QLineEdit* campo(const QString& dataField) const;

    // The settings-file section of the "Mantener valores al grabar" option.
    static QString seccionLimpiar();

    // Recomputes the sale price from cost, margin and VAT, or, for a typed price ("Precio"), the
    // margin. `margen`: the margin changed.
    void CalcularPrecio(const QString& campo, bool margen);

  protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

  private:
    void crearControles();
    void conectar();
    void Consultar();
    // The steps of one field's validation; a step answering false ends the field's branch.
    using PasosCampo = std::vector<std::function<bool()>>;
    // The steps of the fields other than the prices (barcode, codes, supplier and its article
    // code); `fallo` records a failed check's message.
    void validarDatos(const QString& df, QLineEdit* control, QString& valor,
                      const std::function<void(const QString&)>& fallo, PasosCampo& pasos);
    void cargarArticuloEncontrado();
    void fotoDeCarpeta(const QString& codigo);
    ado::Recordset& rsArticulo();
    QWidget* porCampo(const QList<QLineEdit*>& lista, const QString& df) const;
    QLabel* etiquetaPorCampo(const QString& df) const;
    void guardarOpcion(QCheckBox* opcion);
    void escribirLimpiar();
    int valorCheck(const QCheckBox* c) const;
    lang::Currency importeDe(const QString& dataField) const;

    void AddGetPriceListItem(const media::PriceItem& item);

    bool cargada_ = false;
    std::unique_ptr<media::ProductInfoClient> cliente_;
    Accion grabacion_;
    ElegirArticulo elegirArticulo_;
    ElegirCodigo elegirCodigo_;
    session::VistaPreviaTeclas* vistaPrevia_ = nullptr;
};
