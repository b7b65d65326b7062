// Corrections of a fixture order's boxes in the grid: selecting a box, "Reimprimir/Modificar"
// and "Borrar" keeping the grid and the table in step; the in-cell editor and its keys; and the
// edit-mode rewrite reached through "Cargar  >", with its failure changing nothing.
#include "core/datos/comunes.h"
#include "packing/station/box_grid_columns.h"
#include "platform/grid/flex_grid.h"
#include "station_grid_fixture.h"
#include "support/enlace_perdido.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace
{

namespace gc = grilla_cajas;

class Correcciones : public estaciontest::Empaque
{
  protected:
    void SetUp() override
    {
        Empaque::SetUp();
        if (HasFatalFailure())
            return;
        sql("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
            "('2002', 'Vacio', '1', '1')");
        cajasDelPedido();
        // Order 16 has a box of the same day.
        otra = nuevaCaja(16, 1, 30, "1001", 1, "NULL", "NULL");
        // Lots registered on the production day (to its last minute) and on the next one.
        sql("INSERT INTO V_MV_TROPA (IdTropa, fechahoraalta) VALUES (321, '2026-12-16 23:59:00')");
        sql("INSERT INTO V_MV_TROPA (IdTropa, fechahoraalta) VALUES (322, '2026-12-17 00:00:00')");
    }

    // Order 15, made anew: boxes 1 to 4 shown (4 carries a voucher), 5 hidden for its blank
    // article.
    void cajasDelPedido()
    {
        sql("DELETE FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = 15");
        a = nuevaCaja(15, 1, 20, "1001", 2, "NULL", "NULL");
        b = nuevaCaja(15, 2, 21, "1001", 2, "NULL", "NULL");
        c = nuevaCaja(15, 3, 22, "2002", 1, "NULL", "NULL");
        d = nuevaCaja(15, 4, 23, "1001", 1, "'FAC'", "'0001-00000012'");
        oculta = nuevaCaja(15, 5, 9, "", 1, "NULL", "NULL");
    }
    static int nuevaCaja(int pedido, int secuencia, double kg, const char* articulo, int bultos,
                         const char* tc, const char* comprobante)
    {
        const QString codigo =
            *articulo ? QString(21, u' ') + QString::fromUtf8(articulo) : QString();
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, "
                           "IDARTICULO, SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, "
                           "IDPREPARACION, Bultos, congelado, alvacio, TC, IdComprobante) VALUES "
                           "(7, 321, 0, %1, '%2', %3, '2026-12-16', '2026-12-16 08:00:00', 77, "
                           "%4, %5, 1, 0, %6, %7)")
                .arg(kg)
                .arg(codigo)
                .arg(secuencia)
                .arg(pedido)
                .arg(bultos)
                .arg(QString::fromUtf8(tc), QString::fromUtf8(comprobante))
                .toUtf8()
                .constData());
        return valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt();
    }
    // A box row as text, column by column, so that a difference reads in a failure.
    static std::string comoTexto(const QVariantMap& fila)
    {
        QStringList columnas;
        for (auto it = fila.cbegin(); it != fila.cend(); ++it)
            columnas << it.key() + QStringLiteral("=") +
                            (lang::isNull(it.value()) ? QStringLiteral("NULL")
                                                      : lang::textOf(it.value()));
        return columnas.join(QStringLiteral("; ")).toStdString();
    }
    platform::FlexGrid& g() const { return *w->MSFlexGrid5; }
    QString celda(int r, int col) const { return g().TextMatrix(r, col); }
    void ir(int r, int col)
    {
        g().setRow(r);
        g().setCol(col);
    }
    // Opens the editor on a cell as a double click does, types a text and confirms it.
    void editar(int r, int col, const QString& texto)
    {
        ir(r, col);
        w->MSFlexGrid5_DblClick();
        ASSERT_TRUE(!w->txtEdit->isHidden());
        w->txtEdit->setText(texto);
        w->txtEdit_KeyDown(13, 0);
    }
    static QVariant fin(int tropa)
    {
        return valor(QStringLiteral("SELECT FECHAHORAFINMENUDENCIA FROM V_MV_TROPA WHERE IdTropa "
                                    "= %1")
                         .arg(tropa)
                         .toUtf8()
                         .constData());
    }
    // Edit mode on order 15, its boxes read as the station opens on it: nothing to confirm yet.
    void modoEdicion()
    {
        w->modelo().fijarModo(estacion::Modo::Edicion);
        w->cargaTropa();
        ASSERT_EQ(g().Rows(), 6);
        ASSERT_FALSE(w->cmdConfirmar->isEnabled());
    }
    // The operator's keys on a cell of the shown window: a double click opens the editor on the
    // cell's text, which the typed text replaces, and Enter confirms it.
    void corregirConTeclas(int fila, int columna, const QString& texto)
    {
        clicEnCelda(fila, columna, true);
        ASSERT_TRUE(w->txtEdit->isVisible());
        QTest::keyClick(w->txtEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->txtEdit, Qt::Key_Backspace);
        QTest::keyClicks(w->txtEdit, texto);
        QTest::keyClick(w->txtEdit, Qt::Key_Return);
    }
    // Another station, on a connection of its own, writes while this one works.
    static void otraEstacion(const QString& sentencia)
    {
        ado::Connection otra;
        otra.Open(core::gDB().gCnn.ConnectionString());
        otra.Execute(sentencia);
    }
    // Another packing station rewrites a box of order 15 with a weighing typed at its KILOS.
    static void otraEstacionReescribe(int id, const char* kilos)
    {
        estacion::Modelo otra;
        otra.fijarLimites(5, 600);
        ASSERT_TRUE(otra.cargar(15).acepto());
        ASSERT_TRUE(otra.elegirCaja(id).acepto());
        otra.teclearKilos(estacion::leerKilos(QString::fromUtf8(kilos)));
        const estacion::Resultado r =
            otra.confirmar({QStringLiteral("1001"), estacion::leerPiezas(QStringLiteral("2")),
                            false, false, estacion::leerPedido(QStringLiteral("15"))});
        ASSERT_TRUE(r.acepto()) << r.mensaje.toStdString();
    }

    int a = 0, b = 0, c = 0, d = 0, oculta = 0, otra = 0;
};

