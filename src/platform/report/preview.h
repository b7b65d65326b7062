// The report preview window ("Por Pantalla"): shows the pages of a report, pages through
// them, and saves them as a PDF file. Non-modal; it deletes itself when closed. A page is drawn
// to the window's width (at most at its printed size), so its whole width always shows.
#pragma once

#include "platform/report/render.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace report
{

class ReportPreview : public QWidget
{
    Q_OBJECT
  public:
    explicit ReportPreview(RenderedReport doc, QWidget* parent = nullptr);

    int paginaActual() const { return page_; }
    int paginas() const { return doc_.pageCount(); }
    void mostrarPagina(int page);
    // Asks for a file name and writes every page there; false when cancelled or failed.
    bool guardarPdf();
    const RenderedReport& informe() const { return doc_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Draws the current page to the width the window gives it.
    void dibujarPagina();

    RenderedReport doc_;
    int page_ = 0;
    QLabel* pageView_;
    QLabel* pageLabel_;
    QPushButton* prev_;
    QPushButton* next_;
    QScrollArea* scroll_;
};

} // namespace report
