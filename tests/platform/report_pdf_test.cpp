// The engine's own PDF writer against Qt's: the same pages give the same picture and the same
// text, label after label (the fonts kept between files), copies and several pages included; a
// file that cannot be written names its cause and leaves nothing behind.
#include "report_fixture.h"

#include "platform/report/driver.h"
#include "platform/report/render.h"
#include "support/support.h"
#include "support/workers.h"

#include <QDir>
#include <QImage>
#include <cstdio>

using namespace report;
using namespace reporttest;

namespace
{

// How much two pictures of a page differ: the share of their pixels whose grey differs by more
// than a third of the scale (edges drawn a dot apart differ by less over a page).
double differingShare(const QString& a, const QString& b)
{
    const QImage x = QImage(a).convertToFormat(QImage::Format_Grayscale8);
    const QImage y = QImage(b).convertToFormat(QImage::Format_Grayscale8);
    if (x.isNull() || x.size() != y.size())
        return 1;
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int col = 0; col < x.width(); ++col)
            differing += std::abs(int(p[col]) - int(q[col])) > 85;
    }
    return double(differing) / (double(x.width()) * x.height());
}

// A document's pages written by both writers, and the pictures of each page, by writer.
struct Written {
    QString own, qt;
    QStringList ownPages, qtPages;
};

Written writeBoth(const RenderedReport& doc, const QString& name, int copies = 1, int dpi = 100)
{
    Written w;
    const QString folder = testsupport::inProgramFolder(name);
    QDir().mkpath(folder);
    w.own = QDir(folder).filePath("propio.pdf");
    w.qt = QDir(folder).filePath("qt.pdf");
    QString error;
    EXPECT_TRUE(doc.writePdf(w.own, copies, &error)) << error.toStdString();
    EXPECT_TRUE(doc.writeQtPdf(w.qt, copies, &error)) << error.toStdString();
    w.ownPages = pdfToPng(w.own, folder + "/propio", dpi);
    w.qtPages = pdfToPng(w.qt, folder + "/qt", dpi);
    return w;
}

// Both writers gave the same pictures, page by page, and the same text; `ownWriter`: the file
// came from the engine's own writer, not from Qt's (which names itself as the producer).
void expectSameAsQt(const Written& w, bool ownWriter = true)
{
    ASSERT_FALSE(w.qtPages.isEmpty());
    ASSERT_EQ(w.ownPages.size(), w.qtPages.size());
    for (int p = 0; p < w.ownPages.size(); ++p)
        EXPECT_LT(differingShare(w.ownPages[p], w.qtPages[p]), 0.002) << "page " << p + 1;
    EXPECT_EQ(pdfText(w.own).simplified(), pdfText(w.qt).simplified());
    EXPECT_EQ(testsupport::runProgram("pdfinfo", {w.own}).contains("Producer:        Qt"),
              !ownWriter);
}

class PdfWriterTest : public ReportFixture
{
  protected:
    Written writeLast(const QString& name, int copies = 1)
    {
        const RenderedReport* doc = engine.ultimoInforme();
        if (!doc) {
            ADD_FAILURE() << "nothing printed";
            return {};
        }
        return writeBoth(*doc, name, copies);
    }
    int printBox(int id)
    {
        QString last;
        EtiquetaCaja caja;
        EXPECT_TRUE(Imprimir(engine, id, caja, last));
        return id;
    }
};

TEST_F(PdfWriterTest, LabelsLookAndReadAsQtWritesThemOneAfterAnother)
{
    // Three labels in a row: the second and third reuse the fonts the first embedded, the third
    // with glyphs the others lacked (lower case, other digits).
    const struct {
        const char* article;
        double kg;
        bool frozen;
        qsizetype symbols; // a carton GTIN and the weight need two symbols at that module
    } boxes[] = {{"1001", 25.4, true, 2}, {"1002", 18.37, false, 2}, {"6C", 9.06, false, 1}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.article);
        const int id = printBox(addBox(b.article, b.kg, 15, 321, 7, 3, b.frozen));
        const Written w = writeLast(QStringLiteral("etiqueta%1").arg(id));
        ASSERT_EQ(w.ownPages.size(), 1);
        expectSameAsQt(w);
        QStringList own = decodeBarcodes(w.ownPages[0]), qt = decodeBarcodes(w.qtPages[0]);
        own.sort();
        qt.sort();
        EXPECT_EQ(own, qt);
        EXPECT_EQ(own.size(), b.symbols);
    }
}

