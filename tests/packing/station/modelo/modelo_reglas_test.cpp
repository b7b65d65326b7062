// The station model's rules on the embedded database, without a window: which piece is accepted
// and marked, which product a box may hold, what a box write checks before anything is written,
// which box a rewrite touches, what the corrections may change, and which steps end the piece,
// the weighing and the rewrite.
#include "planta_modelo.h"

#include <functional>

namespace
{

using estacion::Especie;
using estacion::Modelo;
using estacion::Resultado;
using estaciontest::PlantaModelo;

const Especie kBov = Especie::Bovina;
const Especie kOvi = Especie::Ovina;

class ReglasModelo : public PlantaModelo
{
  protected:
    // The order a piece's row is marked for ("" free, "-" no such row).
    static QString marcaDe(const char* tabla, int id)
    {
        const bool stock = QByteArray(tabla) == "V_MV_TROPA_STOCK";
        const ado::QueryResult r = estaciontest::conexion().Execute(
            QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3")
                .arg(stock ? "NROREMITO" : "IDCOMPROBANTE", QString::fromLatin1(tabla))
                .arg(id));
        return r.rows.isEmpty() ? QStringLiteral("-") : lang::textOf(r.rows[0][0]);
    }
    static void liberarTodo()
    {
        sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = NULL, TC = NULL WHERE NROREMITO = '5'");
        sql("UPDATE V_MV_TROPA_CUARTEODESP SET IDCOMPROBANTE = NULL, TC = NULL");
    }

  public:
    // A fresh model on order 5 with no boxes, its pieces free and the piece "D1" accepted.
    void empezarConD1()
    {
        sql("DELETE FROM V_MV_TROPA_EMPAQUE");
        sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = NULL");
        liberarTodo();
        m = Modelo();
        m.fijarLimites(5, 600);
        abrir(5);
        ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
    }
    // A request with the scale in use, answered by a weight, or failed for `fallo`, or neither
    // (still awaited).
    void pesar(std::optional<double> kilos,
               std::optional<platform::serial::WeighingFailure> fallo = std::nullopt)
    {
        m.usarBalanza(true);
        m.pedirPeso();
        if (kilos) {
            EXPECT_TRUE(m.leerPeso(lang::Currency::fromDouble(*kilos)));
        }
        if (fallo)
            m.fallarPesada(*fallo);
    }
    static constexpr auto kNoEsPeso = platform::serial::WeighingFailure::NotAWeight;
};

TEST_F(ReglasModelo, APieceIsAcceptedOnlyWhenFoundInStockFreeAndOfTheOrdersSpecies)
{
    struct Caso {
        Especie especie;
        const char* codigo;
        const char* mensaje; // "" accepted
        const char* tabla;   // the row whose mark is checked
        int id;
    };
    const Caso casos[] = {
        {kBov, "D1", "", "V_MV_TROPA_STOCK", 1},
        {kBov, "i1", "", "V_MV_TROPA_STOCK", 2},
        {kBov, "C1", "", "V_MV_TROPA_CUARTEODESP", 1},
        {kOvi, "D2", "", "V_MV_TROPA_STOCK", 3},
        {kOvi, "C2", "", "V_MV_TROPA_CUARTEODESP", 2},
        // Another species than the order's, named both ways.
        {kBov, "D2", "La pieza D2 es de especie OVINA: esta estacion empaca especie BOVINA",
         "V_MV_TROPA_STOCK", 3},
        {kBov, "C2", "La pieza C2 es de especie OVINA", "V_MV_TROPA_CUARTEODESP", 2},
        {kOvi, "D1", "La pieza D1 es de especie BOVINA: esta estacion empaca especie OVINA",
         "V_MV_TROPA_STOCK", 1},
        {kOvi, "C1", "es de especie BOVINA", "V_MV_TROPA_CUARTEODESP", 1},
        {kBov, "D5", "No se conoce la especie de la pieza D5", "V_MV_TROPA_STOCK", 6},
        // Not in stock, taken, unknown.
        {kBov, "D3", "LA FAENA AUN NO ESTA FINALIZADA", "V_MV_TROPA_STOCK", 1},
        {kBov, "D4", "ESTA PIEZA FUE PROCESADA 9", "V_MV_TROPA_STOCK", 5},
        {kBov, "D99", "Pieza inexistente!", "V_MV_TROPA_STOCK", 1},
        {kBov, "X1", "Pieza inexistente!", "V_MV_TROPA_STOCK", 1},
        {kBov, "D", "Pieza inexistente!", "V_MV_TROPA_STOCK", 1},
        {kBov, "C99", "LA FAENA AUN NO ESTA FINALIZADA", "V_MV_TROPA_CUARTEODESP", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        liberarTodo();
        abrir(5, c.especie);
        const QString antes = marcaDe(c.tabla, c.id);
        const Resultado r =
            m.identificarPieza(estacion::leerCodigoPieza(QString::fromLatin1(c.codigo)));
        const bool acepta = QByteArray(c.mensaje).isEmpty();
        EXPECT_EQ(r.acepto(), acepta) << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.mensaje))) << r.mensaje.toStdString();
        EXPECT_EQ(m.pieza().has_value(), acepta);
        EXPECT_EQ(marcaDe(c.tabla, c.id), acepta ? QStringLiteral("5") : antes);
        EXPECT_EQ(m.piezas().size(), acepta ? 1 : 0);
    }
}

