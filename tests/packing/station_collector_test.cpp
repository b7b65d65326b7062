// The data collector's codes: each pending code of the packing zone is loaded once through
// "Cargar  >" (accepted, refused or asked for), every treated row is marked processed, rows of
// other zones or already processed stay, and a second "Colector" during a run does nothing.
#include "station_grid_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace
{

using estaciontest::Planta;

class Colector : public Planta
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        articulo("COR", "CORDERO", "  OV", "   O");
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
            "VALUES (100, 7, 3, 20.5, 19.75, 'COR')");
        for (const char* lado : {"D", "I"})
            sql(QStringLiteral("INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, "
                               "CATEGORIA, LADO, KG, FECHA) VALUES (100, 7, 3, 'COR', '%1', 20, "
                               "'2024-05-10')")
                    .arg(QLatin1String(lado))
                    .toUtf8()
                    .constData());
        w->InicializaListV();
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("55"));
        w->modelo().elegirEspecie(estacion::Especie::Ovina);
        w->modelo().cargar(55);
        w->modelo().fijarLimites(5, 600);
    }
    static void codigo(const char* codigo, const char* zona, int procesado)
    {
        sql(QStringLiteral("INSERT INTO MV_TransmisionesCodigos (Codigo, zona, procesado) VALUES "
                           "(%1, '%2', %3)")
                .arg(codigo ? QStringLiteral("'%1'").arg(QLatin1String(codigo))
                            : QStringLiteral("NULL"),
                     QLatin1String(zona))
                .arg(procesado)
                .toUtf8()
                .constData());
    }
    static QString procesados()
    {
        QStringList s;
        for (const auto& fila :
             core::gDB()
                 .gCnn
                 .Execute(QStringLiteral("SELECT procesado FROM MV_TransmisionesCodigos "
                                         "ORDER BY ID"))
                 .rows)
            s << fila.value(0).toString();
        return s.join(u',');
    }
};

TEST_F(Colector, EmptyQueueOrOtherRowsDoNothing)
{
    codigo("D1", "M", 0);
    codigo("I1", "C", 1);
    w->CmdColector_Click();
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_EQ(procesados(), QStringLiteral("0,1"));
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

TEST_F(Colector, PendingCodesAreLoadedOnceEachAndMarkedWhateverTheirOutcome)
{
    codigo("D1", "C", 0);
    codigo("D9", "C", 0);   // no such piece
    codigo(" I1 ", "C", 0); // trimmed
    codigo("I1", "M", 0);   // another zone
    codigo("D1", "C", 1);   // processed already
    codigo(nullptr, "C", 0);
    codigo("d1", "C", 0); // this order's already: accepted again, listed once
    testsupport::dialogs()
        .answer(ui::vbOK, QStringLiteral("Pieza inexistente!"))
        .answer(ui::vbOK, QStringLiteral("debe informar la pieza"));

    // A second press while the codes are treated (events run between codes) does nothing.
    bool habilitadoDurante = true;
    QTimer::singleShot(0, w.get(), [&] {
        habilitadoDurante = w->CmdColector->isEnabled();
        w->CmdColector->click();
        w->CmdColector_Click();
    });
    w->CmdColector->setEnabled(true);
    w->CmdColector_Click();

    EXPECT_FALSE(habilitadoDurante);
    EXPECT_TRUE(w->CmdColector->isEnabled());
    EXPECT_EQ(listados(), (QStringList{QStringLiteral("D1"), QStringLiteral("I1")}));
    EXPECT_EQ(testsupport::dialogs().shown().size(), 2);
    EXPECT_EQ(procesados(), QStringLiteral("1,1,1,0,1,1,1"));
    EXPECT_EQ(lang::textOf(valor("SELECT NROREMITO FROM V_MV_TROPA_STOCK WHERE LADO = 'I'")),
              QStringLiteral("55"));

    // Nothing is pending any more.
    w->CmdColector_Click();
    EXPECT_EQ(testsupport::dialogs().shown().size(), 2);
}

} // namespace
