// The look-up list window Lib_FrmCons3: its controls, public variables, the load of its statement
// (columns, rows, stock colours, saved widths, layout), the search as you type, the keys, the
// buttons and the answer. The look-up object creates one for every look-up or option menu, sets
// the public variables, loads it, shows it modally and reads the answer once it hides.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QScrollBar;
class QWidget;

namespace platform
{
class FlexGrid;
}

namespace lookup
{

// A collection that may be absent: a null handle is "no collection", which the callers tell
// apart from an empty one.
using Coleccion = std::shared_ptr<QStringList>;
inline Coleccion nuevaColeccion()
{
    return std::make_shared<QStringList>();
}

class ListaConsulta;
class Lib_FrmCons3;

// The installation setting that names, apart by commas, the names under which the suite's
// article-maintenance program runs (empty by default: the station is not that program).
inline const QString kProgramasMantenimientoArticulos =
    QStringLiteral("ProgramasMantenimientoArticulos");
// Whether the running program is the suite's article-maintenance program.
bool enProgramaArticulos();

// The similar-articles look-up of a clicked row in an article look-up (its result is not used):
// TieneSimilares of the similar-articles grid unless another is installed (nullptr: back to it).
using TieneSimilaresFn = std::function<bool(Lib_FrmCons3&)>;
void setTieneSimilares(TieneSimilaresFn fn);

// The launcher options of the programs that "N&uevo" and "Co&nfigurar" start (settings of the
// installation): "SHELL:" followed by a file name of the program folder.
struct ProgramasConsulta {
    QString tablas = QStringLiteral("SHELL:ABMTablas");
    QString clientesProveedores = QStringLiteral("SHELL:ABMClientes");
    QString tecnicos = QStringLiteral("SHELL:ABMTecnicos");
    QString vendedores = QStringLiteral("SHELL:ABMVendedores");
    QString articulos = QStringLiteral("SHELL:ABMArticulos");
    QString mascaras = QStringLiteral("SHELL:ConfigConsultas");
};
ProgramasConsulta& programasConsulta();

// The screen's width in twips (0 without a screen).
int anchoPantallaTwips();

class Lib_FrmCons3 : public QDialog
{
    Q_OBJECT

  public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- Public variables, set before the window loads ----
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString Sql;
    QString CampoDevuelto;
    Coleccion CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    QString ValorDevuelto; // the answer; empty in a new window
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    Coleccion Valores;
    Coleccion Cantidades;
    bool UsaCantidades = false;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;

    // ---- Controls ----
    QLabel* Label1 = nullptr;
    QPushButton* CmdNuevo = nullptr;
    QPushButton* CmdTodos = nullptr;
    QPushButton* CmdConfigurar = nullptr;
    QWidget* picFields = nullptr;
    QList<QComboBox*> CmbSearch;
    ListaConsulta* ListView1 = nullptr;
    platform::FlexGrid* MSFlexGrid1 = nullptr; // similar articles, hidden at load
    QList<QLabel*> lblFieldName;
    QScrollBar* HScroll1 = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;
    QMenu* MNU_Emergente = nullptr;
    QAction* MNU_Llena = nullptr;
    QAction* MNU_Separador = nullptr;
    QAction* MNU_Cancelar = nullptr;

    // ---- State read by the search and the buttons ----
    QString Tabla;      // the table or view in view: the word after the first FROM
    QString SqlInicial; // the statement of the first load
    QString SqlBase;    // the statement the F5 condition extends
    QString SqlOrden;   // the ORDER BY / GROUP BY tail that F5 puts back after its condition
    int IndiceBusqueda = 0;
    bool EsConsultaArticulos = false;
    bool ConImagen = false;
    QString TamanoImagen;
    QString LlenarConPosibles;

    // The load: opens Sql (through the second database when UsarUDBC is on), builds one column
    // and one search box per field, reads every row, applies the saved widths and lays the window
    // out. Runs again for every new search; a blank Sql loads nothing more.
    void Form_Load();
    bool cargada() const { return cargada_; }
    // Loads when not loaded yet, then shows the window modally until it hides.
    void mostrarModal();
    // The unload: the widths saved when GrabarCfg is on, the list's rows removed.
    void Form_Unload();

    // 1-based position of the first column whose header, trimmed, equals the name trimmed
    // (any case); 0 when none.
    int IndiceColumna(const QString& nombre) const;
    // The selected row, 0-based; -1 when none.
    int SelectedItem() const;
    // The first row (1-based, list order) whose value in the column starts with the text (any
    // case, both trimmed); 0 when none. Column 0 or less: the row's text; n: column n + 1.
    int Busqueda(int columna, const QString& texto) const;
    // Re-queries the rows ordered by the column, for this load only.
    void OrdenarPorFecha(const QString& columna);
    // The widths of the width file for Tabla, and their writing (only with GrabarCfg on).
    void LeeAnchosColumnas();
    void GrabaAnchosColumnas();

    // ---- Handlers ----
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void cmdTodos_Click();
    void CmdNuevo_Click();
    void CmdConfigurar_Click();
    void CmbSearch_Change(int indice);
    // F5 re-queries; Down, Up, Page Down and Page Up move the focus to the list. True when used.
    bool CmbSearch_KeyDown(int indice, int keyCode);
    // Enter accepts; Space with check boxes is left to the list; the quantity keys; printable
    // keys type into the search box. True when the key was used.
    bool ListView1_KeyDown(int keyCode, Qt::KeyboardModifiers shift, const QString& texto = {});
    void ListView1_ColumnClick(int columna);
    void ListView1_ItemClick(int fila);
    void HScroll1_Change();
    // F12 in an article look-up: reports the selected article as missing from stock. True when
    // the key was used.
    bool Form_KeyDown(int keyCode);
    void MNU_Llena_Click() { LlenarConPosibles = QStringLiteral("-1"); }
    // The layout for the window's size; runs on every resize (callers that size a hidden window
    // call it at once, as the resize would).
    void Form_Resize();
    // Whether the window is to be maximised (the resize handler's first step).
    bool abreMaximizada();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box: the window goes without an answer.
    void reject() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void crearControles();
    QComboBox* cajaBusqueda(int indice);
    // The statement's columns and rows (Encolumnar and Leer).
    void cargarFilas();
    void CalcularAncho();
    void buscarCon(int indice);
    void busquedaServidor(int indice);
    bool teclaCantidad(int keyCode, Qt::KeyboardModifiers shift);
    QString celda(int fila, int columna) const;
    void lanzar(const QString& opcion, const QString& parametro);

    bool cargada_ = false;
    bool cargando_ = false;
};

} // namespace lookup