TEST_F(ReglasModelo, NothingIsMarkedIntoAnOrderNotLoadedNotShownOrFinished)
{
    struct Caso {
        const char* que;
        std::function<void(ReglasModelo&)> preparar;
        const char* pantalla;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"no order loaded", [](ReglasModelo&) {}, "5", "No hay una orden de produccion cargada"},
        {"another order on screen", [](ReglasModelo& t) { t.abrir(5); }, "9",
         "La orden de produccion 9 no esta cargada"},
        {"finished at another station",
         [](ReglasModelo& t) {
             t.abrir(5);
             finalizarEnOtraEstacion(5);
         },
         "5", "esta finalizada: no admite mas piezas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        m = Modelo();
        c.preparar(*this);
        const Resultado r =
            m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1")),
                               estacion::leerPedido(QString::fromLatin1(c.pantalla)));
        EXPECT_FALSE(r.acepto());
        EXPECT_TRUE(r.mensaje.contains(QString::fromLatin1(c.mensaje))) << r.mensaje.toStdString();
        EXPECT_EQ(marcaDe("V_MV_TROPA_STOCK", 1), "");
        EXPECT_FALSE(m.pieza().has_value());
    }
}

TEST_F(ReglasModelo, TheProductCheckFollowsTheOrdersSpeciesAndBoningType)
{
    struct Caso {
        Especie especie;
        const char* codigo;
        const char* mensaje; // "" accepted
    };
    const Caso casos[] = {
        {kBov, "LOMO", ""},
        {kBov, " bife ", ""},
        {kBov, "", ""},
        {kBov, "OTRO", "VALORES NO PERMITIDOS (VERIFIQUE LA CATEGORIA SEA DES Y RUBRO B"},
        {kBov, "COC", "VALORES NO PERMITIDOS"},
        {kBov, "6C", "VALORES NO PERMITIDOS"},
        {kBov, "NADA", "El articulo ingresado no existe!"},
        {kOvi, "COC", ""},
        {kOvi, "6C", ""},
        {kOvi, "3C", "VALORES PERMITIDO PARA OVINOS: COC   COT    COD   6C"},
        {kOvi, "LOMO", "VALORES PERMITIDO PARA OVINOS"},
        {kOvi, "COT", "El articulo ingresado no existe!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        m.elegirEspecie(c.especie);
        const Resultado r = m.verificarProducto(QString::fromLatin1(c.codigo));
        EXPECT_EQ(r.acepto(), QByteArray(c.mensaje).isEmpty()) << r.mensaje.toStdString();
        if (!r.acepto()) {
            EXPECT_TRUE(r.mensaje.contains(QString::fromLatin1(c.mensaje)))
                << r.mensaje.toStdString();
        }
    }
}

// Each case starts from order 5 loaded for cattle, the cattle half "D1" accepted and the scale
// off; it changes one thing, and the box is then confirmed as LOMO of 25 kg.
TEST_F(ReglasModelo, ABoxIsWrittenOnlyWhenEveryRuleHoldsBeforeAnythingIsWritten)
{
    struct Caso {
        const char* que;
        std::function<void(ReglasModelo&)> cambio;
        const char* producto;
        const char* mensaje; // "" written
    };
    const Caso casos[] = {
        {"as given", [](ReglasModelo&) {}, "LOMO", ""},
        {"no piece accepted", [](ReglasModelo& t) { t.m.cancelar(); }, "LOMO",
         "No hay pieza aceptada"},
        {"the piece refused after it",
         [](ReglasModelo& t) {
             t.m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D99")));
         },
         "LOMO", "No hay pieza aceptada"},
        {"a sheep product", [](ReglasModelo&) {}, "COC", "VALORES NO PERMITIDOS"},
        {"a product of another boning type", [](ReglasModelo&) {}, "OTRO", "VALORES NO PERMITIDOS"},
        {"no such product", [](ReglasModelo&) {}, "NADA", "El articulo ingresado no existe!"},
        {"finished at another station", [](ReglasModelo&) { finalizarEnOtraEstacion(5); }, "LOMO",
         "La orden de produccion 5 esta finalizada: no admite mas cajas."},
        // With the scale in use the box takes the answer to the last request, nothing older.
        {"the scale's answer to the request", [](ReglasModelo& t) { t.pesar({25}); }, "LOMO", ""},
        {"the scale back and asked again",
         [](ReglasModelo& t) {
             t.pesar({25});
             t.m.perderBalanza();
             t.m.recuperarBalanza();
             t.pesar({25});
         },
         "LOMO", ""},
        {"the answer awaited", [](ReglasModelo& t) { t.pesar({}); }, "LOMO",
         "todavia no respondio"},
        {"a weight, then another request",
         [](ReglasModelo& t) {
             t.pesar({25});
             t.m.pedirPeso();
         },
         "LOMO", "todavia no respondio"},
        {"a reply that is not a weight", [](ReglasModelo& t) { t.pesar({}, kNoEsPeso); }, "LOMO",
         "no es un peso"},
        {"a weight after the request failed",
         [](ReglasModelo& t) {
             t.pesar({}, kNoEsPeso);
             EXPECT_FALSE(t.m.leerPeso(lang::Currency::fromDouble(25)));
         },
         "LOMO", "no es un peso"},
        {"the scale's error frame",
         [](ReglasModelo& t) { t.pesar({}, platform::serial::WeighingFailure::ScaleError); },
         "LOMO", "informa un error"},
        {"a silent scale",
         [](ReglasModelo& t) {
             t.pesar({}, platform::serial::WeighingFailure::NoAnswer);
             t.m.perderBalanza();
         },
         "LOMO", "Se perdió la balanza"},
        {"the scale lost after its answer",
         [](ReglasModelo& t) {
             t.pesar({25});
             t.m.perderBalanza();
         },
         "LOMO", "Se perdió la balanza"},
        {"the scale back, not asked again",
         [](ReglasModelo& t) {
             t.pesar({25});
             t.m.perderBalanza();
             t.m.recuperarBalanza();
         },
         "LOMO", "No hay pesada de la balanza"},
        {"a frame not asked for",
         [](ReglasModelo& t) {
             t.m.usarBalanza(true);
             EXPECT_FALSE(t.m.leerPeso(lang::Currency::fromDouble(25)));
         },
         "LOMO", "No hay pesada de la balanza"},
        {"\"Nueva \" after the piece",
         [](ReglasModelo& t) {
             t.m.preguntarNueva();
             qint32 numero = 0;
             t.m.nueva(kBov, numero);
             t.m.cargar(numero);
         },
         "LOMO", "No hay pieza aceptada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        empezarConD1();
        if (HasFatalFailure())
            return;
        c.cambio(*this);
        const bool escribe = QByteArray(c.mensaje).isEmpty();
        // A scale in use takes the frame it was given, or none; typed kilos only without it.
        if (!m.usaBalanza())
            m.teclearKilos(estacion::leerKilos(QStringLiteral("25")));
        const Resultado r = m.confirmar(
            {QString::fromLatin1(c.producto), estacion::leerPiezas(QStringLiteral("1")), false,
             false,
             m.pedido() ? std::optional(estacion::leerPedido(QString::number(m.pedido()->numero)))
                        : std::nullopt});
        EXPECT_EQ(r.acepto(), escribe) << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.mensaje))) << r.mensaje.toStdString();
        EXPECT_EQ(cajas(), escribe ? 1 : 0);
        if (escribe) {
            const QVariantMap fila = filaCaja(r.idCaja);
            EXPECT_EQ(fila["IDTROPA"].toInt(), 101);
            EXPECT_EQ(fila["IDPLANILLA"].toInt(), 1);
            EXPECT_EQ(fila["CLAVEROMANEO"].toInt(), 1);
            EXPECT_EQ(fila["IDPREPARACION"].toInt(), 5);
            EXPECT_EQ(fila["IDARTICULO"].toString().trimmed(), "LOMO");
        }
    }
}

