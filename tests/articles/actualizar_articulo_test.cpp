// Tests of the article window's update: the statement texts of the article and price rows, the
// code rows, the transaction, the picture with its replication to a point of sale, a new
// article's equivalences and price row, the automatic barcode, and the picture and web buttons.
#include "actualizar_articulo_fixture.h"
#include "support/enlace_perdido.h"

#include "articles/actualizar_articulo.h"
#include "core/sentencias/pares_campos.h"
#include "core/utilidades/globales.h"
#include "core/utilidades/sistema.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

using namespace articulostest;

namespace
{

// Runs the article window's save and picture buttons against embedded databases and reads back the
// rows, files and dialogs they leave. SetUp opens a newly loaded window for each test;
// articuloExistente then stores a row and fills the boxes with different values for the same
// article, so a save must turn VIEJA into Nalga. The first test calls the statement builders alone
// and compares their texts, while the save tests go through ActualizarDatos and query the tables.
// A failed save is recognised by HayError together with VIEJA still in the row, so the old and new
// descriptions must stay different.
class Actualizar : public BaseGrabacion
{
  protected:
    void SetUp() override
    {
        // abrir loads a window that works on the database, so the base has to be set up before it.
        BaseGrabacion::SetUp();
        abrir();
    }
    // The two flags are set by hand because the article is not looked up through the window, and
    // the save picks its UPDATE or INSERT from them. The row's ID of 77 is what the automatic
    // barcode test expects back, so it can't be changed here alone.
    void articuloExistente()
    {
        ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoBarra, "
                                "IDRUBRO, IDUNIDAD, Precio1, ID) VALUES ('%1', 'VIEJA', '%2', "
                                "'   1', '  KG', 10, 77)")
                     .arg(a25("42"), a25("779001")));
        // The amounts agree with each other: cost 100 and margin 20.5 give the price 120.5. The
        // stored price is 10, so a price left unsaved shows.
        llenar({"42", "779001", "Nalga", "120.5", "100", "20.5", "CARNES", "PROPIA", "KILOS"});
        frm->ArticuloExistente = true;
        frm->ArticuloNuevo = false;
    }
    QString columna(const char* sql) { return valor(QString::fromUtf8(sql)).toString(); }
};