TEST_F(Correcciones, EditModeRewritesExactlyTheEditedBoxesOfTheOrder)
{
    modoEdicion();
    editar(1, gc::kKg, QStringLiteral("30,5"));
    editar(2, gc::kBultos, QStringLiteral("5"));
    editar(2, gc::kObservaciones, QStringLiteral("golpe en la tapa"));
    ir(3, gc::kKg);
    w->MsflexKey(w->MSFlexGrid5, 46); // box c leaves the grid
    ASSERT_EQ(celda(3, gc::kId), QString::number(d));

    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"));
    w->cmdConfirmar->click();

    const QVariantMap fa = caja(a), fb = caja(b), fd = caja(d);
    EXPECT_DOUBLE_EQ(fa["KG"].toDouble(), 30.5);
    EXPECT_EQ(fa["SECUENCIA"].toInt(), 1);
    EXPECT_EQ(fa["BULTOS"].toInt(), 2);
    EXPECT_TRUE(fa["OBSERVACIONES"].isNull());
    EXPECT_EQ(fa["CLAVEROMANEO"].toInt(), 77);
    EXPECT_EQ(fa["CONGELADO"].toInt(), 1);
    EXPECT_EQ(fa["IDPREPARACION"].toInt(), 15);
    EXPECT_DOUBLE_EQ(fb["KG"].toDouble(), 21);
    EXPECT_EQ(fb["BULTOS"].toInt(), 5);
    EXPECT_EQ(fb["OBSERVACIONES"].toString(), QStringLiteral("golpe en la tapa"));
    EXPECT_TRUE(caja(c).isEmpty());
    // No box is numbered again: d, untouched, keeps its number after c's gap.
    EXPECT_EQ(fd["SECUENCIA"].toInt(), 4);
    EXPECT_DOUBLE_EQ(fd["KG"].toDouble(), 23);
    EXPECT_EQ(fd["IDCOMPROBANTE"].toString(), QStringLiteral("0001-00000012"));
    // The hidden box and the other order's box are untouched.
    EXPECT_EQ(caja(oculta)["SECUENCIA"].toInt(), 5);
    EXPECT_DOUBLE_EQ(caja(otra)["KG"].toDouble(), 30);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE").toInt(), 5);

    // The day's lots are stamped, the next day's is not; the screen is reset.
    EXPECT_LE(qAbs(fin(321).toDateTime().secsTo(core::FechaServidor())), 60)
        << fin(321).toString().toStdString();
    EXPECT_TRUE(lang::isNull(fin(322)));
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_FALSE(w->cmdConfirmar->isEnabled());
    EXPECT_FALSE(core::gDB().gCnn.isInTransaction());
}

