// The station's pieces: identification of half and cut codes against a slaughter weight list,
// carcass stock and quartering rows; the mark that takes a piece for the order (also against a
// second station); the piece list's "Borrar" and the replay of an order's marked pieces.
#include "station_grid_fixture.h"
#include "station_lookup_window.h"
#include "support/enlace_perdido.h"

#include "packing/station/station_keys.h"
#include "platform/ui/exit_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace
{

using estaciontest::Planta;

const QString kFaena = QStringLiteral("LA FAENA AUN NO ESTA FINALIZADA O NO EXISTE");

class Piezas : public Planta
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        articulo("NOV", "NOVILLO", "  DV", "   B");
        articulo("COR", "CORDERO", "  OV", "   O");
        articulo("1010", "BIFE ANGOSTO", "  DV", "   B");
        // Weight list: cattle animals 3, 4, 5 of lot 100, sheet 7 (rows 1 to 3), and a sheep of
        // lot 300 (row 4) on a cattle station.
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
            "VALUES (100, 7, 3, 20.5, 19.75, 'NOV')");
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
            "VALUES (100, 7, 4, 21, 22, 'NOV')");
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
            "VALUES (100, 7, 5, 23, 24, 'NOV')");
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
            "VALUES (300, 8, 1, 15, 14, 'COR')");
        // Stock halves: 1 free (D of animal 1), 2 another order's, 3 this order's with its
        // quartering kilos, 4 free with kilos 0. Animal 3 has no stock.
        stock(3, "D", "NULL", "NULL", "NULL", 40);
        stock(3, "I", "'77'", "'EMP'", "0", 39);
        stock(4, "D", "'55'", "'EMP'", "18.4", 42);
        stock(4, "I", "''", "NULL", "0", 44);
        // Cuts: 1 free, 2 another order's, 3 this order's.
        cuarteo("NULL", "NULL");
        cuarteo("'77'", "'EMP'");
        cuarteo("'55'", "'EMP'");
        sql("INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
            "FECHA) VALUES (300, 8, 1, 'COR', 'D', 15, '2024-05-10')");
        w->InicializaListV();
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("55"));
        w->modelo().cargar(55);
        w->modelo().fijarLimites(5, 600);
    }
    static void stock(int secuencia, const char* lado, const char* remito, const char* tc,
                      const char* cuarteo, int kg)
    {
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, "
                           "CATEGORIA, LADO, NROREMITO, TC, KgCuarteoIngreso, KG, FECHA) VALUES "
                           "(100, 7, %1, 'NOV', '%2', %3, %4, %5, %6, '2024-05-10')")
                .arg(secuencia)
                .arg(QString::fromLatin1(lado), QString::fromLatin1(remito),
                     QString::fromLatin1(tc), QString::fromLatin1(cuarteo))
                .arg(kg)
                .toUtf8()
                .constData());
    }
    static void cuarteo(const char* comprobante, const char* tc)
    {
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, SECUENCIA, "
                           "KG, IDARTICULO, IDCOMPROBANTE, TC) VALUES (200, 9, 1, 30.5, '1010', "
                           "%1, %2)")
                .arg(QString::fromLatin1(comprobante), QString::fromLatin1(tc))
                .toUtf8()
                .constData());
    }
    static QString texto(const QString& consulta)
    {
        return lang::textOf(valor(consulta.toUtf8().constData()));
    }
    // The mark of a row: order, type and kilos, separated by "|" (a Null as "null").
    static QString marca(const char* tabla, int id)
    {
        const bool stock = QByteArray(tabla) == "V_MV_TROPA_STOCK";
        const QVariantList fila =
            core::gDB()
                .gCnn
                .Execute(QStringLiteral("SELECT %1, TC, %2 FROM %3 WHERE ID = %4")
                             .arg(stock ? "NROREMITO" : "IDCOMPROBANTE",
                                  stock ? "KgCuarteoIngreso" : "KG", QString::fromLatin1(tabla))
                             .arg(id))
                .rows.value(0);
        if (fila.isEmpty())
            return {};
        QStringList partes;
        for (int i = 0; i < 3; ++i)
            partes << (lang::isNull(fila[i]) && i != 1 ? QStringLiteral("null")
                                                       : lang::textOf(fila[i]));
        return partes.join(u'|');
    }
    int entradas() const { return w->ListVTropas->topLevelItemCount(); }
    QString codigoEntrada(int i) const { return w->ListVTropas->topLevelItem(i)->text(6); }
    // The pieces that carry order 55's mark, halves and cuts.
    // The list entry of a code; -1 when it is not listed.
    int indiceDe(const QString& codigo) const
    {
        for (int i = 0; i < entradas(); ++i)
            if (codigoEntrada(i).compare(codigo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    void seleccionar(const QString& codigo)
    {
        w->ListVTropas->setCurrentItem(w->ListVTropas->topLevelItem(indiceDe(codigo)));
    }
    static int piezasDelPedido()
    {
        return valor("SELECT (SELECT COUNT(*) FROM V_MV_TROPA_STOCK WHERE NROREMITO = '55' AND "
                     "TC = 'EMP') + (SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE "
                     "IDCOMPROBANTE = '55' AND TC = 'EMP')")
            .toInt();
    }
};

struct Caso {
    const char* codigo;
    const char* mensaje; // "" when accepted
    const char* idStock; // lblIdSTock afterwards
    const char* kg;      // lblKg
    const char* actual;  // field 5 "Kg Actual" ("-" when not checked)
    const char* tabla;   // the row whose mark is checked
    int id;
    const char* marcaDespues;
};

TEST_F(Piezas, CodesAreIdentifiedMarkedAndListedOrRefused)
{
    const Caso casos[] = {
        {"D1", "", "1", "20,5", "20,5", "V_MV_TROPA_STOCK", 1, "55|EMP|20,5"},
        {"d1", "", "1", "20,5", "20,5", "V_MV_TROPA_STOCK", 1, "55|EMP|20,5"},
        {"i2", "", "4", "22", "22", "V_MV_TROPA_STOCK", 4, "55|EMP|22"},
        {"D2", "", "3", "21", "18,4", "V_MV_TROPA_STOCK", 3, "55|EMP|18,4"},
        {"I1", "ESTA PIEZA FUE PROCESADA 77", "0", "", "-", "V_MV_TROPA_STOCK", 2, "77|EMP|0"},
        {"D9", "Pieza inexistente!", "0", "", "-", "V_MV_TROPA_STOCK", 1, "null||null"},
        {"D3", "LA FAENA AUN NO ESTA FINALIZADA", "0", "", "-", "V_MV_TROPA_STOCK", 1,
         "null||null"},
        {"X1", "Pieza inexistente!", "0", "", "-", "V_MV_TROPA_STOCK", 1, "null||null"},
        {"12", "Pieza inexistente!", "0", "", "-", "V_MV_TROPA_STOCK", 1, "null||null"},
        {"C1", "", "1", "30,5", "30,5", "V_MV_TROPA_CUARTEODESP", 1, "55|EMP|30,5"},
        {"c2", "ESTA PIEZA FUE PROCESADA 77", "0", "", "-", "V_MV_TROPA_CUARTEODESP", 2,
         "77|EMP|30,5"},
        {"C3", "", "3", "30,5", "30,5", "V_MV_TROPA_CUARTEODESP", 3, "55|EMP|30,5"},
        {"C9", "LA FAENA AUN NO ESTA FINALIZADA", "0", "", "-", "V_MV_TROPA_CUARTEODESP", 9, ""},
        // A sheep half on a cattle station: refused naming both species, left free.
        {"D4", "La pieza D4 es de especie OVINA: esta estacion empaca especie BOVINA", "0", "", "-",
         "V_MV_TROPA_STOCK", 5, "null||null"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Start from a fresh piece list and a piece shown from before.
        sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = NULL, TC = NULL, KgCuarteoIngreso = NULL "
            "WHERE ID = 1");
        sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = '', TC = NULL, KgCuarteoIngreso = 0 "
            "WHERE ID = 4");
        w->CargarTropasPreparadas();
        w->lblKg->clear();
        w->lblIdSTock->setText(QStringLiteral("4"));
        const QString antes4 = marca("V_MV_TROPA_STOCK", 4);

        const bool acepta = QByteArray(c.mensaje).isEmpty();
        if (!acepta)
            testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.mensaje));
        identificar(QString::fromLatin1(c.codigo));
        EXPECT_EQ(w->ErrorValidacion(), !acepta);
        EXPECT_EQ(w->lblIdSTock->text(), c.idStock);
        // A refused piece leaves none of its detail on screen.
        EXPECT_EQ(w->lblKg->text(), c.kg);
        if (!acepta) {
            EXPECT_TRUE(w->lbltropa->text().isEmpty());
            EXPECT_TRUE(w->lblplanilla->text().isEmpty());
            EXPECT_TRUE(campo(frmEmpaque2024::kKilosAnimal)->text().isEmpty());
        }
        if (QByteArray(c.actual) != "-") {
            EXPECT_EQ(campo(frmEmpaque2024::kKilosAnimal)->text(), c.actual);
        }
        EXPECT_EQ(marca(c.tabla, c.id), c.marcaDespues);
        // The list is the order's pieces: the accepted one among them, once.
        EXPECT_EQ(entradas(), piezasDelPedido());
        EXPECT_EQ(w->TxtTotal->text(), QString::number(entradas()));
        int listada = 0;
        for (int i = 0; i < entradas(); ++i)
            listada +=
                codigoEntrada(i).compare(QString::fromLatin1(c.codigo), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(listada, acepta ? 1 : 0);
        if (acepta) {
            EXPECT_EQ(campo(frmEmpaque2024::kPieza)->text(), "");
        } else {
            // A failed identification leaves nothing to mark: the earlier piece stays free.
            const int antes = entradas();
            w->CmdOtro_Click();
            EXPECT_EQ(entradas(), antes);
            EXPECT_EQ(marca("V_MV_TROPA_STOCK", 4), antes4);
        }
    }
    // A cut marks its own row, not the stock half with the same number.
    EXPECT_EQ(marca("V_MV_TROPA_STOCK", 3), "55|EMP|18,4");
}