// The statements as the window builds them, for each kind of save.
TEST_F(Actualizar, StatementTextsOfTheArticleAndPriceRows)
{
    llenar({"42", "779001", "Nalga", "120.5", "100", "20.5", "", "", ""});
    // Codes are typed bare and come out padded on the left to four characters, 1 as '   1' and KG
    // as '  KG'; the supplier account is only trimmed, ' P1 ' to 'P1'.
    box("IdRubro")->setText(QStringLiteral("1"));
    box("IdUnidad")->setText(QStringLiteral("KG"));
    box("IdTipo")->setText(QStringLiteral("3"));
    box("CuentaProveedor")->setText(QStringLiteral(" P1 "));
    // The price class ends the name of the price column: with 1 the price box is written to
    // Precio1.
    frm->ClasePrecio = QStringLiteral("1");
    // %1 is the place of the column that only retail mode adds, %2 the barcode and %3 the
    // supplier's article code. The texts are compared whole, so the order of the columns and the
    // spacing are part of what is expected. The arg call with three arguments replaces the markers
    // in one pass, so a value that held a marker itself would not be filled in again.
    const QString fila = QStringLiteral(
        "Descripcion = 'Nalga',Precio1 = 120.5,IdUnidad = '  KG',IdRubro = '   1',IdTipo = "
        "'   3',IdFamilia = '',%1Costo = 100,CodigoBarra = '%2',TasaIVA = 21,"
        "CodigoArtProveedor = '%3',CuentaProveedor = 'P1',RutaImagen = '',Exento = '0',Pesable = "
        "'0',DESDETRIGGER = '0'");
    struct Caso {
        const char* nombre;
        bool existente, nuevo, retail;
        QString esperado;
    };
    // The column list and the value list below must keep the same order, since the INSERT pairs
    // them by position.
    const QString cols = QStringLiteral(
        "IdArticulo,Descripcion,Precio1,IdUnidad,IdRubro,IdTipo,IdFamilia,%1Costo,CodigoBarra,"
        "TasaIVA,CodigoArtProveedor,CuentaProveedor,RutaImagen,Exento,Pesable,DESDETRIGGER");
    const QString vals = QStringLiteral(
        "'%1','Nalga',120.5,'  KG','   1','   3','',100,'%2',21,'%3','P1','','0','0','0'");
    // The two flags vary separately. With neither of them set the builder must add no statement,
    // which the empty expected text stands for.
    const Caso casos[] = {
        {"existing", true, false, false,
         QStringLiteral("UPDATE v_ma_articulos SET IdArticulo = '%1',").arg(a25("42")) +
             fila.arg(QString(), a25("779001"), a25("")) +
             QStringLiteral(" Where IdArticulo = '%1'").arg(a25("42"))},
        {"existing, retail", true, false, true,
         QStringLiteral("UPDATE v_ma_articulos SET IdArticulo = '%1',").arg(a25("42")) +
             fila.arg(QStringLiteral("Precio2 = 100,"), a25("779001"), a25("")) +
             QStringLiteral(" Where IdArticulo = '%1'").arg(a25("42"))},
        {"new", false, true, false,
         QStringLiteral("INSERT INTO v_ma_articulos (") + cols.arg(QString()) +
             QStringLiteral(") VALUES (") + vals.arg(a25("42"), a25("779001"), a25("")) +
             QStringLiteral(")")},
        {"neither", false, false, false, QString()},
    };
    for (const Caso& c : casos) {
        frm->ArticuloExistente = c.existente;
        frm->ArticuloNuevo = c.nuevo;
        frm->ModoRetail = c.retail;
        // The builders append after this empty first entry. Once the empties are removed, the
        // built statement is at index 0, or the list has nothing in it.
        frm->Sentencias = QStringList{QString()};
        // Starts at a value other than the expected 2, so the call itself must have set it, even
        // in the case that builds no statement.
        int campo = -1;
        articulos::agregarSentenciaArticulo(*frm, QStringLiteral("2"), campo);
        frm->Sentencias.removeAll(QString());
        // value(0) gives an empty string for an empty list, which is how the "neither" case
        // passes. The conversion to std::string lets a failure print readable text.
        EXPECT_EQ(frm->Sentencias.value(0).toStdString(), c.esperado.toStdString()) << c.nombre;
        EXPECT_EQ(campo, 2) << c.nombre;
    }

    // The price row: an update of the list's row, the insert when it is missing.
    frm->ModoRetail = false;
    // The fields copied from the article into its price row; they close the SET list of each
    // update below.
    const QString resto = QStringLiteral("DESCRIPCIONARTICULO = 'Nalga',RUBRO = '   1',Idunidad = "
                                         "'  KG'");
    struct CasoPrecio {
        const char* nombre;
        const char* fila; // the V_MA_PRECIOS row present, or nullptr
        bool retail;
        QString esperado;
    };
    const CasoPrecio precios[] = {
        {"insert", nullptr, false,
         QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA,NOMBRE,IDARTICULO,COSTO,PRECIO1,"
                        "UTILIDAD,IDMONEDA,DESDETRIGGER,TIPOLISTA,DESCRIPCIONARTICULO,RUBRO,"
                        "Idunidad) VALUES ('   2','MINORISTA','%1',100,120.5,20.5,'   1',0,'V',"
                        "'Nalga','   1','  KG')")
             .arg(a25("42"))},
        {"update", "V", false,
         QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 120.5,IDMONEDA = '   1',Costo = 100,"
                        "DESDETRIGGER = 0,TIPOLISTA = 'V',UTILIDAD = 20.5,") +
             resto +
             QStringLiteral(" Where IdArticulo = '%1' AND IDLISTA = '   2'").arg(a25("42"))},
        {"update, retail", "V", true,
         QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 120.5,IDMONEDA = '   1',Costo = 100,"
                        "Precio2 = 100,DESDETRIGGER = 0,TIPOLISTA = 'V',UTILIDAD = 20.5,") +
             resto +
             QStringLiteral(" Where IdArticulo = '%1' AND IDLISTA = '   2'").arg(a25("42"))},
        // The table holds one row per list and article: a purchase row of the sale list is the
        // row the update rewrites.
        {"purchase row only", "C", false,
         QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 120.5,IDMONEDA = '   1',Costo = 100,"
                        "DESDETRIGGER = 0,TIPOLISTA = 'V',UTILIDAD = 20.5,") +
             resto +
             QStringLiteral(" Where IdArticulo = '%1' AND IDLISTA = '   2'").arg(a25("42"))},
    };
    for (const CasoPrecio& c : precios) {
        // The builder chooses between INSERT and UPDATE by the row it finds in the table, so a row
        // left by one case would decide the next.
        ejecutar(QStringLiteral("DELETE FROM V_MA_PRECIOS"));
        // A null letter leaves the table empty, which is the insert case.
        if (c.fila)
            ejecutar(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA) "
                                    "VALUES ('   2', '%1', '%2')")
                         .arg(a25("42"), QLatin1String(c.fila)));
        frm->ModoRetail = c.retail;
        // Same start as in the article cases: an empty entry that is removed after the call.
        frm->Sentencias = QStringList{QString()};
        articulos::agregarPrecioExistente(*frm, QStringLiteral("2"), QStringLiteral("V"));
        frm->Sentencias.removeAll(QString());
        // A fatal check, because the next line reads index 0 of the list.
        ASSERT_EQ(frm->Sentencias.size(), 1) << c.nombre;
        // Only the beginning is compared, so whatever the builder puts after the expected text
        // does not fail the case.
        EXPECT_TRUE(frm->Sentencias[0].startsWith(c.esperado)) << c.nombre << "\n"
                                                               << frm->Sentencias[0].toStdString();
        // The list is remembered as it was passed, 2, although the statements carry it padded as '
        // 2'.
        EXPECT_EQ(frm->ListaGrabacion, QStringLiteral("2"));
    }

    // A new article's price row: no margin, no supplier column.
    frm->ModoRetail = true;
    // Retail mode is on at this point, yet the insert expected below names no Precio2 column.
    frm->Sentencias = QStringList{QString()};
    articulos::agregarPrecioNuevo(*frm, QStringLiteral("C"));
    // Index 1, because the empty entry at index 0 is not removed this time.
    EXPECT_EQ(frm->Sentencias.value(1).toStdString(),
              QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA,NOMBRE,IDARTICULO,COSTO,PRECIO1,"
                             "IDMONEDA,TIPOLISTA,DESDETRIGGER,DESCRIPCIONARTICULO,RUBRO,Idunidad) "
                             "VALUES ('   2','MINORISTA','%1',100,120.5,'   1','C',0,'Nalga',"
                             "'   1','  KG')")
                  .arg(a25("42"))
                  .toStdString());

    // The catalogue statements; an empty description never overwrites a row's.
    EXPECT_EQ(articulos::sentenciasCatalogo(articulos::Catalogo::Marca, QStringLiteral("   3"),
                                            QStringLiteral("PROPIA"), QStringLiteral("Propia")),
              (QStringList{
                  QStringLiteral("if not exists(select idtipo from v_ta_tipoArticulo where idtipo "
                                 "= '   3')\r\ninsert into v_ta_TipoArticulo (idTipo, descripcion) "
                                 "values ('   3', 'PROPIA')"),
                  QStringLiteral("if exists(select idtipo from v_ta_tipoArticulo where idtipo = "
                                 "'   3')\r\nupdate v_ta_TipoArticulo set descripcion = 'Propia' "
                                 "where idTipo = '   3'")}));
    // The third argument is the description for a row to be created and the fourth the one for a
    // row already there, as PROPIA and Propia show above. A fourth argument of blanks drops the
    // second statement, so only the create is left.
    EXPECT_EQ(articulos::sentenciasCatalogo(articulos::Catalogo::Unidad, QStringLiteral("UD"),
                                            QStringLiteral("..."), QStringLiteral("  "))
                  .size(),
              1);
}