// A request's answers replace each other until the weighing goes into a box; the next box
// takes the next request's answer, never a frame read after its request was used.
TEST_F(ReglasModelo, AWeighingIsTheLastAnswerToItsRequestAndGoesIntoOneBox)
{
    abrir(5);
    ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
    const auto confirmar = [this] {
        return m.confirmar({QStringLiteral("LOMO"), estacion::leerPiezas(QStringLiteral("1")),
                            false, false, estacion::leerPedido(QStringLiteral("5"))});
    };
    pesar({20});
    EXPECT_TRUE(m.leerPeso(lang::Currency::fromDouble(21)));
    ASSERT_TRUE(m.pesada());
    EXPECT_EQ(m.pesada()->pedido, m.pedidosDePeso());
    Resultado r = confirmar();
    ASSERT_TRUE(r.acepto()) << r.mensaje.toStdString();
    EXPECT_DOUBLE_EQ(filaCaja(r.idCaja)["KG"].toDouble(), 21);

    EXPECT_FALSE(m.leerPeso(lang::Currency::fromDouble(22)));
    r = confirmar();
    EXPECT_EQ(r.mensaje, estacion::kSinPesada);
    EXPECT_EQ(cajas(), 1);

    pesar({23});
    r = confirmar();
    ASSERT_TRUE(r.acepto()) << r.mensaje.toStdString();
    EXPECT_DOUBLE_EQ(filaCaja(r.idCaja)["KG"].toDouble(), 23);
    EXPECT_EQ(cajas(), 2);
}

