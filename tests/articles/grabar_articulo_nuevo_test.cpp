// Tests of the new-article save: the next free code, the catalogue code rows, the article and
// price rows, the picture and scale barcode replicated to a point of sale, the hand-over of an
// existing article to the update, and a refused insert.
#include "actualizar_articulo_fixture.h"
#include "support/enlace_perdido.h"

#include "articles/grabar_articulo_nuevo.h"
#include "articles/proximo_codigo.h"

#include <QFileInfo>
#include <sqlite3.h>

using namespace articulostest;

namespace
{

// Works on an open article window: tests fill it through the base fixture, save, and then compare
// the rows in the database, and for some also those at the point of sale, with what was typed.
class Grabar : public BaseGrabacion
{
  protected:
    void SetUp() override
    {
        BaseGrabacion::SetUp();
        abrir();
    }
    // Inserts the code exactly as given, without padding, because some cases depend on a code
    // stored in a different form from the padded ones.
    static void articulo(const QString& codigo, const QString& descripcion = QStringLiteral("X"))
    {
        ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES "
                                "('%1', '%2')")
                     .arg(codigo, descripcion));
    }
    QString columna(const QString& sql) { return valor(sql).toString(); }
};

TEST_F(Grabar, TheNextFreeCode)
{
    struct Caso {
        const char* nombre;
        QStringList codigos; // stored as they stand
        QString esperado;    // trimmed
    };
    // The next code keeps the width of the last one, so "0099" gives "0100". Text such as "9e2" is
    // not a number here, so 7 leads to 8. Once 9999999 is used, a gap is looked for: with 2, 3, 4
    // and 6 taken, the answer is 5.
    const Caso casos[] = {
        {"empty table", {}, QStringLiteral("1")},
        {"99", {a25("99")}, QStringLiteral("100")},
        {"0099", {a25("0099")}, QStringLiteral("0100")},
        {"codes with e are no numbers", {a25("7"), a25("9e2")}, QStringLiteral("8")},
        {"9999999, gap after 4",
         {a25("2"), a25("3"), a25("4"), a25("6"), a25("9999999")},
         QStringLiteral("5")},
        {"9999999, gap between 1 and 3 not used",
         {a25("1"), a25("3"), a25("4"), a25("9999999")},
         QStringLiteral("5")},
        {"candidate taken by a code outside the numbering",
         {a25("99"), QStringLiteral("100")},
         QStringLiteral("101")},
        {"padded candidate free though 124 exists",
         {a25("0123"), a25("124")},
         QStringLiteral("0124")},
    };
    for (const Caso& c : casos) {
        // The table is emptied before each case, as a code left from the previous one would change
        // the highest number.
        ejecutar(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
        for (const QString& codigo : c.codigos)
            articulo(codigo);
        const QString codigo = articulos::ProximoCodigoArticulo(box("IdArticulo"), frm->LblProceso);
        EXPECT_EQ(codigo.toStdString(), a25(c.esperado).toStdString()) << c.nombre;
    }
    // The last taken candidate skipped, 100, showed its successor.
    EXPECT_EQ(frm->LblProceso->text().toStdString(),
              (QStringLiteral("Buscando Codigo ") + a25("101")).toStdString());
    // The blank in front counts as part of the width: " 999" has four characters, and 1000 fills
    // them exactly.
    EXPECT_EQ(articulos::siguienteNumero(QStringLiteral(" 999"), 999), QStringLiteral("1000"));
}

// A new scale article with a picture: its code, code rows, article row, picture and barcode (the
// point of sale receiving it) and its price row.
TEST_F(Grabar, ANewArticleIsSavedWithPictureAndScaleBarcode)
{
    // One existing article, 41, fixes the code of the new one at 42; the code, the barcode, the
    // picture name and the message below all follow from it.
    articulo(a25("41"));
    // In order: two empty codes, description, price 150, cost 100, margin 50, category by name, an
    // empty brand and unit, and the flag for goods sold by weight.
    llenar({"", "", "Bondiola", "150", "100", "50", "Cerdo", "", "", true});
    box("CuentaProveedor")->setText(QStringLiteral(" P1 "));
    // The article code is padded with zeros to this many digits to form the barcode, so 42 becomes
    // "00042". That is also what the host receives in CodArtNuevo.
    frm->DigitosCodigoBalanza = 5;
    frm->CarpetaImagenes = QStringLiteral("Imagenes");
    mostrarFoto(foto(QStringLiteral("bondiola.png")));
    frm->CmdAlta_Click();
    ASSERT_FALSE(frm->HayError);
    EXPECT_EQ(frm->LblProceso->text(),
              QStringLiteral("Se ha grabado correctamente el articulo ") + a25("42"));
    EXPECT_EQ(frm->CodArtNuevo, QStringLiteral("00042"));

    const auto fila = filas(
        QStringLiteral(
            "SELECT DESCRIPCION, CodigoBarra, IDUNIDAD, IDRUBRO, IDTIPO, Precio1, Costo, Pesable, "
            "RutaImagen, DESDETRIGGER, CuentaProveedor, CodigoArtProveedor, fhalta FROM "
            "V_MA_ARTICULOS WHERE IDARTICULO = '%1'")
            .arg(a25("42")));
    ASSERT_EQ(fila.size(), 1);
    EXPECT_EQ(fila[0][0].toString(), QStringLiteral("Bondiola"));
    EXPECT_EQ(fila[0][1].toString(), QStringLiteral("00042"));
    // No unit was typed, so the article falls back on UD, stored right-aligned in four characters;
    // its row in the unit table is checked further down.
    EXPECT_EQ(fila[0][2].toString(), QStringLiteral("  UD"));
    // The category's code is not fixed in advance. It is read from the article and looked up
    // again, which proves that the name typed has a row and that the article points to it.
    const QString rubro = fila[0][3].toString();
    EXPECT_EQ(
        columna(
            QStringLiteral("SELECT Descripcion FROM V_TA_RUBROS WHERE IdRubro = '%1'").arg(rubro)),
        QStringLiteral("Cerdo"));
    // A missing brand is stored as four blanks, the width of the code, and not as an empty text.
    // The missing supplier's article code below is likewise stored as padding.
    EXPECT_EQ(fila[0][4].toString(), QStringLiteral("    "));
    EXPECT_DOUBLE_EQ(fila[0][5].toDouble(), 150);
    EXPECT_DOUBLE_EQ(fila[0][6].toDouble(), 100);
    EXPECT_EQ(fila[0][7].toInt(), 1);
    // The path is stored relative to the program folder and with a backslash, whatever separator
    // the file system uses; the file itself is checked separately.
    EXPECT_EQ(fila[0][8].toString(), QStringLiteral("Imagenes\\42.jpg"));
    EXPECT_EQ(fila[0][9].toString(), QStringLiteral("1"));
    EXPECT_EQ(fila[0][10].toString(), QStringLiteral("P1"));
    EXPECT_EQ(fila[0][11].toString(), a25(""));
    EXPECT_FALSE(fila[0][12].isNull());
    EXPECT_EQ(columna(QStringLiteral("SELECT Descripcion FROM V_TA_UNIDAD WHERE IdUnidad = 'UD'")),
              QStringLiteral("UNIDAD"));
    EXPECT_TRUE(QFileInfo::exists(testsupport::inProgramFolder(QStringLiteral("Imagenes/42.jpg"))));

    // The point of sale must hold the finished article, with barcode and picture path, not just
    // the first version of the row.
    const auto enPos = filasPos(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, CodigoBarra, "
                                               "RutaImagen FROM V_MA_ARTICULOS"));
    ASSERT_EQ(enPos.size(), 1);
    EXPECT_EQ(enPos[0][0].toString(), a25("42"));
    EXPECT_EQ(enPos[0][1].toString(), QStringLiteral("Bondiola"));
    EXPECT_EQ(enPos[0][2].toString(), QStringLiteral("00042"));
    EXPECT_EQ(enPos[0][3].toString(), QStringLiteral("Imagenes\\42.jpg"));

    const auto precio = filas(QStringLiteral("SELECT IDLISTA, NOMBRE, TIPOLISTA, CONIVA, Precio, "
                                             "PRECIO1, UTILIDAD, DESDETRIGGER FROM V_MA_PRECIOS"));
    ASSERT_EQ(precio.size(), 1);
    EXPECT_EQ(precio[0][0].toString(), QStringLiteral("   2"));
    EXPECT_EQ(precio[0][1].toString(), QStringLiteral("MINORISTA"));
    EXPECT_EQ(precio[0][2].toString(), QStringLiteral("V"));
    EXPECT_EQ(precio[0][3].toInt(), 1);
    // Precio carries the 100 typed as cost and PRECIO1 the 150 typed as price; a margin of 50
    // percent on 100 gives that 150.
    EXPECT_DOUBLE_EQ(precio[0][4].toDouble(), 100);
    EXPECT_DOUBLE_EQ(precio[0][5].toDouble(), 150);
    EXPECT_DOUBLE_EQ(precio[0][6].toDouble(), 50);
}

