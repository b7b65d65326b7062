// The look-up window's report list: rows of texts in columns, check boxes, small icons, per-cell
// colour (0x00BBGGRR) and bold, and sorting by a column. Rows live in one table model so that a
// list of a hundred thousand rows loads and searches quickly.
#pragma once

#include "lookup/indice_prefijos.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QStringList>
#include <QTreeView>
#include <vector>

namespace lookup
{

// One row: its cells (column 0 is the row's text), check mark, icon key and cell styles.
struct FilaConsulta {
    QStringList celdas;
    bool marcada = false;
    QString icono;               // key of the list's image list; empty: no icon
    std::vector<qint64> colores; // per cell; -1 or missing: the list's colour
    std::vector<bool> negritas;  // per cell; missing: not bold
};

class ModeloConsulta : public QAbstractTableModel
{
    Q_OBJECT

  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

    // Columns and rows as the list shows them; rows in list order.
    QStringList cabeceras;
    std::vector<FilaConsulta> filas;
    bool casillas = false;
    QHash<QString, QPixmap> imagenes; // keys in capitals (keys compare without regard to case)
    bool mostrarIconos = false;

    void reiniciar(const QStringList& nuevasCabeceras, std::vector<FilaConsulta> nuevasFilas);
    void agregar(FilaConsulta fila);
    void celdaCambiada(int fila, int columna);
    void filaCambiada(int fila);
    void ordenar(int columna, Qt::SortOrder orden);
    // A cell's text was changed in `filas`: the searches index the rows again.
    void textoCambiado(int fila, int columna);

    // The first row (list order) whose value in the column, trimmed, starts with the text
    // (trimmed, any case); -1 when none. The column's values are indexed at the first search
    // after the rows or their order change.
    int primeraQueEmpieza(int columna, const QString& texto) const;

  private:
    mutable QHash<int, IndicePrefijos> indices_; // by column
};

class ListaConsulta : public QTreeView
{
    Q_OBJECT

  public:
    explicit ListaConsulta(QWidget* padre = nullptr);

    // ---- Columns ----
    // Removes every column and row.
    void limpiar();
    // Removes the rows and keeps the columns.
    void limpiarFilas();
    // Replaces the columns (widths in twips) and the rows at once. A column is never made
    // narrower than its caption (anchoCabecera).
    void cargar(const QStringList& cabeceras, const QList<double>& anchos,
                std::vector<FilaConsulta> filas);
    int columnas() const { return int(modelo_.cabeceras.size()); }
    QString cabecera(int columna) const;    // 0-based
    double anchoColumna(int columna) const; // twips
    void setAnchoColumna(int columna, double twips);
    // The width in twips that shows a column's caption whole, with the header's margins and room
    // for the sort mark.
    double anchoCabecera(int columna) const;
    // Left edge of a column, in twips from the list's left edge.
    double izquierdaColumna(int columna) const;

    // ---- Rows ----
    int filas() const { return int(modelo_.filas.size()); }
    void agregarFila(FilaConsulta fila);
    QString texto(int fila, int columna) const;
    void setTexto(int fila, int columna, const QString& texto);
    bool marcada(int fila) const;
    void setMarcada(int fila, bool marcada);
    bool casillas() const { return modelo_.casillas; }
    void setCasillas(bool casillas);
    // The cell's colour value (0x00BBGGRR), -1 for the list's own; whether it is bold.
    qint64 colorCelda(int fila, int columna) const;
    bool negritaCelda(int fila, int columna) const;
    void setEstiloCelda(int fila, int columna, qint64 color, bool negrita);
    QString icono(int fila) const;

    // ---- Images ----
    bool existeImagen(const QString& clave) const;
    void agregarImagen(const QString& clave, const QPixmap& imagen);
    // The image list becomes the list's small-icon list (icons show from then on).
    void mostrarIconos();

    // ---- Selection and order ----
    // The selected row; -1 when none.
    int filaSeleccionada() const;
    // Selects the row and scrolls it into view.
    void seleccionar(int fila);
    // The list sorts itself by the sort column in the sort order (ascending at first).
    bool ordenada() const { return ordenada_; }
    void setOrdenada(bool ordenada);
    int columnaOrden() const { return columnaOrden_; }
    Qt::SortOrder ordenActual() const { return orden_; }
    void setOrden(int columna, Qt::SortOrder orden);

    // The first row (list order) whose value in the column, trimmed, starts with the text
    // (trimmed, any case); -1 when none. Column 0 or less: the row's text.
    int buscar(int columna, const QString& texto) const;

    ModeloConsulta& modelo() { return modelo_; }

  private:
    void aplicarOrden();

    ModeloConsulta modelo_;
    bool ordenada_ = false;
    int columnaOrden_ = 0;
    Qt::SortOrder orden_ = Qt::AscendingOrder;
};

} // namespace lookup