// A click on a box of another day shows that day in the date field, and "Confirmar Modificacion"
// stamps the lots of the day shown, not those of the order's last box.
TEST_F(Correcciones, ConfirmingStampsTheLotsOfTheDayTheFieldShows)
{
    sql(QStringLiteral(
            "UPDATE V_MV_TROPA_EMPAQUE SET FechaElaboracion = '2026-12-17' WHERE ID = %1")
            .arg(b)
            .toUtf8()
            .constData());
    modoEdicion();
    w->show();
    ASSERT_EQ(campo(frmEmpaque2024::kFecha)->text(), QStringLiteral("16/12/2026"));
    editar(1, gc::kKg, QStringLiteral("30,5"));
    clicEnCelda(2, gc::kKg);
    ASSERT_EQ(celda(2, gc::kId), QString::number(b));
    ASSERT_EQ(campo(frmEmpaque2024::kFecha)->text(), QStringLiteral("17/12/2026"));

    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"));
    w->cmdConfirmar->click();
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_DOUBLE_EQ(caja(a)["KG"].toDouble(), 30.5);
    EXPECT_FALSE(lang::isNull(fin(322))) << "the lot of the day shown";
    EXPECT_TRUE(lang::isNull(fin(321))) << "the lot of the order's last box's day";
}

// A weight too large for a box is refused at the editor by its cause: it never reaches the grid
// or the confirmation, which writes the other corrections and leaves that box as it was.
TEST_F(Correcciones, AnOverflowingWeightNeverReachesTheGridAndTheOthersAreWritten)
{
    modoEdicion();
    editar(1, gc::kKg, QStringLiteral("30,5"));
    testsupport::dialogs().answer(ui::vbOK, estacion::kKilosExcesivos);
    editar(2, gc::kKg, QStringLiteral("99999999999999999999"));
    EXPECT_TRUE(!w->txtEdit->isHidden());
    w->txtEdit_KeyDown(27, 0);
    ASSERT_EQ(celda(2, gc::kKg), QStringLiteral("21"));

    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"));
    w->cmdConfirmar->click();
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_DOUBLE_EQ(caja(a)["KG"].toDouble(), 30.5);
    EXPECT_DOUBLE_EQ(caja(b)["KG"].toDouble(), 21);
    EXPECT_FALSE(caja(c).isEmpty());
    EXPECT_FALSE(caja(d).isEmpty());
}

// Another station rewrites a box after the load: a box this operator did not correct keeps the
// other station's weight, and only the corrected values of the others are written.
TEST_F(Correcciones, EditModeWritesOnlyTheCorrectedBoxesOverAnotherStationsRewrite)
{
    modoEdicion();
    mostrarActiva();
    corregirConTeclas(1, gc::kKg, QStringLiteral("30,5"));
    corregirConTeclas(3, gc::kObservaciones, QStringLiteral("golpe"));
    EXPECT_TRUE(w->cmdConfirmar->isEnabled());
    otraEstacionReescribe(b, "25");
    QVariantMap antesA = caja(a), antesC = caja(c);
    const QVariantMap antesB = caja(b), antesD = caja(d), antesOtra = caja(otra);
    ASSERT_DOUBLE_EQ(antesB["KG"].toDouble(), 25);

    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"));
    QTest::mouseClick(w->cmdConfirmar, Qt::LeftButton);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);

    EXPECT_EQ(comoTexto(caja(b)), comoTexto(antesB));
    EXPECT_EQ(comoTexto(caja(d)), comoTexto(antesD));
    EXPECT_EQ(comoTexto(caja(otra)), comoTexto(antesOtra));
    // Of a and c only the corrected column changed.
    QVariantMap despuesA = caja(a), despuesC = caja(c);
    EXPECT_DOUBLE_EQ(despuesA.take("KG").toDouble(), 30.5);
    antesA.remove("KG");
    EXPECT_EQ(comoTexto(despuesA), comoTexto(antesA));
    EXPECT_EQ(despuesC.take("OBSERVACIONES").toString(), QStringLiteral("golpe"));
    antesC.remove("OBSERVACIONES");
    EXPECT_EQ(comoTexto(despuesC), comoTexto(antesC));
}