TEST_F(Piezas, AcceptedPieceFillsTheDetailLabels)
{
    identificar(QStringLiteral("D2"));
    EXPECT_EQ(w->lbltropa->text(), "100");
    EXPECT_EQ(w->lblplanilla->text(), "7");
    EXPECT_EQ(w->lblLado->text(), "D");
    EXPECT_EQ(w->lblSecuencia->text(), "4");
    EXPECT_EQ(w->lblKGTot[0]->text(), "21");
    EXPECT_EQ(w->lblKGTot[1]->text(), "2,6");
    EXPECT_EQ(w->lblCategoriaTropa->text(), "NOV");
    EXPECT_EQ(w->LblEspecie->text(), "   B");
    EXPECT_EQ(w->lblDetalle->text(), "NOVILLO");
    EXPECT_EQ(campo(frmEmpaque2024::kIdTropa)->text(), "100");
    EXPECT_FALSE(w->LblFhFaena->text().isEmpty());
    // The list entry carries the labels and the code.
    const QTreeWidgetItem* e = w->ListVTropas->topLevelItem(0);
    EXPECT_EQ(e->text(0), "100");
    EXPECT_EQ(e->text(3), "D");
    EXPECT_EQ(e->text(6), "D2");
    EXPECT_EQ(e->text(7), "3");
    EXPECT_EQ(e->text(8), "NOVILLO");

    // Identifying it again renews the mark and keeps one entry.
    identificar(QStringLiteral("D2"));
    EXPECT_EQ(entradas(), piezasDelPedido());
    EXPECT_EQ(indiceDe(QStringLiteral("D2")), 0);
}