TEST_F(ReglasModelo, TheWeightMustLieWithinTheLimitsBothInclusive)
{
    abrir(5);
    ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
    struct Caso {
        const char* kilos;
        const char* mensaje;
    };
    // The grid's fill gate opens with the first box within the limits and stays open until the
    // order's boxes are read again.
    for (const Caso& c : {Caso{"4,99", "menor al minimo"}, Caso{"600,01", "mayor al maximo"},
                          Caso{"", "Falta el kilaje"}, Caso{"5", ""}, Caso{"600", ""},
                          Caso{"4", "menor al minimo"}}) {
        SCOPED_TRACE(c.kilos);
        const int antes = cajas();
        const bool valido = m.pesoValido();
        const Resultado r = caja(QStringLiteral("LOMO"), QString::fromLatin1(c.kilos));
        EXPECT_EQ(r.acepto(), QByteArray(c.mensaje).isEmpty());
        EXPECT_TRUE(r.mensaje.contains(QString::fromLatin1(c.mensaje)));
        EXPECT_EQ(cajas(), antes + (r.acepto() ? 1 : 0));
        EXPECT_EQ(m.pesoValido(), valido || r.acepto());
    }
    EXPECT_TRUE(m.pesoValido());
    m.leerCajas();
    EXPECT_FALSE(m.pesoValido());
}