TEST_F(PdfWriterTest, EveryPageAndCopyIsWritten)
{
    // The order sheet runs over pages; two copies of it give each page twice, in order.
    for (int i = 0; i < 40; ++i)
        addSheetLine("PC1|JUAN_X", false, 15, 321, 7, i % 2 ? "1001" : "1002",
                     {20.5 + i, 21.25, 19.0});
    ArgumentosReporte a;
    a.nombre = carpetaPrograma() + archivoPlanilla(false);
    a.camposOrden = QStringList{QString()};
    a.formulaSeleccion = seleccionPlanilla(false, "15", "PC1|JUAN");
    a.formulas.fill(QString());
    SolicitudReporte base;
    base.destino = DestinoImpresora;
    ASSERT_TRUE(Reporte(engine, a, base));
    const Written w = writeLast("planilla", 2);
    ASSERT_GT(w.qtPages.size(), 2);
    expectSameAsQt(w);
}

// What a layout can put on a page beyond the labels' own: other families and styles, words
// wrapped, a line shrunk to its box, a text cut at its box, colours, fills and frames, a
// ligature and accented capitals. A family without the bold asked for is thickened by Qt as it
// draws: such a page goes through Qt's writer.
TEST(PdfWriter, PagesOfEveryKindOfItemLookAndReadAsQtWritesThem)
{
    RenderedReport doc;
    doc.title = QStringLiteral("Prueba ñandú");
    doc.pageSize = QSizeF(120, 90);
    QList<PageItem> page;
    const auto text = [&](QRectF r, const QString& t, const QString& family, double size, bool bold,
                          bool italic, Qt::Alignment align) {
        PageItem i;
        i.kind = PageItem::Text;
        i.rect = r;
        i.text = t;
        i.font.family = family;
        i.font.size = size;
        i.font.bold = bold;
        i.font.italic = italic;
        i.align = align;
        page.append(i);
        return &page.last();
    };
    text({5, 5, 110, 8}, "Liberation Serif cursiva: fino y fiel", "Liberation Serif", 12, false,
         true, Qt::AlignLeft | Qt::AlignVCenter);
    text({5, 14, 110, 8}, "MONO 0123456789 ÁÉÍÓÚÑ", "DejaVu Sans Mono", 11, true, false,
         Qt::AlignRight | Qt::AlignVCenter);
    PageItem* wrapped = text({5, 23, 50, 20}, "Media res con hueso envasada al vacío, congelada",
                             "DejaVu Sans", 9, false, false, Qt::AlignLeft | Qt::AlignTop);
    wrapped->wrap = true;
    wrapped->border = true;
    PageItem* filled = text({60, 23, 55, 9}, "BLANCO SOBRE AZUL", "DejaVu Sans", 10, true, false,
                            Qt::AlignHCenter | Qt::AlignVCenter);
    filled->color = Qt::white;
    filled->fill = QColor(20, 40, 160);
    // Too long for its box: drawn smaller; and one that wraps past its box's foot: cut there.
    text({60, 34, 30, 6}, "UNA LINEA DEMASIADO LARGA PARA SU CAJA", "DejaVu Sans", 10, false, false,
         Qt::AlignLeft | Qt::AlignVCenter);
    PageItem* cut = text({60, 42, 50, 6}, "primera línea\nsegunda línea\ntercera línea",
                         "Liberation Sans", 9, false, false, Qt::AlignLeft | Qt::AlignTop);
    cut->wrap = true;
    PageItem line;
    line.kind = PageItem::Line;
    line.line = QLineF(5, 60, 115, 62);
    line.penWidth = 0.8;
    line.color = QColor(200, 0, 0);
    page.append(line);
    PageItem box;
    box.kind = PageItem::Box;
    box.rect = QRectF(5, 65, 40, 20);
    box.fill = QColor(230, 230, 230);
    box.penWidth = 0.5;
    page.append(box);
    doc.pages = {page, page};

    const Written w = writeBoth(doc, "items", 1, 150);
    ASSERT_EQ(w.ownPages.size(), 2);
    expectSameAsQt(w);
    const QString read = pdfText(w.own);
    expectTexts(read, {"fino y fiel", "ÁÉÍÓÚÑ", "vacío", "primera línea"});
    EXPECT_FALSE(read.contains("tercera")) << "cut at its box's foot, as Qt cuts it";
    EXPECT_TRUE(testsupport::runProgram("pdfinfo", {w.own}).contains("Prueba ñandú"));

    text({50, 65, 65, 20}, "NEGRITA", "DejaVu Math TeX Gyre", 40, true, false,
         Qt::AlignLeft | Qt::AlignVCenter);
    doc.pages = {page};
    expectSameAsQt(writeBoth(doc, "imitada", 1, 150), /*ownWriter*/ false);
}

