// The report preview window.
#include "platform/report/preview.h"

#include "platform/ui/dialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace report
{

// Shows a rendered report one page at a time and lets the user save it as a PDF. Buttons and keys
// all end in mostrarPagina, which clamps the index, has dibujarPagina paint that page into a fresh
// image, and then updates the label and the buttons. A resize of the scroll area reaches
// dibujarPagina through the event filter, so the same page is redrawn at the new width. Saving
// goes through the report's own PDF writing and does not depend on the page on screen. The widgets
// must exist before the filter is installed and the first page is shown, since both use them.
ReportPreview::ReportPreview(RenderedReport doc, QWidget* parent)
    : QWidget(parent, Qt::Window), doc_(std::move(doc))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vista previa - %1").arg(doc_.title));

    prev_ = new QPushButton(QStringLiteral("< &Anterior"), this);
    prev_->setObjectName(QStringLiteral("cmdAnterior"));
    next_ = new QPushButton(QStringLiteral("&Siguiente >"), this);
    next_->setObjectName(QStringLiteral("cmdSiguiente"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPagina"));
    auto* save = new QPushButton(QStringLiteral("&Guardar PDF..."), this);
    save->setObjectName(QStringLiteral("cmdGuardarPdf"));
    auto* close = new QPushButton(QStringLiteral("&Cerrar"), this);
    close->setObjectName(QStringLiteral("cmdCerrar"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(prev_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next_);
    bar->addStretch();
    bar->addWidget(save);
    bar->addWidget(close);

    // Made without a parent because setWidget below gives it to the scroll area, which then owns
    // it.
    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("picPagina"));
    pageView_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(pageView_);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(prev_, &QPushButton::clicked, this, [this] { mostrarPagina(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { mostrarPagina(page_ + 1); });
    connect(save, &QPushButton::clicked, this, [this] { guardarPdf(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Unlike the buttons, these keys stay active on the first and last page; the clamp in
    // mostrarPagina turns such a step into a redraw of the same page.
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { mostrarPagina(page_ + 1); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { mostrarPagina(page_ - 1); });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { QWidget::close(); });

    scroll_->installEventFilter(this);
    // Wide enough for the page at its printed size where the screen allows it.
    constexpr double dotsPerMm = 96 / 25.4;
    // A page 210 mm wide gives 794 dots, and 854 is under the floor of 900; one of 297 mm gives
    // 1123, so the window asks for 1183.
    const int anchoPagina = qRound(doc_.pageSize.width() * dotsPerMm);
    int ancho = std::max(900, anchoPagina + 60);
    if (const QScreen* pantalla = screen())
        ancho = std::min(ancho, pantalla->availableGeometry().width());
    resize(ancho, 760);
    mostrarPagina(0);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll area already has its new size when this event arrives, so dibujarPagina measures
    // the right width. The event is still passed on.
    if (watched == scroll_ && event->type() == QEvent::Resize && doc_.pageCount() > 0)
        dibujarPagina();
    return QWidget::eventFilter(watched, event);
}

void ReportPreview::mostrarPagina(int page)
{
    // Leaving here also keeps std::clamp below from getting an upper bound of -1, under its lower
    // one.
    if (doc_.pageCount() == 0) {
        pageLabel_->setText(QStringLiteral("Sin páginas"));
        prev_->setEnabled(false);
        next_->setEnabled(false);
        return;
    }
    page_ = std::clamp(page, 0, doc_.pageCount() - 1);
    dibujarPagina();
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(page_ + 1).arg(doc_.pageCount()));
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < doc_.pageCount() - 1);
}

void ReportPreview::dibujarPagina()
{
    // At screen size (96 dpi), narrowed to the room beside a vertical scroll bar.
    double dotsPerMm = 96 / 25.4;
    // The scroll bar's width is set aside even while it is hidden, so its coming and going does
    // not change the size of the page.
    const int sitio = scroll_->width() - 2 * scroll_->frameWidth() -
                      scroll_->verticalScrollBar()->sizeHint().width();
    if (doc_.pageSize.width() > 0 && sitio > 0)
        dotsPerMm = std::min(dotsPerMm, sitio / doc_.pageSize.width());
    QImage image(
        QSize(int(doc_.pageSize.width() * dotsPerMm), int(doc_.pageSize.height() * dotsPerMm)),
        QImage::Format_RGB32);
    // paintPage sizes its fonts by the resolution of the device, so the image must carry the
    // narrowed scale or the text would not shrink along with the page.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    doc_.paintPage(painter, page_, dotsPerMm);
    painter.end();
    pageView_->setPixmap(QPixmap::fromImage(image));
}

bool ReportPreview::guardarPdf()
{
    ui::FileRequest request;
    request.title = QStringLiteral("Guardar como PDF");
    request.filter = QStringLiteral("Documento PDF (*.pdf)|*.pdf");
    request.fileName = doc_.title + QStringLiteral(".pdf");
    request.save = true;
    const auto path = ui::dialogs().chooseFile(request);
    if (!path)
        return false;
    QString file = *path;
    // "informe" becomes "informe.pdf", while "informe.PDF" stays as it is.
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    QString error;
    if (!doc_.writePdf(file, 1, &error)) {
        ui::MsgBox(error, ui::vbCritical, QStringLiteral("Aviso al operador"));
        return false;
    }
    return true;
}

} // namespace report