// A box corrected or removed here that another station rewrote or deleted after the load: the
// confirmation is refused naming the box by the number the grid shows, and nothing of it is
// written; the grid keeps the corrections for another look.
TEST_F(Correcciones, EditModeRefusesABoxChangedSinceTheLoadAndWritesNothing)
{
    struct Caso {
        const char* nombre;
        bool corregida;        // box a, corrected here; else box c, removed here
        const char* sentencia; // %1: the box
        const char* aviso;
    };
    const Caso casos[] = {
        {"corrected box rewritten", true, "UPDATE V_MV_TROPA_EMPAQUE SET KG = 25 WHERE ID = %1",
         "La caja 1 fue modificada por otra estacion"},
        {"corrected box deleted", true, "DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = %1",
         "La caja 1 fue borrada por otra estacion"},
        {"removed box's pieces changed", false,
         "UPDATE V_MV_TROPA_EMPAQUE SET Bultos = 4 WHERE ID = %1",
         "La caja 3 fue modificada por otra estacion"},
        {"removed box deleted", false, "DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = %1",
         "La caja 3 fue borrada por otra estacion"},
    };
    mostrarActiva();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        cajasDelPedido();
        modoEdicion();
        corregirConTeclas(1, gc::kKg, QStringLiteral("30,5"));
        clicEnCelda(3, gc::kKg);
        QTest::keyClick(w->MSFlexGrid5, Qt::Key_Delete);
        ASSERT_EQ(celda(3, gc::kId), QString::number(d));
        otraEstacion(QString::fromUtf8(k.sentencia).arg(k.corregida ? a : c));
        const QVariantMap antesA = caja(a), antesB = caja(b), antesC = caja(c);

        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(k.aviso));
        QTest::mouseClick(w->cmdConfirmar, Qt::LeftButton);
        EXPECT_EQ(testsupport::dialogs().pending(), 0);

        EXPECT_EQ(comoTexto(caja(a)), comoTexto(antesA));
        EXPECT_EQ(comoTexto(caja(b)), comoTexto(antesB));
        EXPECT_EQ(comoTexto(caja(c)), comoTexto(antesC));
        EXPECT_TRUE(lang::isNull(fin(321)));
        EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("30,5"));
        EXPECT_EQ(g().Rows(), 5);
        EXPECT_TRUE(w->cmdConfirmar->isEnabled());
        EXPECT_FALSE(core::gDB().gCnn.isInTransaction());
    }
}

// "Cancelar" empties the corrections with the grid; "Cargar  >" then, with a piece refused or
// accepted, leaves nothing to confirm, and a confirmation asked anyway deletes no box.
TEST_F(Correcciones, InEditModeCancelLeavesNothingToConfirm)
{
    modoEdicion();
    mostrarActiva();
    clicEnCelda(2, gc::kKg);
    QTest::keyClick(w->MSFlexGrid5, Qt::Key_Delete);
    EXPECT_TRUE(w->cmdConfirmar->isEnabled());
    QTest::mouseClick(w->CmdInicializa, Qt::LeftButton);
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_FALSE(w->cmdConfirmar->isEnabled());
    EXPECT_FALSE(w->modelo().hayCorrecciones());

    const int antes = cajas();
    for (const QString& pieza : {QStringLiteral("X9"), QStringLiteral("D1")}) {
        SCOPED_TRACE(pieza.toStdString());
        campo(frmEmpaque2024::kPieza)->setText(pieza);
        const auto respuestas =
            std::make_unique<estaciontest::Respuestas>(estaciontest::Respuestas::desistir);
        QTest::mouseClick(w->CmdCargar, Qt::LeftButton);
        EXPECT_FALSE(w->cmdConfirmar->isEnabled());
    }
    testsupport::dialogs().answer(ui::vbOK, estacion::kSinCorrecciones);
    w->cmdConfirmar_Click();
    EXPECT_EQ(cajas(), antes);
    EXPECT_FALSE(caja(b).isEmpty());
}