TEST_F(ReglasModelo, ARewriteTouchesExactlyTheChosenBoxAndANewPieceEndsIt)
{
    abrir(5);
    ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
    const qint32 primera = caja(QStringLiteral("LOMO"), QStringLiteral("20")).idCaja;
    const qint32 segunda = caja(QStringLiteral("BIFE"), QStringLiteral("21")).idCaja;
    ASSERT_EQ(cajas(), 2);

    // Chosen: the next confirmation rewrites that box's weight and pieces, nothing else.
    ASSERT_TRUE(m.elegirCaja(primera).acepto());
    EXPECT_TRUE(m.reescrituraArmada());
    m.teclearKilos(estacion::leerKilos(QStringLiteral("22,5")));
    Resultado r = m.confirmar({QStringLiteral("BIFE"), estacion::leerPiezas(QStringLiteral("3")),
                               false, false, estacion::leerPedido(QStringLiteral("5"))});
    ASSERT_TRUE(r.acepto()) << r.mensaje.toStdString();
    EXPECT_EQ(r.idCaja, primera);
    EXPECT_DOUBLE_EQ(filaCaja(primera)["KG"].toDouble(), 22.5);
    EXPECT_EQ(filaCaja(primera)["BULTOS"].toInt(), 3);
    EXPECT_EQ(filaCaja(primera)["IDARTICULO"].toString().trimmed(), "LOMO");
    EXPECT_DOUBLE_EQ(filaCaja(segunda)["KG"].toDouble(), 21);
    EXPECT_EQ(cajas(), 2);
    // One rewrite, then new boxes again.
    EXPECT_FALSE(m.reescrituraArmada());

    // A piece accepted while a box is chosen ends the rewrite: the next box is the new
    // piece's, with its own lot, sheet and key.
    ASSERT_TRUE(m.elegirCaja(segunda).acepto());
    ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("C1"))).acepto());
    EXPECT_FALSE(m.reescrituraArmada());
    r = caja(QStringLiteral("LOMO"), QStringLiteral("31,5"));
    ASSERT_TRUE(r.acepto());
    EXPECT_EQ(cajas(), 3);
    EXPECT_DOUBLE_EQ(filaCaja(segunda)["KG"].toDouble(), 21);
    EXPECT_EQ(filaCaja(r.idCaja)["IDPLANILLA"].toInt(), 1);
    EXPECT_EQ(filaCaja(r.idCaja)["CLAVEROMANEO"].toInt(), 1); // the quartering row of "C1"

    // A box of another order, or none, cannot be chosen.
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG, IDARTICULO) VALUES (9, 1, "
        "30, 'LOMO')");
    const qint32 ajena = valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt();
    EXPECT_FALSE(m.elegirCaja(ajena).acepto());
    EXPECT_FALSE(m.elegirCaja(0).acepto());
    EXPECT_FALSE(m.reescrituraArmada());
}

// Another station holds the database's write lock: a new box and a rewrite alike wait, then
// come back as the busy question with no transaction open and nothing written; confirmed again
// while the lock is held they ask again, and once it is released the same confirmation writes
// exactly one box.
TEST_F(ReglasModelo, ABusyDatabaseComesBackAsAQuestionWithNothingWrittenOrHeld)
{
    struct Caso {
        const char* que;
        bool reescritura;
    };
    for (const Caso& c : {Caso{"a new box", false}, Caso{"the rewrite of a box", true}}) {
        SCOPED_TRACE(c.que);
        empezarConD1();
        if (HasFatalFailure())
            return;
        qint32 elegida = 0;
        if (c.reescritura) {
            elegida = caja(QStringLiteral("LOMO"), QStringLiteral("20")).idCaja;
            ASSERT_TRUE(m.elegirCaja(elegida).acepto());
        }
        const auto escritas = [] {
            QList<double> kg;
            for (const QList<QVariant>& fila :
                 estaciontest::conexion()
                     .Execute(QStringLiteral("SELECT KG FROM V_MV_TROPA_EMPAQUE"))
                     .rows)
                kg.append(fila.value(0).toDouble());
            return kg;
        };
        const QList<double> antes = escritas();
        estaciontest::BloqueoDeOtraEstacion otra;

        m.teclearKilos(estacion::leerKilos(QStringLiteral("25")));
        const estacion::DatosCaja datos{QStringLiteral("LOMO"),
                                        estacion::leerPiezas(QStringLiteral("1")), false, false,
                                        estacion::leerPedido(QStringLiteral("5"))};
        for (int vez = 0; vez < 2; ++vez) {
            const Resultado r = m.confirmar(datos);
            EXPECT_FALSE(r.acepto());
            EXPECT_TRUE(r.preguntaPorLaBase());
            ASSERT_TRUE(r.falla);
            EXPECT_EQ(r.falla->desenlace, core::Desenlace::Ocupada);
            EXPECT_EQ(r.falla->rutina, QStringLiteral("CmdAgregar_Click"));
            EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
            EXPECT_FALSE(estaciontest::conexion().isInTransaction());
        }
        otra.soltar();
        EXPECT_EQ(escritas(), antes);

        const Resultado r = m.confirmar(datos);
        ASSERT_TRUE(r.acepto()) << r.mensaje.toStdString();
        EXPECT_EQ(escritas(), c.reescritura ? QList<double>{25} : antes + QList<double>{25});
        if (c.reescritura) {
            EXPECT_EQ(r.idCaja, elegida);
        }
        EXPECT_FALSE(estaciontest::conexion().isInTransaction());
    }
}