TEST_F(Piezas, LetterAloneIsAnUnknownPieceToldByTheValidation)
{
    w->lblIdSTock->setText(QStringLiteral("1"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Pieza inexistente!"));
    identificar(QStringLiteral("D"));
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_EQ(testsupport::dialogs().shown()[0].title, "Aviso al operador...");
    EXPECT_TRUE(w->ErrorValidacion());
    EXPECT_EQ(w->lblIdSTock->text(), "0");
    w->CmdOtro_Click();
    EXPECT_EQ(entradas(), piezasDelPedido());
    EXPECT_EQ(indiceDe(QStringLiteral("D1")), -1);
    EXPECT_EQ(marca("V_MV_TROPA_STOCK", 1), "null||null");
}

TEST_F(Piezas, EmptyPieceFieldAsksForThePiece)
{
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("debe informar la pieza"));
    identificar(QStringLiteral("  "));
    EXPECT_EQ(entradas(), 0);
}

TEST_F(Piezas, PieceTakenByAnotherStationBeforeAgregarIsRefused)
{
    identificar(QStringLiteral("C1"));
    ASSERT_NE(indiceDe(QStringLiteral("C1")), -1);
    // A second station takes the accepted piece over.
    {
        ado::Connection otra;
        otra.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;UId=sa;"
                                 "Pwd=x;")
                      .arg(testsupport::programFolder()));
        otra.Execute(QStringLiteral("UPDATE V_MV_TROPA_CUARTEODESP SET IDCOMPROBANTE = '88', "
                                    "TC = 'EMP', KG = 29 WHERE ID = 1"));
    }
    ASSERT_EQ(w->lblIdSTock->text(), "1");
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("ESTA PIEZA FUE PROCESADA 88"));
    w->CmdOtro_Click();
    EXPECT_EQ(indiceDe(QStringLiteral("C1")), -1);
    EXPECT_EQ(entradas(), piezasDelPedido());
    EXPECT_EQ(w->TxtTotal->text(), QString::number(entradas()));
    EXPECT_EQ(marca("V_MV_TROPA_CUARTEODESP", 1), "88|EMP|29");
    EXPECT_EQ(w->lblIdSTock->text(), "0");
}