TEST_F(Grabar, StatementTextsOfTheNewArticle)
{
    llenar({"", "779", "Pechito", "12.5", "10", "25", "", "", ""});
    box("CodigoArtProveedor")->setText(QStringLiteral("AB"));
    frm->ModoRetail = true;
    // The whole text is compared, so column order, quoting and number format all count. Numbers
    // keep the decimal point, the unit is padded to "  UD", an empty category becomes four blanks,
    // and the date arrives already quoted and is used for both date columns.
    EXPECT_EQ(articulos::sentenciaAltaArticulo(
                  *frm, a25("7"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("UD"),
                  QStringLiteral("   3"), QString(), QStringLiteral("'20260101 10:00:00'"))
                  .toStdString(),
              QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo,DesdeTrigger,CodigoBarra,"
                             "Descripcion,IdUnidad,UsaSerie,UsaLote,Exento,Suspendido,Pesable,"
                             "idTipo,idRubro, fhultimocosto, fhalta, Costo, precio1, precio2, "
                             "CuentaProveedor, CodigoArtProveedor,RutaImagen) VALUES ('%1',0,"
                             "'%2','Pechito','  UD',0,0,0,0,0,'   3','    ','20260101 10:00:00',"
                             "'20260101 10:00:00',10,12.5,10,'','%3','')")
                  .arg(a25("7"), a25("779"), a25("AB"))
                  .toStdString());
    // The list id is passed already padded and used as it is. The margin of 25 on a cost of 10
    // matches the price of 12.5, and Precio2 repeats the cost.
    EXPECT_EQ(articulos::sentenciaAltaPrecio(*frm, a25("7"), QStringLiteral("   2"),
                                             QStringLiteral("1"), QStringLiteral("2"))
                  .toStdString(),
              QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA,DESDETRIGGER,descripcionarticulo,"
                             "IdArticulo,ConIVA,TipoLista, Nombre, Costo, Utilidad,Precio2, "
                             "PRECIO1) VALUES ('   2',0,'Pechito','%1',1,'V','MINORISTA',10,25,"
                             "10,12.5)")
                  .arg(a25("7"))
                  .toStdString());
}