// The cell editor's texts that are no value of their cell are told by their cause, and the
// editor stays open with the text; the cell and the box keep what they held.
TEST_F(Correcciones, TheCellEditorTellsWhyATextIsNoValueOfItsCell)
{
    modoEdicion();
    mostrarActiva();
    struct Caso {
        int columna;
        const char* texto;
        QString aviso;
    };
    const Caso casos[] = {
        {gc::kKg, "abc", estacion::kKilosNoNumero + "abc"},
        {gc::kKg, "1e3", estacion::kKilosNoNumero + "1e3"},
        {gc::kKg, "-7", estacion::kKilosNegativos + "-7"},
        {gc::kKg, "99999999999999999999",
         estacion::kKilosExcesivos + "99999999999999999999 (maximo 999999999,99 kg)"},
        {gc::kKg, "", estacion::kKilosFaltan},
        {gc::kKg, "3", QStringLiteral("El kilaje ingresado es menor al minimo permitido!")},
        {gc::kKg, "700", QStringLiteral("El kilaje ingresado es mayor al maximo permitido!")},
        {gc::kBultos, "dos", estacion::kPiezasNoNumero + "dos"},
        {gc::kBultos, "-2", estacion::kPiezasNegativas + "-2"},
        {gc::kBultos, "99999999999", estacion::kPiezasExcesivas + "99999999999"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        testsupport::dialogs().clear();
        testsupport::dialogs().answer(ui::vbOK);
        corregirConTeclas(2, k.columna, QString::fromUtf8(k.texto));
        ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
        EXPECT_EQ(testsupport::dialogs().shown()[0].prompt.toStdString(), k.aviso.toStdString());
        EXPECT_TRUE(w->txtEdit->isVisible());
        QTest::keyClick(w->txtEdit, Qt::Key_Escape);
        EXPECT_FALSE(w->txtEdit->isVisible());
        EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("21"));
        EXPECT_EQ(celda(2, gc::kBultos), QStringLiteral("2"));
        EXPECT_FALSE(w->cmdConfirmar->isEnabled());
    }
    EXPECT_DOUBLE_EQ(caja(b)["KG"].toDouble(), 21);
}