TEST_F(Piezas, AgregarWithoutIdentifiedPieceWritesNothing)
{
    for (const char* id : {"", "0", "-3", "abc"}) {
        w->lblIdSTock->setText(QString::fromLatin1(id));
        w->CmdOtro_Click();
        EXPECT_EQ(entradas(), piezasDelPedido()) << id;
    }
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) FROM V_MV_TROPA_STOCK WHERE TC = 'EMP'")), "2");
}

TEST_F(Piezas, ActualWeightConfirmationRemarksWithTheNewWeight)
{
    identificar(QStringLiteral("D1"));
    campo(frmEmpaque2024::kKilosAnimal)->setText(QStringLiteral("19.25"));
    w->txtFields_KeyDown(frmEmpaque2024::kKilosAnimal, teclas::kEnter, 0);
    EXPECT_FALSE(w->ErrorValidacion());
    EXPECT_EQ(marca("V_MV_TROPA_STOCK", 1), "55|EMP|19,25");
    EXPECT_EQ(w->lblKGTot[1]->text(), "1,25");
    EXPECT_EQ(entradas(), piezasDelPedido());

    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("menor al minimo"));
    campo(frmEmpaque2024::kKilosAnimal)->setText(QStringLiteral("4.99"));
    w->txtFields_KeyDown(frmEmpaque2024::kKilosAnimal, teclas::kEnter, 0);
    EXPECT_TRUE(w->ErrorValidacion());
    EXPECT_EQ(marca("V_MV_TROPA_STOCK", 1), "55|EMP|19,25");
}

// A weight too large for its column is told as such, never passed over: the piece keeps its mark
// and the field stays refused.
TEST_F(Piezas, ATooLargeActualWeightIsToldNotPassedOver)
{
    identificar(QStringLiteral("D1"));
    const QString antes = marca("V_MV_TROPA_STOCK", 1);
    testsupport::dialogs().answer(
        ui::vbOK, QStringLiteral("El kilaje ingresado es demasiado grande: 99999999999999999999"));
    campo(frmEmpaque2024::kKilosAnimal)->setText(QStringLiteral("99999999999999999999"));
    w->txtFields_KeyDown(frmEmpaque2024::kKilosAnimal, teclas::kEnter, 0);
    EXPECT_TRUE(w->ErrorValidacion());
    EXPECT_EQ(marca("V_MV_TROPA_STOCK", 1), antes);
    EXPECT_EQ(entradas(), piezasDelPedido());
}