// Another station packed a box of the other species into the order after this one read it: the
// next box reads the order's boxes under its lock, is refused naming both species, and leaves
// the order as it was; the refusal holds for the steps after it.
TEST_F(ReglasModelo, ABoxIsRefusedWhenAnotherStationPackedTheOtherSpeciesSinceTheOrderWasRead)
{
    empezarConD1();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(caja(QStringLiteral("LOMO"), QStringLiteral("20")).acepto());
    {
        ado::Connection otra;
        otra.Open(estaciontest::conexion().ConnectionString());
        otra.Execute(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, "
                                    "KG, IDARTICULO) VALUES (5, 2, 9.5, 'COC')"));
    }
    const int antes = cajas();
    for (int vez = 0; vez < 2; ++vez) {
        const Resultado r = caja(QStringLiteral("LOMO"), QStringLiteral("21"));
        EXPECT_FALSE(r.acepto());
        EXPECT_TRUE(r.mensaje.contains(QStringLiteral("es de especie OVINA y esta estacion "
                                                      "empaca especie BOVINA")))
            << r.mensaje.toStdString();
        EXPECT_EQ(cajas(), antes);
        EXPECT_FALSE(estaciontest::conexion().isInTransaction());
    }
}

// The same for a piece: another station packed the other species into the order after this one
// read it; the piece is refused naming both species and stays free.
TEST_F(ReglasModelo, APieceIsRefusedWhenAnotherStationPackedTheOtherSpeciesSinceTheOrderWasRead)
{
    sql("DELETE FROM V_MV_TROPA_EMPAQUE");
    liberarTodo();
    abrir(5);
    {
        ado::Connection otra;
        otra.Open(estaciontest::conexion().ConnectionString());
        otra.Execute(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, "
                                    "KG, IDARTICULO) VALUES (5, 1, 9.5, 'COC')"));
    }
    for (const char* codigo : {"D1", "C1"}) {
        SCOPED_TRACE(codigo);
        const Resultado r =
            m.identificarPieza(estacion::leerCodigoPieza(QString::fromLatin1(codigo)));
        EXPECT_FALSE(r.acepto());
        EXPECT_TRUE(r.mensaje.contains(QStringLiteral("es de especie OVINA y esta estacion "
                                                      "empaca especie BOVINA")))
            << r.mensaje.toStdString();
    }
    EXPECT_EQ(marcaDe("V_MV_TROPA_STOCK", 1), "");
    EXPECT_EQ(marcaDe("V_MV_TROPA_CUARTEODESP", 1), "");
}

TEST_F(ReglasModelo, CorrectionsOfAFinishedOrderAreRefusedInPrimaryPackingOnly)
{
    abrir(5);
    ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
    const qint32 id = caja(QStringLiteral("LOMO"), QStringLiteral("20")).idCaja;
    finalizarEnOtraEstacion(5);

    struct Caso {
        estacion::Modo modo;
        bool admite;
    };
    for (const Caso& c :
         {Caso{estacion::Modo::Primario, false}, Caso{estacion::Modo::Edicion, true}}) {
        SCOPED_TRACE(int(c.modo));
        m.fijarModo(c.modo);
        // "Reimprimir/Modificar" with a typed weight.
        ASSERT_TRUE(m.elegirCaja(id).acepto());
        m.teclearKilos(estacion::leerKilos(QStringLiteral("24")));
        Resultado r = m.modificarUno(estacion::leerKilos(QStringLiteral("24")));
        EXPECT_EQ(r.acepto(), c.admite) << r.mensaje.toStdString();
        EXPECT_DOUBLE_EQ(filaCaja(id)["KG"].toDouble(), c.admite ? 24 : 20);
        // Marking stays closed in every mode.
        EXPECT_FALSE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("I1"))).acepto());
    }
    // "Borrar" in primary packing: refused before its question, and by the deletion itself; in
    // edit mode it is asked, and the box goes.
    m.fijarModo(estacion::Modo::Primario);
    ASSERT_TRUE(m.elegirCaja(id).acepto());
    const Resultado pregunta = m.preguntarBorrado();
    EXPECT_EQ(pregunta.tipo, Resultado::Rechazado);
    EXPECT_TRUE(pregunta.mensaje.contains(QStringLiteral("esta finalizada")))
        << pregunta.mensaje.toStdString();
    EXPECT_FALSE(m.borrarCaja().acepto());
    EXPECT_EQ(cajas(), 1);
    m.fijarModo(estacion::Modo::Edicion);
    ASSERT_TRUE(m.elegirCaja(id).acepto());
    EXPECT_EQ(m.preguntarBorrado().tipo, Resultado::Pregunta);
    EXPECT_TRUE(m.borrarCaja().acepto());
    EXPECT_EQ(cajas(), 0);
}