TEST(PdfWriter, AFileThatCannotBeWrittenIsAnError)
{
    RenderedReport doc;
    doc.pageSize = QSizeF(100, 50);
    doc.pages.append(QList<PageItem>{});
    QString error;
    const QString path = testsupport::inProgramFolder("no/such/folder/x.pdf");
    EXPECT_FALSE(doc.writePdf(path, 1, &error));
    EXPECT_EQ(error,
              "No se puede escribir el archivo " + path + ": el archivo o su carpeta no existe.");
}

// A label of one line in `family`: one the engine's own writer embeds, or one it leaves to
// Qt's writer.
RenderedReport etiqueta(const QString& family)
{
    RenderedReport doc;
    doc.title = QStringLiteral("Caja");
    doc.pageSize = QSizeF(100, 50);
    PageItem i;
    i.kind = PageItem::Text;
    i.rect = QRectF(5, 5, 90, 20);
    i.text = QStringLiteral("BIFE ANGOSTO 25,40 kg");
    i.font.family = family;
    i.font.size = 14;
    doc.pages.append(QList<PageItem>{i});
    return doc;
}

// Writes a label into args[0] under a file size limit of args[1] bytes (RLIMIT_FSIZE: what a
// full disk does to a write), through the engine's own writer or Qt's (args[2]); prints the
// message of the failure, or "escrito".
STATION_WORKER(etiquetaSinLugar)
{
    if (!testsupport::limitarArchivosA(args.value(1).toLongLong()))
        return 4;
    const RenderedReport doc =
        etiqueta(args.value(2) == "qt" ? "DejaVu Math TeX Gyre" : "DejaVu Sans");
    QString error;
    const bool escrito = doc.writePdf(QDir(args.value(0)).filePath("caja.pdf"), 1, &error);
    std::printf("%s", escrito ? "escrito" : error.toUtf8().constData());
    return 0;
}

// A label that does not fit on the disk: its message names the file and the cause, and no empty
// or partial PDF (nor the one being written) is left in the folder; with room, it is written.
TEST(PdfWriter, ALabelWithoutRoomNamesTheCauseAndLeavesNoFile)
{
    for (const char* writer : {"propio", "qt"}) {
        SCOPED_TRACE(writer);
        const QString folder = testsupport::inProgramFolder(writer);
        QDir().mkpath(folder);
        const QString shown =
            testsupport::runWorkers("etiquetaSinLugar", {folder, "1024", writer}, 1).value(0);
        EXPECT_EQ(shown, "No se puede escribir el archivo " + folder +
                             "/caja.pdf: el archivo llegó al tamaño máximo permitido.");
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_EQ(
            testsupport::runWorkers("etiquetaSinLugar", {folder, "1000000", writer}, 1).value(0),
            "escrito");
        EXPECT_TRUE(pdfText(folder + "/caja.pdf").contains("BIFE ANGOSTO 25,40 kg"));
    }
}

} // namespace