// Left with the mouse instead of a confirming key, the editor's text is still the model's to
// judge: one that is no weight is told and dropped (never taken as no weight, which would delete
// the box), a weight is taken without the limits; a text still in the editor when "Confirmar
// Modificacion" is clicked is confirmed with the rest.
TEST_F(Correcciones, TheEditorLeftWithTheMouseHandsItsTextToTheModel)
{
    modoEdicion();
    mostrarActiva();
    clicEnCelda(2, gc::kKg, true);
    QTest::keyClick(w->txtEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->txtEdit, QStringLiteral("abc"));
    testsupport::dialogs().answer(ui::vbOK, estacion::kKilosNoNumero + QStringLiteral("abc"));
    clicEnCelda(1, gc::kSec);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_FALSE(w->txtEdit->isVisible());
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("21"));
    EXPECT_FALSE(w->cmdConfirmar->isEnabled());

    // Below the minimum, by the mouse: taken as typed.
    clicEnCelda(2, gc::kKg, true);
    QTest::keyClick(w->txtEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->txtEdit, QStringLiteral("3"));
    clicEnCelda(1, gc::kSec);
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("3"));

    clicEnCelda(1, gc::kObservaciones, true);
    QTest::keyClicks(w->txtEdit, QStringLiteral("golpe"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"));
    QTest::mouseClick(w->cmdConfirmar, Qt::LeftButton);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_DOUBLE_EQ(caja(b)["KG"].toDouble(), 3);
    EXPECT_EQ(caja(a)["OBSERVACIONES"].toString(), QStringLiteral("golpe"));
}

// The grid shows each correction as the box will hold it: kilos to the hundredth its label
// prints.
TEST_F(Correcciones, ACorrectedWeightIsShownAndWrittenAsTheBoxHoldsIt)
{
    modoEdicion();
    mostrarActiva();
    corregirConTeclas(1, gc::kKg, QStringLiteral("30,555"));
    EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("30,56"));
    // The cell's own text corrects nothing; the weight as read again undoes the correction.
    corregirConTeclas(2, gc::kKg, QStringLiteral("21"));
    corregirConTeclas(1, gc::kKg, QStringLiteral("20"));
    EXPECT_FALSE(w->cmdConfirmar->isEnabled());
    corregirConTeclas(1, gc::kKg, QStringLiteral("30,555"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"));
    QTest::mouseClick(w->cmdConfirmar, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(caja(a)["KG"].toDouble(), 30.56);
}

TEST_F(Correcciones, EditorOpensOnlyOnEditableCellsAndItsKeysGiveBackOrDrop)
{
    w->cargaTropa();
    // Outside edit mode nothing opens; Delete still removes a grid row.
    ir(1, gc::kKg);
    w->MSFlexGrid5_DblClick();
    EXPECT_FALSE(!w->txtEdit->isHidden());

    w->modelo().fijarModo(estacion::Modo::Edicion);
    w->cargaTropa();
    struct Caso {
        int fila;
        int columna;
        bool abre;
    };
    const Caso casos[] = {
        {1, gc::kKg, true},  {1, gc::kObservaciones, true}, {1, gc::kBultos, true},
        {1, gc::kId, false}, {1, gc::kSec, false},          {1, gc::kArticulo, false},
        {4, gc::kKg, false}, // a box with a voucher
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(testing::Message() << k.fila << "/" << k.columna);
        ir(k.fila, k.columna);
        int tecla = '7';
        w->MSFlexGrid5_KeyPress(tecla);
        EXPECT_EQ(!w->txtEdit->isHidden(), k.abre);
        if (k.abre) {
            EXPECT_EQ(w->txtEdit->text(), QStringLiteral("7"));
        }
        w->txtEdit_KeyDown(27, 0);
    }

    // A double click keeps the cell's text; a second decimal separator is dropped.
    ir(2, gc::kKg);
    w->MSFlexGrid5_DblClick();
    EXPECT_EQ(w->txtEdit->text(), QStringLiteral("21"));
    int punto = '.';
    w->txtEdit_KeyPress(punto);
    EXPECT_EQ(punto, ',');
    w->txtEdit->setText(QStringLiteral("21,5"));
    int coma = ',';
    w->txtEdit_KeyPress(coma);
    EXPECT_EQ(coma, 0);

    // Below the minimum: told, the editor stays, the cell keeps its text; Esc drops it.
    w->txtEdit->setText(QStringLiteral("3"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("menor al minimo permitido"));
    w->txtEdit_KeyDown(13, 0);
    EXPECT_TRUE(!w->txtEdit->isHidden());
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("21"));
    w->txtEdit_KeyDown(27, 0);
    EXPECT_FALSE(!w->txtEdit->isHidden());
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("21"));

    // Down gives a valid weight back and moves to the next row; the database is untouched.
    w->MSFlexGrid5_DblClick();
    w->txtEdit->setText(QStringLiteral("21,5"));
    w->txtEdit_KeyDown(40, 0);
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("21,5"));
    EXPECT_EQ(g().Row(), 3);
    EXPECT_DOUBLE_EQ(caja(b)["KG"].toDouble(), 21);

    // Insert adds an empty row below; Delete removes the current one, never the last two.
    w->MsflexKey(w->MSFlexGrid5, 45);
    EXPECT_EQ(g().Rows(), 7);
    EXPECT_TRUE(celda(4, gc::kId).isEmpty());
    w->MsflexKey(w->MSFlexGrid5, 46);
    EXPECT_EQ(g().Rows(), 6);
}

TEST_F(Correcciones, ReweighAndDeleteFromTheGridKeepGridAndTableInStep)
{
    instalarEtiquetas();
    w->cargaTropa();
    ir(1, gc::kKg);
    w->MSFlexGrid5_Click();
    EXPECT_TRUE(w->ModoModificacion());
    EXPECT_EQ(campo(frmEmpaque2024::kCategoria)->text(), QStringLiteral("1001 "));
    EXPECT_EQ(campo(frmEmpaque2024::kKilos)->text(), QStringLiteral("20"));
    EXPECT_EQ(campo(frmEmpaque2024::kPiezas)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lblplanilla->text(), QStringLiteral("7"));
    EXPECT_EQ(w->lblCategoria->text(), QStringLiteral("Bife angosto sin hueso"));
    EXPECT_EQ(w->prevRow(), 1);

    // Re-weighed: the table and the grid take the weight, its label is printed again.
    w->ChkImprimir->setChecked(true);
    campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("26"));
    w->cmdReimprimirUno->setEnabled(true);
    w->cmdReimprimirUno->click();
    EXPECT_DOUBLE_EQ(caja(a)["KG"].toDouble(), 26);
    EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("26"));
    EXPECT_EQ(impresos().size(), 1);

    // The correction is done: the box is no longer chosen.
    EXPECT_FALSE(w->ModoModificacion());

    // Weight 0 asks first; No keeps the box, Yes deletes it and no label is asked for it.
    ir(1, gc::kKg);
    w->MSFlexGrid5_Click();
    campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("0"));
    testsupport::dialogs().answer(ui::vbNo, QStringLiteral("Esta seguro de borrar"));
    w->cmdReimprimirUno->click();
    EXPECT_FALSE(caja(a).isEmpty());
    EXPECT_EQ(celda(1, gc::kId), QString::number(a));
    EXPECT_EQ(impresos().size(), 2);
    ir(1, gc::kKg);
    w->MSFlexGrid5_Click();
    campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("0"));
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Esta seguro de borrar"));
    w->cmdReimprimirUno->click();
    EXPECT_TRUE(caja(a).isEmpty());
    EXPECT_EQ(celda(1, gc::kId), QStringLiteral("0"));
    EXPECT_TRUE(celda(1, gc::kArticulo).isEmpty());
    EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("0"));
    EXPECT_EQ(impresos().size(), 2);
    EXPECT_EQ(valor("SELECT SESSION_CONTEXT(N'usuario_logueado')").toString(),
              QStringLiteral("ana"));

    // "Borrar": No changes nothing; Yes empties the row and the box is gone.
    w->CmdBorrarCuarteo->setEnabled(true);
    ir(2, gc::kKg);
    w->MSFlexGrid5_Click();
    testsupport::dialogs().answer(ui::vbNo, QStringLiteral("Esta seguro de borrar"));
    w->CmdBorrarCuarteo->click();
    EXPECT_FALSE(caja(b).isEmpty());
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Esta seguro de borrar"));
    w->CmdBorrarCuarteo->click();
    EXPECT_TRUE(caja(b).isEmpty());
    for (int col = 0; col < gc::kCantidadColumnas; ++col)
        EXPECT_TRUE(celda(2, col).isEmpty()) << col;
    // On the emptied row and on the empty last row it deletes nothing and tells why.
    testsupport::dialogs()
        .answer(ui::vbOK, QStringLiteral("Elija en la grilla la caja"))
        .answer(ui::vbOK, QStringLiteral("Elija en la grilla la caja"));
    w->CmdBorrarCuarteo->click();
    ir(g().Rows() - 1, 0);
    w->MSFlexGrid5_Click();
    w->CmdBorrarCuarteo->click();
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE").toInt(), 4);
}