// Reintentar at the busy database's question identifies the piece again (asked again while the
// other station still holds the database); Cancelar then gives it up: the piece, read while
// another station holds the database, is not marked, and the field keeps its text refused.
TEST_F(Piezas, ReintentarValidatesTheFieldAgainAndCancelarTakesNothing)
{
    identificar(QStringLiteral("D1"));
    const QString antes = marca("V_MV_TROPA_STOCK", 4); // I2's row
    int preguntas = 0;
    {
        const estaciontest::Respuestas operador([&](const ui::DialogRecord& d) {
            if ((d.style & 7) == ui::vbRetryCancel)
                return ++preguntas == 1 ? int(ui::vbRetry) : int(ui::vbCancel);
            return estaciontest::Respuestas::desistir(d);
        });
        otraEstacionTomaLaBase();
        campo(frmEmpaque2024::kPieza)->setText(QStringLiteral("I2"));
        w->CampoValida(campo(frmEmpaque2024::kPieza));
        otraEstacionSueltaLaBase();
        EXPECT_EQ(operador.preguntasDeBaseOcupada(), 2);
    }
    EXPECT_EQ(preguntas, 2);
    EXPECT_TRUE(w->ErrorValidacion());
    EXPECT_EQ(campo(frmEmpaque2024::kPieza)->text(), QStringLiteral("I2"));
    EXPECT_FALSE(w->modelo().pieza().has_value());
    EXPECT_EQ(marca("V_MV_TROPA_STOCK", 4), antes);
}

// A mark refused (a weight its column cannot hold) or failed (another station holding the
// database: its question, given up) is told, and the piece's new weight is not taken: its mark
// and its list entry stay as they were.
// "Agregr/Modif" sends the actual weight without the field's limits; the mark first reads whether
// the order is still open.
TEST_F(Piezas, AFailedMarkIsToldAndTakesNothing)
{
    struct MarcaFallida {
        const char* nombre;
        const char* kilos;
        bool ocupada; // another station holds the database meanwhile
        const char* aviso;
    };
    const MarcaFallida casos[] = {
        {"a weight beyond its column", "99999999999999999999", false, "demasiado grande"},
        {"the database held by another station", "19.25", true, ""},
    };
    identificar(QStringLiteral("D1"));
    ASSERT_NE(indiceDe(QStringLiteral("D1")), -1);
    const QString antes = marca("V_MV_TROPA_STOCK", 1);
    const int listadas = entradas();
    for (const MarcaFallida& c : casos) {
        SCOPED_TRACE(c.nombre);
        campo(frmEmpaque2024::kKilosAnimal)->setText(QString::fromLatin1(c.kilos));
        {
            const estaciontest::Respuestas operador(&estaciontest::Respuestas::desistir);
            if (c.ocupada)
                otraEstacionTomaLaBase();
            w->CmdOtro->click();
            otraEstacionSueltaLaBase();
            const QString aviso = QString::fromLatin1(c.aviso);
            EXPECT_TRUE(c.ocupada
                            ? operador.preguntasDeBaseOcupada() == 1
                            : std::any_of(operador.vistas().cbegin(), operador.vistas().cend(),
                                          [&](const ui::DialogRecord& d) {
                                              return d.prompt.contains(aviso);
                                          }));
        }
        EXPECT_EQ(marca("V_MV_TROPA_STOCK", 1), antes);
        EXPECT_EQ(entradas(), listadas);
        EXPECT_EQ(entradas(), piezasDelPedido());
        EXPECT_EQ(w->TxtTotal->text(), QString::number(listadas));
    }
}