// A barcode that exists hands the article to the update: no new code is taken.
TEST_F(Grabar, AnExistingBarcodeIsUpdated)
{
    // The barcode is stored padded while the box below holds plain "779001", so the search has to
    // allow for the padding to find article 42.
    ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoBarra) "
                            "VALUES ('%1', 'VIEJA', '%2')")
                 .arg(a25("42"), a25("779001")));
    llenar({"", "779001", "Nueva", "10", "8", "", "", "", ""});
    // The save is called directly and not through the button, so the window is left as the save
    // leaves it and the article code found can be read from its box.
    frm->AltaArticulos();
    ASSERT_FALSE(frm->HayError);
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_ARTICULOS")), 1);
    EXPECT_EQ(columna(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS")),
              QStringLiteral("Nueva"));
    EXPECT_EQ(box("IdArticulo")->text(), QStringLiteral("42"));
    EXPECT_TRUE(frm->ArticuloExistente);
}

// A refused article insert: its text shown, no success, the window kept, and no picture,
// barcode or price row written.
TEST_F(Grabar, ARefusedInsertIsNotReportedAsSuccess)
{
    // Makes the database refuse inserts into the article table with this text, which must then
    // reach the user in a box.
    rechazarAltas("V_MA_ARTICULOS", "articulo rechazado");
    llenar({"", "", "Bondiola", "150", "100", "50", "CARNES", "", "KILOS", true});
    frm->DigitosCodigoBalanza = 5;
    frm->CarpetaImagenes = QStringLiteral("Imagenes");
    mostrarFoto(foto(QStringLiteral("bondiola.png")));
    frm->DesdeConsulta = true;
    testsupport::dialogs().answer(ui::vbOK, "articulo rechazado");
    frm->CmdAlta_Click();
    EXPECT_TRUE(frm->HayError);
    EXPECT_EQ(frm->CodArtNuevo, QString());
    EXPECT_NE(frm->LblProceso->text().left(9), QStringLiteral("Se ha gra"));
    EXPECT_EQ(box("Descripcion")->text(), QStringLiteral("Bondiola"));
    // The scale barcode is built from the new code, so a save that went on after the refusal would
    // have left "00001" here.
    EXPECT_EQ(box("Codigo")->text(), QString());
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_ARTICULOS")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_PRECIOS")), 0);
    // The table is empty, so the code would have been 1 and the picture would have been saved
    // under that name.
    EXPECT_FALSE(QFileInfo::exists(testsupport::inProgramFolder(QStringLiteral("Imagenes/1.jpg"))));
    EXPECT_EQ(filasPos(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"))[0][0].toInt(), 0);
}

// A duplicate key refused by the database (here a unique description): the code was taken under
// the save's lock, so no other code is tried; the refusal is shown once and nothing is written.
TEST_F(Grabar, ADuplicateKeyIsShownOnceAndWritesNothing)
{
    // The index is created over a separate connection, which is closed before the save starts so
    // that it cannot hold the database file. BINARY makes the comparison exact, so only the very
    // same description collides.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(testsupport::inProgramFolder(QStringLiteral("suite.db")).toUtf8(), &db),
              SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            db,
            "CREATE UNIQUE INDEX una_descripcion ON V_MA_ARTICULOS (DESCRIPCION COLLATE BINARY)",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    // Article 41 has another barcode, so the new entry is not handed to the update, and its next
    // code, 42, is free. The description is the one thing that clashes.
    ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoBarra) "
                            "VALUES ('%1', 'Bondiola', '%2')")
                 .arg(a25("41"), a25("1")));
    llenar({"", "779", "Bondiola", "150", "100", "50", "", "", ""});
    testsupport::dialogs().answer(ui::vbOK, "");
    frm->AltaArticulos();
    EXPECT_TRUE(frm->HayError);
    EXPECT_EQ(frm->CodArtNuevo, QString());
    // The one row left is article 41, inserted above.
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_ARTICULOS")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_PRECIOS")), 0);
}