TEST_F(Correcciones, TotalsCompareThePieceWithTheGridsWeights)
{
    w->cargaTropa();
    struct Caso {
        const char* pieza;
        const char* diferencia;
        QColor texto;
        QColor fondo;
    };
    const Caso casos[] = {
        {"100", "14", Qt::green, Qt::black},
        {"86", "0", Qt::green, Qt::black},
        {"50,5", "-35,5", Qt::white, Qt::red},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.pieza);
        w->lblKg->setText(QString::fromUtf8(k.pieza));
        w->Totalizar();
        EXPECT_EQ(w->lblKGTot[1]->text(), QStringLiteral("86"));
        EXPECT_EQ(w->lblKGTot[2]->text(), QString::fromUtf8(k.diferencia));
        EXPECT_EQ(w->lblKGTot[2]->palette().color(QPalette::WindowText), k.texto);
        EXPECT_EQ(w->lblKGTot[2]->palette().color(QPalette::Window), k.fondo);
    }
}

// "Borrar" with the link lost anywhere: the box is gone exactly when its grid row was emptied.
TEST_F(Correcciones, ALinkLostAnywhereDeletesTheBoxAndItsRowOrNeither)
{
    int fila = 0;
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             if (caja(b).isEmpty())
                 b = nuevaCaja(15, 2, 21, "1001", 2, "NULL", "NULL");
             w->cargaTropa();
             for (int r = 1; r < g().Rows(); ++r)
                 if (celda(r, gc::kId) == QString::number(b))
                     fila = r;
             ir(fila, gc::kKg);
             w->MSFlexGrid5_Click();
             w->CmdBorrarCuarteo->setEnabled(true);
         },
         [&] { w->CmdBorrarCuarteo->click(); },
         [&](const testsupport::Corte& corte) {
             const bool borrada = caja(b).isEmpty();
             EXPECT_EQ(celda(fila, gc::kId).isEmpty(), borrada);
             if (!borrada && corte.respuesta == testsupport::Respuesta::Reintentar) {
                 EXPECT_GT(corte.cajas, 1) << "the question, then why the box stays";
             }
             EXPECT_FALSE(caja(a).isEmpty());
         }});
    EXPECT_GE(posiciones, 2);
}