// A rubro description typed longer than the catalogue's column is cut where it is typed: the
// update creates the rubro with it instead of failing on a text too long.
TEST_F(Actualizar, ACatalogueDescriptionTakesNoMoreThanItsColumn)
{
    articuloExistente();
    // Typed keys are added to what the box already holds, so it is emptied for the 60 letters to
    // be the whole text.
    frm->TxtDesc[0]->clear();
    QTest::keyClicks(frm->TxtDesc[0], QString(60, u'C'));
    EXPECT_EQ(frm->TxtDesc[0]->text(), QString(50, u'C'));
    // The limit has to hold in the three description boxes, not just in the one typed in above.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frm->TxtDesc[i]->maxLength(), 50);
    frm->ActualizarDatos();
    EXPECT_FALSE(frm->HayError);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_TA_RUBROS WHERE Descripcion = '%1'")
                        .arg(QString(50, u'C')))
                  .toInt(),
              1);
    // Neither the cut text nor the rubro created from it brings up a message.
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

// An existing article with a sale list and a picture: one transaction writes the article and the
// price row, the picture is stored and the row replicated to the point of sale.
TEST_F(Actualizar, AnExistingArticleIsWrittenStoredAndReplicated)
{
    articuloExistente();
    frm->TxtDesc[0]->setText(QStringLiteral("Carnes"));
    // The folder is relative to the program folder. The row keeps the path with a backslash,
    // Imagenes\42.jpg, while the file is looked for below at Imagenes/42.jpg.
    frm->CarpetaImagenes = QStringLiteral("Imagenes");
    // The source is a PNG with a name of its own; the stored file takes its name from the article
    // code, 42.jpg.
    mostrarFoto(foto(QStringLiteral("nalga.png")));
    frm->ActualizarDatos();
    ASSERT_FALSE(frm->HayError);

    const auto fila = filas(QStringLiteral(
        "SELECT DESCRIPCION, Precio1, IDRUBRO, IDTIPO, IDUNIDAD, RutaImagen, DESDETRIGGER, "
        "CodigoBarra FROM V_MA_ARTICULOS"));
    ASSERT_EQ(fila.size(), 1);
    EXPECT_EQ(fila[0][0].toString(), QStringLiteral("Nalga"));
    EXPECT_DOUBLE_EQ(fila[0][1].toDouble(), 120.5);
    // Typing Carnes where the catalogue has CARNES stays on code 1: a change of case does not lead
    // to a second rubro.
    EXPECT_EQ(fila[0][2].toString(), QStringLiteral("   1"));
    EXPECT_EQ(fila[0][3].toString(), QStringLiteral("   3"));
    EXPECT_EQ(fila[0][4].toString(), QStringLiteral("  KG"));
    EXPECT_EQ(fila[0][5].toString(), QStringLiteral("Imagenes\\42.jpg"));
    // The statement built for the article row sets DESDETRIGGER to 0, as the first test shows, so
    // the 1 read here is not the value that statement leaves.
    EXPECT_EQ(fila[0][6].toString(), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(testsupport::inProgramFolder(QStringLiteral("Imagenes/42.jpg"))));
    // The rubro row carries the description as typed.
    EXPECT_EQ(valor(QStringLiteral("SELECT Descripcion FROM V_TA_RUBROS")).toString(),
              QStringLiteral("Carnes"));
    // articuloExistente stores no price row, so this one comes from the insert and not from an
    // update.
    const auto precio = filas(QStringLiteral(
        "SELECT IDLISTA, NOMBRE, PRECIO1, COSTO, UTILIDAD, TIPOLISTA FROM V_MA_PRECIOS"));
    ASSERT_EQ(precio.size(), 1);
    EXPECT_EQ(precio[0][0].toString(), QStringLiteral("   2"));
    EXPECT_EQ(precio[0][1].toString(), QStringLiteral("MINORISTA"));
    EXPECT_DOUBLE_EQ(precio[0][2].toDouble(), 120.5);
    EXPECT_EQ(precio[0][5].toString(), QStringLiteral("V"));

    // The replica goes with the picture: the test without one, further down, finds this table
    // empty after the same save.
    const auto enPos = filasPos(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, RutaImagen FROM "
                                               "V_MA_ARTICULOS"));
    ASSERT_EQ(enPos.size(), 1);
    EXPECT_EQ(enPos[0][0].toString(), a25("42"));
    EXPECT_EQ(enPos[0][1].toString(), QStringLiteral("Nalga"));
    EXPECT_EQ(enPos[0][2].toString(), QStringLiteral("Imagenes\\42.jpg"));
    // Neither the price row nor the code rows reach the point of sale.
    EXPECT_EQ(filasPos(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS"))[0][0].toInt(), 0);
}

// An article saved, loaded by its barcode and saved again: the price, margin and codes come back
// and the second save changes nothing, with the list code configured either way; a purchase row
// of the sale list is the row the save rewrites.
TEST_F(Actualizar, ASavedArticleLoadsBackAndSavesUnchanged)
{
    // Hides the fixture's helper of the same name inside this test. Here it is a snapshot of the
    // article joined to its price row: columns 0 to 6 come from the article, 7 to 11 from the
    // price. It gives an empty list when the join finds no row.
    const auto foto = [&] {
        return filas(
                   QStringLiteral(
                       "SELECT a.IDARTICULO, a.CodigoBarra, a.IDRUBRO, a.IDTIPO, a.IDUNIDAD, "
                       "a.Precio1, a.Costo, p.IDLISTA, p.TIPOLISTA, p.PRECIO1, p.COSTO, p.UTILIDAD "
                       "FROM V_MA_ARTICULOS a JOIN V_MA_PRECIOS p ON p.IDARTICULO = a.IDARTICULO"))
            .value(0);
    };
    // Four rounds: the list code bare and padded, each without and with an earlier purchase row.
    // The stored list must be '   2' in all of them.
    for (const char* lista : {"2", "   2"}) {
        for (const char* filaPrevia : {"", "C"}) {
            SCOPED_TRACE(std::string("list '") + lista + "', previous row '" + filaPrevia + "'");
            ejecutar(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
            ejecutar(QStringLiteral("DELETE FROM V_MA_PRECIOS"));
            // The key is written before the window is opened, so whatever the window reads while
            // loading is this round's value.
            config(QStringLiteral("Brim_ListaPR"), QLatin1String(lista));
            abrir();
            articuloExistente();
            // An empty letter means that no price row exists before the save.
            if (*filaPrevia)
                ejecutar(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, "
                                        "TIPOLISTA, PRECIO1) VALUES ('   2', '%1', 'C', 5)")
                             .arg(a25("42")));
            frm->ActualizarDatos();
            ASSERT_FALSE(frm->HayError);
            const QList<QVariant> guardado = foto();
            // The indexes below would run past the empty list that comes back when the article or
            // its price row is missing.
            ASSERT_EQ(guardado.size(), 12);
            EXPECT_EQ(guardado[7].toString(), QStringLiteral("   2"));
            // In the rounds with an earlier purchase row, type C and price 5 must have become V
            // and 120.5 in that same row; the count of 1 shows that no second row was added.
            EXPECT_EQ(guardado[8].toString(), QStringLiteral("V"));
            EXPECT_DOUBLE_EQ(guardado[9].toDouble(), 120.5);
            EXPECT_EQ(cuenta(QStringLiteral("V_MA_PRECIOS")), 1);

            // A new window holds nothing from the first save, so what it shows next must have come
            // from the database through the barcode.
            abrir();
            box("Codigo")->setText(QStringLiteral("779001"));
            frm->CampoValida(box("Codigo"));
            // This time the barcode's validation sets the flag and not the test; the save below
            // relies on it to update the row.
            ASSERT_TRUE(frm->ArticuloExistente);
            // The boxes hold formatted text, so the amount is converted back to a number with the
            // suite's own function before it is compared.
            const auto importe = [&](const char* df) {
                return core::gFunciones().ValorMoneda(box(df)->text()).toDouble();
            };
            EXPECT_DOUBLE_EQ(importe("Precio"), 120.5);
            EXPECT_DOUBLE_EQ(importe("Utl_P1"), 20.5);
            EXPECT_EQ(lang::Trim(box("Costo")->text()), QStringLiteral("100"));
            frm->ActualizarDatos();
            ASSERT_FALSE(frm->HayError);
            // The whole snapshot is compared, so a margin or code that was lost while loading and
            // then saved blank would show here.
            EXPECT_EQ(foto(), guardado);
            EXPECT_EQ(cuenta(QStringLiteral("V_MA_PRECIOS")), 1);
        }
    }
}

// The counterpart of the replication test: the same save without a picture changes the local row
// and leaves the point of sale empty.
TEST_F(Actualizar, WithoutAPictureNothingIsReplicated)
{
    articuloExistente();
    frm->ActualizarDatos();
    ASSERT_FALSE(frm->HayError);
    EXPECT_EQ(columna("SELECT DESCRIPCION FROM V_MA_ARTICULOS"), QStringLiteral("Nalga"));
    EXPECT_EQ(filasPos(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"))[0][0].toInt(), 0);
}

// A refused statement: the article row, the price rows and the code rows stay as they were, and
// the picture is not stored.
TEST_F(Actualizar, AFailingStatementLeavesEveryRowUnchanged)
{
    articuloExistente();
    // The sale row is missing, and its insert is refused.
    rechazarAltas("V_MA_PRECIOS", "sin altas de precios");
    // The rubro and the unit would each write a catalogue row of their own, so the undoing can be
    // checked there as well as on the article.
    frm->TxtDesc[0]->setText(QStringLiteral("Carnes"));
    frm->TxtDesc[2]->clear(); // the unit "UD" would be created
    frm->CarpetaImagenes = QStringLiteral("Imagenes");
    mostrarFoto(foto(QStringLiteral("nalga.png")));
    // The refusal is reported in a box, so its answer has to be ready before the save starts.
    testsupport::dialogs().answer(ui::vbOK, "");
    frm->ActualizarDatos();
    EXPECT_TRUE(frm->HayError);
    EXPECT_EQ(columna("SELECT DESCRIPCION FROM V_MA_ARTICULOS"), QStringLiteral("VIEJA"));
    EXPECT_EQ(columna("SELECT Descripcion FROM V_TA_RUBROS"), QStringLiteral("CARNES"));
    EXPECT_EQ(cuenta(QStringLiteral("V_TA_UNIDAD WHERE IdUnidad = 'UD'")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_PRECIOS")), 0);
    // A rollback can't take back a file, so the picture may be stored only when the statements
    // have gone through.
    EXPECT_FALSE(
        QFileInfo::exists(testsupport::inProgramFolder(QStringLiteral("Imagenes/42.jpg"))));
    EXPECT_EQ(filasPos(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"))[0][0].toInt(), 0);
}

// The class becomes part of a column name, where it can't be written as a quoted value. With
// "1=1,Costo" the SET list would read Precio1=1,Costo = 120.5: the price would become 1 and the
// cost 120.5. The save must stop with a message before the row is touched.
TEST_F(Actualizar, APriceClassThatIsNoColumnNameIsRefused)
{
    articuloExistente();
    config(QStringLiteral("ClasePrecioVenta"), QStringLiteral("1=1,Costo"));
    testsupport::dialogs().answer(ui::vbOK, "no es valida");
    frm->ActualizarDatos();
    EXPECT_TRUE(frm->HayError);
    EXPECT_EQ(columna("SELECT DESCRIPCION FROM V_MA_ARTICULOS"), QStringLiteral("VIEJA"));
}

// The 779001 in the box gives way to the ID of the stored row, the 77 that articuloExistente
// inserts.
TEST_F(Actualizar, TheAutomaticBarcodeIsTheIdentityNumber)
{
    articuloExistente();
    config(QStringLiteral("CodigoBarraAutomatico"), QStringLiteral("si"));
    frm->ActualizarDatos();
    ASSERT_FALSE(frm->HayError);
    EXPECT_EQ(columna("SELECT CodigoBarra FROM V_MA_ARTICULOS"), a25("77"));
}

// A new article: its row is inserted with the scale barcode, the general equivalences of its
// unit are copied, and its price row is inserted in a second transaction.
TEST_F(Actualizar, ANewArticleGetsItsEquivalencesAndPriceRow)
{
    // The article's unit is KG, and it may stand on either side of a pair. x and z are the same KG
    // to GR pair and give one row, y gives CJ to KG, w has KG on neither side, and v has PARATODOS
    // 0. Five rows therefore lead to two copies.
    ejecutar(QStringLiteral(
        "INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, PARATODOS) "
        "VALUES ('x', '  KG', '  GR', 1000, 1), ('y', '  CJ', '  KG', 12.5, 1), "
        "('z', '  KG', '  GR', 1000, 1), ('w', '  LT', '  ML', 1000, 1), "
        "('v', '  KG', '  LB', 2.2, 0)"));
    llenar({"43", "", "Vacio", "80", "60", "", "CARNES", "PROPIA", "KILOS", true});
    // With five digits and no barcode typed, the article code 43 is filled with zeros to 00043.
    frm->DigitosCodigoBalanza = 5;
    frm->ArticuloExistente = false;
    frm->ArticuloNuevo = true;
    frm->ActualizarDatos();
    ASSERT_FALSE(frm->HayError);
    EXPECT_EQ(columna("SELECT CodigoBarra FROM V_MA_ARTICULOS"), a25("00043"));
    // The code made by the save must also appear in the window, not just in the row.
    EXPECT_EQ(box("Codigo")->text(), QStringLiteral("00043"));
    // Sorted by unit, so that CJ is row 0 and KG row 1 in the checks below.
    const auto equiv = filas(QStringLiteral("SELECT IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, "
                                            "PARATODOS FROM S_TA_EQUIV WHERE IDARTICULO = '%1' "
                                            "ORDER BY IDUNIDAD")
                                 .arg(a25("43")));
    ASSERT_EQ(equiv.size(), 2);
    EXPECT_EQ(equiv[0][0].toString(), QStringLiteral("  CJ"));
    EXPECT_EQ(equiv[0][1].toString(), QStringLiteral("  KG"));
    EXPECT_DOUBLE_EQ(equiv[0][2].toDouble(), 12.5);
    EXPECT_EQ(equiv[1][0].toString(), QStringLiteral("  KG"));
    EXPECT_EQ(equiv[1][1].toString(), QStringLiteral("  GR"));
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_PRECIOS")), 1);
}

TEST_F(Actualizar, TheWebSearchIsEncodedAndThePictureButtonsWork)
{
    QStringList abiertas;
    // Takes the place of the system's opener, so no browser starts and the address can be read. It
    // holds a reference to the local list, so it has to be taken out again before the test ends.
    core::gSistema().setAbridor([&](const QUrl& u) {
        abiertas << u.toString(QUrl::FullyEncoded);
        return true;
    });
    // The blanks at the ends are dropped, the inner ones become plus signs, & becomes %26 and #
    // becomes %23. Left as they are, the & would begin another parameter and the # a fragment, and
    // the search would be cut after Nalga.
    box("Descripcion")->setText(QStringLiteral(" Nalga & cia #1 "));
    frm->CmdGoogle_Click();
    EXPECT_EQ(abiertas,
              QStringList{QStringLiteral("https://www.google.com/search?q=Nalga+%26+cia+%231")});
    platform::InstallSettings::setValue(QStringLiteral("WebSearchSite"),
                                        QStringLiteral("file:///etc"));
    // With a file address as the search site the button opens nothing, so the count stays at the 1
    // of the first click.
    frm->CmdGoogle_Click();
    EXPECT_EQ(abiertas.size(), 1);
    core::gSistema().setAbridor(nullptr);

    // Paste: the clipboard's picture goes to TMP_<code>.jpg in the picture folder.
    QDir(testsupport::programFolder()).mkpath(QStringLiteral("Imagenes"));
    frm->CarpetaImagenes = QStringLiteral("Imagenes");
    // A QImage made from a size has undefined pixels until it is filled.
    QImage imagen(20, 10, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(imagen);
    box("IdArticulo")->setText(QStringLiteral("42"));
    frm->CmdPegar_Click();
    const QString ruta = testsupport::inProgramFolder(QStringLiteral("Imagenes/TMP_42.jpg"));
    EXPECT_TRUE(QFileInfo::exists(ruta));
    // Compared as files and not as texts, so a different spelling of the same path would still
    // match.
    EXPECT_EQ(QFileInfo(box("RutaImagen")->text()), QFileInfo(ruta));
    EXPECT_FALSE(frm->imglogo->pixmap().isNull());

    frm->CmdQuitar1_Click();
    EXPECT_TRUE(frm->imglogo->pixmap().isNull());
    EXPECT_EQ(box("RutaImagen")->text(), QString());
    EXPECT_TRUE(QFileInfo::exists(ruta)); // files are not touched
}

TEST_F(Actualizar, BuscarTakesAChosenPictureAndCancelChangesNothing)
{
    box("RutaImagen")->setText(QStringLiteral("antes.jpg"));
    // An empty optional stands for a file dialog that was cancelled: the path and the picture must
    // stay as they were.
    testsupport::dialogs().answerFile(std::nullopt);
    frm->CmdBuscar1_Click();
    EXPECT_EQ(box("RutaImagen")->text(), QStringLiteral("antes.jpg"));
    EXPECT_TRUE(frm->imglogo->pixmap().isNull());

    const QString ruta = foto(QStringLiteral("elegida.png"));
    // The chosen path comes with a blank at each end and must reach the box trimmed.
    testsupport::dialogs().answerFile(QStringLiteral(" ") + ruta + QStringLiteral(" "));
    frm->CmdBuscar1_Click();
    EXPECT_EQ(box("RutaImagen")->text(), ruta);
    EXPECT_FALSE(frm->imglogo->pixmap().isNull());
}

// A run-time error in the field loops goes to the update's error box; Abort ends the update with
// nothing written.
TEST_F(Actualizar, ARunTimeErrorGoesToTheErrorBoxAndAbortEndsTheUpdate)
{
    articuloExistente();
    // The price is far too large an amount to be taken, which is what raises the error on the way
    // through the fields.
    box("Precio")->setText(QStringLiteral("99999999999999999999999"));
    testsupport::dialogs().answer(ui::vbAbort, "");
    frm->ActualizarDatos();
    EXPECT_TRUE(frm->HayError);
    EXPECT_EQ(columna("SELECT DESCRIPCION FROM V_MA_ARTICULOS"), QStringLiteral("VIEJA"));
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_PRECIOS")), 0);
}

// The update with the link lost anywhere: reported saved, the article, its price row and its code
// rows hold the new values; reported failed, every one of them is as it was.
TEST_F(Actualizar, ALinkLostAnywhereSavesEveryRowOrNone)
{
    // Turns the five tables into one text, a line for each row headed by its table, so two states
    // can be compared in a single check. The sorting keeps a mere change in row order from
    // counting as a difference.
    const auto volcado = [this] {
        QString todo;
        for (const char* t :
             {"V_MA_ARTICULOS", "V_MA_PRECIOS", "V_TA_RUBROS", "V_TA_TIPOARTICULO", "V_TA_UNIDAD"})
            for (const auto& fila :
                 filas(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)))) {
                QStringList celdas;
                for (const QVariant& v : fila)
                    celdas << v.toString();
                todo += QLatin1String(t) + QStringLiteral(": ") + celdas.join(u'|') + u'\n';
            }
        return todo;
    };
    QString antes;
    // The sweep takes three functions: one puts the rows back, one runs the save and one judges
    // what the cut left. They share the window and the dump through their captures.
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             // A round that was saved leaves new values behind, so each round first returns the
             // tables to the same start, including any catalogue row that was added.
             ejecutar(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
             ejecutar(QStringLiteral("DELETE FROM V_MA_PRECIOS"));
             ejecutar(QStringLiteral("DELETE FROM V_TA_RUBROS WHERE IdRubro <> '   1'"));
             ejecutar(QStringLiteral("UPDATE V_TA_RUBROS SET Descripcion = 'CARNES'"));
             ejecutar(QStringLiteral("DELETE FROM V_TA_UNIDAD WHERE IdUnidad <> '  KG'"));
             articuloExistente();
             // Differs from the CARNES just restored, so the save has a catalogue row to change
             // along with the article and its price.
             frm->TxtDesc[0]->setText(QStringLiteral("Carnes"));
             // Cleared so that the value judged afterwards belongs to this round and not to an
             // earlier one.
             frm->HayError = false;
             // Taken last, once the rows are back in place; taken sooner, it would not match a
             // save that changed nothing.
             antes = volcado();
         },
         [&] { frm->ActualizarDatos(); },
         [&](const testsupport::Corte& corte) {
             // HayError decides which promise is checked. A save reported as failed must leave the
             // tables equal to the dump and must have shown at least one box.
             if (frm->HayError) {
                 EXPECT_EQ(volcado(), antes);
                 EXPECT_GT(corte.cajas, 0);
             } else {
                 EXPECT_EQ(columna("SELECT DESCRIPCION FROM V_MA_ARTICULOS"),
                           QStringLiteral("Nalga"));
                 EXPECT_EQ(columna("SELECT Descripcion FROM V_TA_RUBROS WHERE IdRubro = '   1'"),
                           QStringLiteral("Carnes"));
                 // Ignore on a failing price step leaves the price out, told.
                 if (corte.respuesta == testsupport::Respuesta::Omitir &&
                     cuenta(QStringLiteral("V_MA_PRECIOS")) == 0) {
                     EXPECT_GT(corte.cajas, 0);
                 } else {
                     EXPECT_DOUBLE_EQ(
                         valor(QStringLiteral("SELECT PRECIO1 FROM V_MA_PRECIOS")).toDouble(),
                         120.5);
                 }
             }
         }});
    // The checks above run inside the sweep, so a sweep that hardly cut anywhere would pass
    // without proving much.
    EXPECT_GE(posiciones, 5);
}

} // namespace