TEST_F(Piezas, BorrarFreesTheSelectedPieceInItsOwnTableOnlyWhereThisOrderHoldsIt)
{
    identificar(QStringLiteral("C3"));
    identificar(QStringLiteral("D2"));
    ASSERT_EQ(entradas(), 2);

    // Nothing selected: told, nothing freed.
    w->ListVTropas->clearSelection();
    w->ListVTropas->setCurrentItem(nullptr);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("No hay ningún registro seleccionado"));
    w->CmdBorrar_Click();
    EXPECT_EQ(entradas(), 2);
    EXPECT_EQ(marca("V_MV_TROPA_CUARTEODESP", 3), "55|EMP|30,5");

    // The cut entry, while the half is the piece shown: the cut row is freed.
    seleccionar(QStringLiteral("C3"));
    w->CmdBorrar_Click();
    EXPECT_EQ(entradas(), 1);
    EXPECT_EQ(w->TxtTotal->text(), "1");
    EXPECT_EQ(marca("V_MV_TROPA_CUARTEODESP", 3), "|EMP|30,5");
    EXPECT_EQ(marca("V_MV_TROPA_STOCK", 3), "55|EMP|18,4");

    // Another order took the half meanwhile: the entry goes, the other order's mark stays.
    sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = '77' WHERE ID = 3");
    w->ListVTropas->setCurrentItem(w->ListVTropas->topLevelItem(0));
    w->CmdBorrar_Click();
    EXPECT_EQ(entradas(), 0);
    EXPECT_EQ(w->TxtTotal->text(), "0");
    EXPECT_EQ(marca("V_MV_TROPA_STOCK", 3), "77|EMP|18,4");
}

TEST_F(Piezas, OpeningAnOrderReplaysItsMarkedPieces)
{
    // A listed piece whose mark is then taken off behind the station's back.
    identificar(QStringLiteral("D1"));
    ASSERT_EQ(entradas(), 3);
    sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = '' WHERE ID = 1");

    w->CargarTropasPreparadas();
    ASSERT_EQ(entradas(), 2);
    EXPECT_EQ(codigoEntrada(0), "D2");
    EXPECT_EQ(codigoEntrada(1), "C3");
    EXPECT_EQ(w->TxtTotal->text(), "2");
    EXPECT_EQ(marca("V_MV_TROPA_STOCK", 3), "55|EMP|18,4");

    // Clicking an entry shows its piece again and leaves its code in the field.
    w->ListVTropas_ItemClick(w->ListVTropas->topLevelItem(0));
    EXPECT_EQ(w->lblIdSTock->text(), "3");
    EXPECT_EQ(campo(frmEmpaque2024::kPieza)->text(), "D2");
    EXPECT_EQ(entradas(), 2);

    // An order without pieces, and edit mode, leave the list empty.
    campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("56"));
    w->CargarTropasPreparadas();
    EXPECT_EQ(entradas(), 0);
    EXPECT_EQ(w->TxtTotal->text(), "0");
    campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("55"));
    w->modelo().fijarModo(estacion::Modo::Edicion);
    w->CargarTropasPreparadas();
    EXPECT_EQ(entradas(), 0);
}

TEST_F(Piezas, FocusSelectsTheTextColoursTheFieldAndKeepsTheControlForTheLookUp)
{
    QLineEdit* pieza = campo(frmEmpaque2024::kPieza);
    pieza->setText(QStringLiteral("D1  "));
    w->txtFields_GotFocus(frmEmpaque2024::kPieza);
    EXPECT_EQ(w->ControlActual, pieza);
    EXPECT_EQ(pieza->selectedText(), "D1");
    EXPECT_EQ(pieza->palette().color(QPalette::Base), QColor(Qt::cyan));
    w->txtFields_LostFocus(frmEmpaque2024::kPieza);
    EXPECT_EQ(pieza->palette().color(QPalette::Base), QColor(Qt::white));
    w->txtFields_GotFocus(frmEmpaque2024::kKilos);
    EXPECT_EQ(campo(frmEmpaque2024::kKilos)->palette().color(QPalette::Base), QColor(Qt::black));
    bool cancelar = true;
    w->txtFields_Validate(frmEmpaque2024::kPieza, cancelar);
    EXPECT_FALSE(cancelar);
}