// The edit-mode rewrite with the link lost anywhere: every edit written and the day's lots
// stamped, or nothing changed and the grid kept for another try.
TEST_F(Correcciones, ALinkLostAnywhereRewritesEveryEditOrNone)
{
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn, {[&] {
                               sql("DELETE FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = 15");
                               a = nuevaCaja(15, 1, 20, "1001", 2, "NULL", "NULL");
                               b = nuevaCaja(15, 2, 21, "1001", 2, "NULL", "NULL");
                               c = nuevaCaja(15, 3, 22, "2002", 1, "NULL", "NULL");
                               sql("UPDATE V_MV_TROPA SET FECHAHORAFINMENUDENCIA = NULL");
                               w.reset();
                               w = std::make_unique<frmEmpaque2024>();
                               prepararVentana();
                               w->modelo().fijarModo(estacion::Modo::Edicion);
                               identificar(QStringLiteral("D1"));
                               w->cargaTropa();
                               editar(1, gc::kKg, QStringLiteral("30,5"));
                               editar(2, gc::kBultos, QStringLiteral("5"));
                               ir(3, gc::kKg);
                               w->MsflexKey(w->MSFlexGrid5, 46);
                           },
                           [&] { w->cmdConfirmar->click(); },
                           [&](const testsupport::Corte& corte) {
                               const bool escrita = caja(a)["KG"].toDouble() == 30.5;
                               EXPECT_EQ(caja(b)["BULTOS"].toInt() == 5, escrita);
                               EXPECT_EQ(caja(c).isEmpty(), escrita);
                               if (escrita) {
                                   EXPECT_FALSE(lang::isNull(fin(321)));
                                   EXPECT_EQ(g().Rows(), 2);
                               } else {
                                   EXPECT_DOUBLE_EQ(caja(a)["KG"].toDouble(), 20);
                                   EXPECT_TRUE(lang::isNull(fin(321)));
                                   EXPECT_TRUE(w->cmdConfirmar->isEnabled());
                                   EXPECT_GT(corte.cajas, 0);
                               }
                           }});
    EXPECT_GE(posiciones, 4);
}

} // namespace