TEST_F(ReglasModelo, ModifyingAChosenBoxWritesTheKilosTypedWithoutTheLimits)
{
    abrir(5);
    m.usarBalanza(true);
    ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
    m.pedirPeso();
    m.leerPeso(lang::Currency::fromDouble(20));
    const qint32 id =
        m.confirmar({QStringLiteral("LOMO"), estacion::leerPiezas(QStringLiteral("1")), false,
                     false, estacion::leerPedido(QStringLiteral("5"))})
            .idCaja;
    ASSERT_GT(id, 0);
    struct Caso {
        const char* kilos;
        const char* mensaje;
        double kg;
    };
    // The scale in use or not, the kilos typed are the box's new weight.
    const Caso casos[] = {
        {"20", "", 20},                         // its own weight: printed again
        {"23", "", 23},                         // typed over the scale's
        {"700", "", 700},                       // no limits for a correction
        {"12,345", "", 12.35},                  // held as the label prints it
        {"abc", "no es un numero: abc", 12.35}, // no weight
        {"-3", "es negativo", 12.35},
        {"0", "Esta seguro de borrar", 12.35}, // asks first
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.kilos);
        ASSERT_TRUE(m.elegirCaja(id).acepto());
        const Resultado r = m.modificarUno(estacion::leerKilos(QString::fromLatin1(c.kilos)));
        EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.mensaje))) << r.mensaje.toStdString();
        EXPECT_DOUBLE_EQ(filaCaja(id)["KG"].toDouble(), c.kg);
        m.soltarCaja();
    }
}