TEST_F(Piezas, EnterOnThePieceFieldIdentifiesThroughTheKeyPreview)
{
    w->show();
    w->activateWindow();
    QLineEdit* pieza = campo(frmEmpaque2024::kPieza);
    pieza->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pieza->hasFocus(); }, 2000));
    QTest::keyClicks(pieza, QStringLiteral("c1"));
    ASSERT_EQ(pieza->text(), "c1");
    QTest::keyClick(pieza, Qt::Key_Return);
    EXPECT_NE(indiceDe(QStringLiteral("c1")), -1);
    EXPECT_EQ(marca("V_MV_TROPA_CUARTEODESP", 1), "55|EMP|30,5");
    EXPECT_EQ(pieza->text(), "");
    // The road went on to the product; back on the piece field, F5 looks pieces up.
    pieza->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pieza->hasFocus(); }, 2000));
    // F5 in the window reaches the look-up with the piece field as its control.
    bool consultada = false;
    estaciontest::alMostrarse([&](lookup::Lib_FrmCons3& v) {
        consultada = true;
        v.CmdCancelar_Click();
    });
    QTest::keyClick(pieza, Qt::Key_F5);
    EXPECT_TRUE(consultada);
    EXPECT_EQ(w->ControlActual, pieza);
}

TEST_F(Piezas, ProductAndWeightChecks)
{
    articulo("6C", "SEIS CORTES", "  OV", "   O");
    articulo("3C", "TRES CORTES", "  OV", "   O");
    sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TipoDesposte', "
        "'DV')");
    struct CasoProducto {
        bool ovino;
        const char* codigo;
        const char* mensaje;
    } casos[] = {
        {true, "6C", ""},
        {true, "3C", "VALORES PERMITIDO PARA OVINOS: COC   COT    COD   6C"},
        {true, "ZZ", "El articulo ingresado no existe!"},
        {false, "1010", ""},
        {false, "COR", "VALORES NO PERMITIDOS (VERIFIQUE LA CATEGORIA SEA DV Y RUBRO B"},
        {false, "", ""},
    };
    QLineEdit* producto = campo(frmEmpaque2024::kCategoria);
    for (const CasoProducto& c : casos) {
        SCOPED_TRACE(c.codigo);
        w->modelo().elegirEspecie(c.ovino ? estacion::Especie::Ovina : estacion::Especie::Bovina);
        producto->setText(QString::fromLatin1(c.codigo));
        const bool acepta = QByteArray(c.mensaje).isEmpty();
        if (!acepta)
            testsupport::dialogs().answer(ui::vbOK, QString::fromLatin1(c.mensaje));
        w->CampoValida(producto);
        EXPECT_EQ(w->ErrorValidacion(), !acepta);
    }

    // The limits themselves are accepted; below the minimum is told first.
    QLineEdit* actual = campo(frmEmpaque2024::kKilosAnimal);
    for (const char* kilos : {"5", "600", "5,0000"}) {
        actual->setText(QString::fromLatin1(kilos));
        w->CampoValida(actual);
        EXPECT_FALSE(w->ErrorValidacion()) << kilos;
    }
    actual->setText(QStringLiteral("600.01"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("mayor al maximo"));
    w->CampoValida(actual);
    EXPECT_TRUE(w->ErrorValidacion());
    w->modelo().fijarLimites(700, w->PesoMaximo());
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("menor al minimo"));
    w->CampoValida(actual);
    EXPECT_TRUE(w->ErrorValidacion());
}