// A new article with the link lost anywhere: reported saved, its article and price rows are
// there; reported failed, neither is.
TEST_F(Grabar, ALinkLostAnywhereSavesTheArticleWholeOrNotAtAll)
{
    // The sweep gets three steps: prepare, save and check. They run for each place where the link
    // is cut, so the preparation has to undo what the previous round left behind.
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             ejecutar(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
             ejecutar(QStringLiteral("DELETE FROM V_MA_PRECIOS"));
             llenar({"", "", "Bondiola", "150", "100", "50", "CARNES", "", "KILOS"});
             frm->HayError = false;
             // The check decides between saved and failed by this label, so a success message from
             // the round before must not survive.
             frm->LblProceso->clear();
             frm->DesdeConsulta = true;
         },
         [&] { frm->CmdAlta_Click(); },
         [&](const testsupport::Corte& corte) {
             // The message shown to the user is taken as the claim, and the flag and both tables
             // have to agree with it: one row in each when saved, none in either when not.
             const bool guardado = frm->LblProceso->text().startsWith("Se ha grabado");
             EXPECT_EQ(frm->HayError, !guardado);
             EXPECT_EQ(cuenta(QStringLiteral("V_MA_ARTICULOS")), guardado ? 1 : 0);
             EXPECT_EQ(cuenta(QStringLiteral("V_MA_PRECIOS")), guardado ? 1 : 0);
             if (!guardado) {
                 // A failure must also be seen: at least one box has to appear in a round that did
                 // not save.
                 EXPECT_GT(corte.cajas, 0);
             }
         }});
    // Guards the sweep itself: with fewer than five cuts it would have missed most of the save and
    // the checks above would prove little.
    EXPECT_GE(posiciones, 5);
}

} // namespace