// Kilos typed are read once, as the label prints them; any other text is no weight, and the
// reader says why, naming the text it read.
TEST_F(ReglasModelo, KilosTypedAreReadAtTheLabelsHundredthOrToldWhyTheyAreNone)
{
    using F = estacion::FallaLectura;
    const struct {
        const char* texto;
        F falla;
        double kilos; // the number read, a negative one too
        const char* motivo;
    } casos[] = {
        {"12,345", F::Ninguna, 12.35, ""},
        {"12.344", F::Ninguna, 12.34, ""},
        {" 7 ", F::Ninguna, 7, ""},
        {"0,005", F::Ninguna, 0.01, ""},
        {"25,", F::Ninguna, 25, ""},
        {"0", F::Ninguna, 0, ""},
        {"000000000999999999,99", F::Ninguna, 999999999.99, ""},
        {"-2,5", F::Negativo, -2.5, "El kilaje ingresado es negativo: -2,5"},
        {"-7", F::Negativo, -7, "El kilaje ingresado es negativo: -7"},
        {"", F::Vacio, 0, "Falta el kilaje"},
        {"   ", F::Vacio, 0, "Falta el kilaje"},
        {"abc", F::NoNumero, 0, "El kilaje ingresado no es un numero: abc"},
        {"1e3", F::NoNumero, 0, "El kilaje ingresado no es un numero: 1e3"},
        {"1.234,5", F::NoNumero, 0, "no es un numero: 1.234,5"},
        {"12,3,4", F::NoNumero, 0, "no es un numero: 12,3,4"},
        {"--1", F::NoNumero, 0, "no es un numero: --1"},
        {"1000000000", F::Excesivo, 0, "El kilaje ingresado es demasiado grande: 1000000000"},
        {"99999999999999999999", F::Excesivo, 0, "demasiado grande: 99999999999999999999"},
        {"-99999999999999999999", F::Excesivo, 0, "demasiado grande: -99999999999999999999"},
        {"999999999,995", F::Excesivo, 0, "demasiado grande: 999999999,995"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const estacion::LecturaKilos leido = estacion::leerKilos(QString::fromUtf8(c.texto));
        EXPECT_EQ(leido.falla, c.falla);
        EXPECT_EQ(leido.esPeso(), c.falla == F::Ninguna);
        if (c.falla == F::Ninguna || c.falla == F::Negativo) {
            EXPECT_EQ(leido.kilos, lang::Currency::fromDouble(c.kilos));
        }
        EXPECT_TRUE(leido.motivo().contains(QString::fromUtf8(c.motivo)))
            << leido.motivo().toStdString();
        EXPECT_EQ(leido.motivo().isEmpty(), c.falla == F::Ninguna);
    }
    // A frame's weight is held the same way.
    EXPECT_EQ(estacion::kilosDeCaja(lang::Currency::fromDouble(-12.345)),
              lang::Currency::fromDouble(-12.35));
}

// The pieces of a box are a whole number its column holds; the reader says why any other text is
// none.
TEST_F(ReglasModelo, PiecesTypedAreAWholeNumberOrToldWhyTheyAreNone)
{
    using F = estacion::FallaLectura;
    const struct {
        const char* texto;
        F falla;
        qint32 piezas;
        const char* motivo;
    } casos[] = {
        {"3", F::Ninguna, 3, ""},
        {" 12 ", F::Ninguna, 12, ""},
        {"-1", F::Ninguna, -1, ""},
        {"0", F::Ninguna, 0, ""},
        {"2147483647", F::Ninguna, 2147483647, ""},
        {"-2147483648", F::Ninguna, -2147483647 - 1, ""},
        {"", F::Vacio, 0, "Debe informar la cantidad de piezas para la caja!"},
        {"abc", F::NoNumero, 0, "La cantidad de piezas ingresada no es un numero entero: abc"},
        {"3 cajas", F::NoNumero, 0, "no es un numero entero: 3 cajas"},
        {"2,5", F::NoNumero, 0, "no es un numero entero: 2,5"},
        {"2147483648", F::Excesivo, 0, "es demasiado grande: 2147483648"},
        {"99999999999999999999", F::Excesivo, 0, "es demasiado grande: 99999999999999999999"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const estacion::LecturaPiezas leidas = estacion::leerPiezas(QString::fromUtf8(c.texto));
        EXPECT_EQ(leidas.falla, c.falla);
        EXPECT_EQ(leidas.piezas, c.piezas);
        EXPECT_TRUE(leidas.motivo().contains(QString::fromUtf8(c.motivo)))
            << leidas.motivo().toStdString();
        EXPECT_EQ(leidas.motivo().isEmpty(), c.falla == F::Ninguna);
    }
}

// The steps that end something: a new piece ends a rewrite; "Cancelar", "Cargar", "Nueva ",
// "Finalizar" and the label run end the rewrite, the piece and the weighing.
TEST_F(ReglasModelo, StepsThatEndTheRewriteThePieceAndTheWeighing)
{
    struct Caso {
        const char* paso;
        std::function<void(ReglasModelo&)> hacer;
        bool terminaPieza;
        bool terminaPesada;
    };
    const Caso casos[] = {
        // The piece ends the rewrite, and the weight the rewrite showed goes with it.
        {"a new piece",
         [](ReglasModelo& t) {
             t.m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("I1")));
         },
         false, true},
        {"Cancelar", [](ReglasModelo& t) { t.m.cancelar(); }, true, true},
        {"Cargar", [](ReglasModelo& t) { t.m.cargar(5); }, true, true},
        {"Nueva ",
         [](ReglasModelo& t) {
             t.m.preguntarNueva();
             qint32 numero = 0;
             t.m.nueva(kBov, numero);
         },
         true, true},
        {"Finalizar", [](ReglasModelo& t) { t.m.finalizar(5); }, true, true},
        {"the label run",
         [](ReglasModelo& t) {
             estacion::CorridaEtiquetas corrida;
             corrida.pedido = 5;
             corrida.codigoCorte = QStringLiteral("LOMO");
             corrida.codigoEtiqueta = QStringLiteral("LOMO");
             t.m.corridaEtiquetas(corrida);
         },
         true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.paso);
        sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = NULL, CONTROLADOPOR = "
            "'EMPAQUE'");
        liberarTodo();
        abrir(5);
        ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
        const qint32 id = caja(QStringLiteral("LOMO"), QStringLiteral("20")).idCaja;
        ASSERT_TRUE(m.elegirCaja(id).acepto());
        m.teclearKilos(estacion::leerKilos(QStringLiteral("21")));
        ASSERT_TRUE(m.pesada().has_value());

        c.hacer(*this);
        EXPECT_FALSE(m.reescrituraArmada());
        EXPECT_EQ(m.pieza().has_value(), !c.terminaPieza);
        EXPECT_EQ(m.pesada().has_value(), !c.terminaPesada);
    }
}

} // namespace