TEST_F(Piezas, OrdersInUseAreSeenInBothMarkTables)
{
    // Order 55 holds halves and cuts, 77 a half and a cut; 56 holds a cut only.
    sql("INSERT INTO V_MV_TROPA_CUARTEODESP (IDCOMPROBANTE, TC) VALUES ('56', 'EMP')");
    sql("INSERT INTO V_MV_TROPA_CUARTEODESP (IDCOMPROBANTE, TC) VALUES ('57', NULL)");
    EXPECT_TRUE(w->PedidoConPiezasMarcadas(QStringLiteral("55")));
    EXPECT_TRUE(w->PedidoConPiezasMarcadas(QStringLiteral(" 56 ")));
    EXPECT_FALSE(w->PedidoConPiezasMarcadas(QStringLiteral("57")));
    EXPECT_FALSE(w->PedidoConPiezasMarcadas(QStringLiteral("58")));
}

} // namespace

// The link lost for good while a piece is identified (the server gone: the connection cannot be
// opened again): the lost connection's question is asked once, and No ends the program with
// nothing else shown; the piece is not taken. Si opens the link again once the server is back, and
// the piece is identified then.
TEST_F(Piezas, ALinkLostForGoodIsAskedOnceAndTheStepEndsThere)
{
    ado::Connection& cnn = core::gDB().gCnn;
    const QString antes = marca("V_MV_TROPA_CUARTEODESP", 1);
    ado::faults::injectLostLink(cnn, 100000);
    ado::faults::injectFailedReopens(cnn, 100000);
    testsupport::dialogs().answer(ui::vbNo, QStringLiteral("Se perdio la conexion"));
    identificar(QStringLiteral("C1"));
    ado::faults::injectLostLink(cnn, 0);
    ado::faults::injectFailedReopens(cnn, 0);
    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_TRUE(ui::programEnding());
    EXPECT_FALSE(w->modelo().pieza().has_value());
    ui::resetExit();

    // The server back, Si at the question: the link is opened again and the piece taken.
    ado::faults::injectLostLink(cnn, 1);
    ado::faults::injectFailedReopens(cnn, 1);
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Se perdio la conexion"));
    identificar(QStringLiteral("C1"));
    EXPECT_EQ(testsupport::dialogs().shown().size(), 2);
    EXPECT_FALSE(ui::programEnding());
    ASSERT_TRUE(w->modelo().pieza().has_value());
    EXPECT_TRUE(marca("V_MV_TROPA_CUARTEODESP", 1).startsWith(u"55|EMP|"));
    EXPECT_NE(marca("V_MV_TROPA_CUARTEODESP", 1), antes);
}

// Marking and freeing a cut with the link lost anywhere: the piece is listed exactly when this
// order's mark is on its row, and a mark not written, or not taken off, was told.
TEST_F(Piezas, ALinkLostAnywhereMarksAndFreesThePieceAndItsListEntryTogether)
{
    const auto libre = [] {
        sql("UPDATE V_MV_TROPA_CUARTEODESP SET IDCOMPROBANTE = NULL, TC = NULL WHERE ID = 1");
    };
    const auto tomada = [] { return marca("V_MV_TROPA_CUARTEODESP", 1).startsWith("55|EMP|"); };
    const int marcado = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn, {[&] {
                               libre();
                               w->CargarTropasPreparadas();
                           },
                           [&] { identificar(QStringLiteral("C1")); },
                           [&](const testsupport::Corte& corte) {
                               EXPECT_EQ(indiceDe(QStringLiteral("C1")) >= 0, tomada());
                               EXPECT_LE(entradas(), 3);
                               if (!tomada()) {
                                   EXPECT_GT(corte.cajas, 0);
                               }
                           }});
    EXPECT_GE(marcado, 3);

    const int liberado = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn, {[&] {
                               libre();
                               w->CargarTropasPreparadas();
                               testsupport::dialogs().clear();
                               identificar(QStringLiteral("C1"));
                               ASSERT_NE(indiceDe(QStringLiteral("C1")), -1);
                               seleccionar(QStringLiteral("C1"));
                           },
                           [&] { w->CmdBorrar_Click(); },
                           [&](const testsupport::Corte& corte) {
                               EXPECT_EQ(indiceDe(QStringLiteral("C1")) >= 0, tomada());
                               if (tomada()) {
                                   EXPECT_GT(corte.cajas, 0);
                               }
                           }});
    EXPECT_GE(liberado, 1);
}
