// The report engine of the station: holds the settings of the report requests (file,
// selection formula, formulas and sort fields by index, connection, sub-reports, destination,
// copies, display settings), keeps each until it is set again, and on request reads the
// report's layout and data and sends the pages to the preview window, the printer, or PDF
// files in a folder.
#pragma once

#include "platform/report/data_source.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"
#include "platform/report/solicitud_reporte.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

namespace report
{

class ReportPreview;

// What went wrong in a run; number 0 means the report was sent.
struct ReportError {
    enum Code {
        Ninguno = 0,
        SinInforme = 1,      // no layout under the report's name
        InformeInvalido = 2, // the layout file cannot be read
        Seleccion = 3,       // selection formula or sort field
        Formula = 4,         // a formula the layout does not know, or badly written
        Datos = 5,           // connection or query
        Armado = 6,          // a field, formula or barcode of the layout cannot be resolved
        Impresora = 7,       // no such printer
        Salida = 8,          // the output cannot be written
    };
    int number = Ninguno;
    QString description; // Spanish, what the operator reads
    QString original;    // what a driver said, for the error log only
    explicit operator bool() const { return number != Ninguno; }
};

struct ConexionInforme {
    QString conexion; // the whole connection text; secret, never shown
    PartesConexion partes;
};

// Everything a request can set, as the engine holds it between requests.
struct AjustesInforme {
    QString archivo;
    QString formulaSeleccion;
    QMap<int, QString> formulas;
    QMap<int, QString> camposOrden;
    ConexionInforme conexion;
    QMap<QString, ConexionInforme> subreportes; // by name, upper case
    int destino = DestinoVentana;
    int copias = 1;
    AjustesVisualizacion visualizacion;
};

class ReportEngine
{
  public:
    ReportEngine();
    ~ReportEngine();

    // Sets what the request carries and leaves every other setting as it was.
    void aplicar(const SolicitudReporte& solicitud);
    const AjustesInforme& ajustes() const { return ajustes_; }
    // One formula by index ("" clears it), as a further list of formulas sets them.
    void setFormula(int index, const QString& formula) { ajustes_.formulas[index] = formula; }

    // Runs the report with the settings in force.
    ReportError ejecutar();

    // Where records are read: this source when set (the embedded engine's main connection),
    // else the ODBC data source that the connection settings name.
    void setDataSource(std::shared_ptr<ReportDataSource> source);
    // The printer for destination 1; empty means the system's default printer.
    void setPrinterName(const QString& name);
    // When not empty, destination 1 writes PDF files into this folder instead of printing.
    // Defaults to the folder named by STATION_REPORT_PDF_DIR.
    void setPdfFolder(const QString& folder);
    QString pdfFolder() const { return pdfFolder_; }

    // The files written by the last run into the PDF folder.
    const QStringList& archivosGenerados() const { return written_; }
    // The preview window opened by the last run to the window (null once closed).
    ReportPreview* ventana() const;
    // The pages of the last run that was sent.
    const RenderedReport* ultimoInforme() const { return last_.get(); }

  private:
    ReportError render(std::unique_ptr<RenderedReport>* out);
    ReportError formulaValues(const Layout& layout, QMap<QString, QString>* out) const;
    ReportError selectStatement(const Layout& layout, QString* sql, QVariantList* params) const;
    ReportError dataSource(std::shared_ptr<ReportDataSource>* out);
    QString reportName() const; // the report file's name without its folder
    ReportError sendToPrinter(const RenderedReport& doc);
    ReportError writeToFolder(const RenderedReport& doc);

    AjustesInforme ajustes_;
    std::shared_ptr<ReportDataSource> source_;
    // The ODBC source of the connection settings, kept open while they stay the same.
    std::shared_ptr<ReportDataSource> odbc_;
    PartesConexion odbcPartes_;
    QString printer_;
    QString pdfFolder_;
    QStringList written_;
    // The name of the last file written in the folder without its number, and the number the
    // next one of the same name tries first.
    QString lastName_;
    int nextNumber_ = 1;
    QPointer<ReportPreview> preview_;
    std::unique_ptr<RenderedReport> last_;
};

} // namespace report
