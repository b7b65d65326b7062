// The replication end to end on real files: a central database, two points of sale and a group
// database; operations 0 to 3, the family exclusion flags, unreachable points of sale, a row
// with apostrophes, Nulls, small factors, dates and bytes arriving identical, and failures
// landing in their boxes and in AUX_ERR.
#include "replicacion_fixture.h"

#include "replication/actualiza_gempresas.h"
#include "replication/grupo.h"
#include "replication/replicar_en_base.h"
#include "support/enlace_perdido.h"

namespace
{

using replication::ActualizaGEmpresas;

// A table of the articles family made for these tests on every database, with one column of
// each kind the replication writes.
const char* const kTablaInsumos =
    "CREATE TABLE V_MA_INSUMOS (IDARTICULO varchar(25) NOT NULL, IDARTICULOINSUMO varchar(25) NOT "
    "NULL, DESCRIPCION varchar(50) NULL, [UNIDAD MEDIDA] varchar(10) NULL, FACTOR float NULL, "
    "CANTIDAD decimal(18, 6) NULL, COSTO money NULL, ACTIVO bit NULL, FECHA datetime NULL, FOTO "
    "varbinary(50) NULL, IMAGEN varchar(50) NULL, OBSERVACIONES varchar(50) NULL, "
    "CONSTRAINT PK_V_MA_INSUMOS PRIMARY KEY (IDARTICULO, IDARTICULOINSUMO))";
// The columns compared between databases, in the order insumoCentral fills them. IMAGEN and
// OBSERVACIONES are left out: an update doesn't send OBSERVACIONES, and both are checked
// separately where they matter.
const char* const kColumnas = "IDARTICULO, IDARTICULOINSUMO, DESCRIPCION, [UNIDAD MEDIDA], "
                              "FACTOR, CANTIDAD, COSTO, ACTIVO, FECHA, FOTO";

// Starts each test with the same empty table on the central database and the three targets, and
// with two active points of sale. The group database exists but takes no part until
// configurarGrupo() is called.
class ActualizaGEmpresasTest : public replicaciontest::BaseReplicacion
{
  protected:
    void SetUp() override
    {
        BaseReplicacion::SetUp();
        ejecutar(QString::fromUtf8(kTablaInsumos));
        // The same definition is used everywhere, so a difference found later comes from the
        // replication and not from the column types.
        for (const auto& [host, base] : destinos())
            destino(host, base).Execute(QString::fromUtf8(kTablaInsumos));
        // Codes are padded with blanks to four characters and have to be written that way in
        // conditions, as in CODIGO = '   1'. The second server carries a prefix and a port, yet
        // the tests look for its rows under plain tpv2, so both spellings must lead to the same
        // database.
        agregarPuntoDeVenta({"   1", "Norte", "tpv1", "ventas1"});
        agregarPuntoDeVenta({"   2", "Sur", "x/tpv2:1433", "ventas2"});
    }

    static QList<std::pair<QString, QString>> destinos()
    {
        return {{"tpv1", "ventas1"}, {"tpv2", "ventas2"}, {"casa", "grupo"}};
    }

    // Each character of tipos allows an operation on the group database: the first inserts (2),
    // the second updates (1), the third deletes (3). "011" therefore blocks inserts only. The
    // flags don't affect the points of sale.
    void configurarGrupo(const QString& tipos = QStringLiteral("111"))
    {
        configurar(replication::kGrpDeshabilitado, "0");
        configurar(replication::kGrpTablas, "SI", "V_MA_INSUMOS|");
        configurar(replication::kGrpTipos, tipos);
        configurar(replication::kGrpServer, "casa:1433");
        configurar(replication::kGrpBase, "grupo");
        configurar(replication::kGrpUser, "sa");
        // The apostrophe is deliberate: it would break any SQL text the password is put into
        // without doubling it.
        configurar(replication::kGrpPassword, "p'ss");
    }

    // Adds a row for article A1. resto is raw SQL with nine values, from DESCRIPCION to FOTO and
    // then IMAGEN, so callers write their own quotes and double the apostrophes inside them.
    static void insumoCentral(const char* insumo, const char* resto)
    {
        ejecutar(QStringLiteral("INSERT INTO V_MA_INSUMOS (%1, IMAGEN) VALUES ('A1', '%2', %3)")
                     .arg(QString::fromUtf8(kColumnas), QString::fromUtf8(insumo),
                          QString::fromUtf8(resto)));
    }

    // Operation 1 updates, 2 inserts, 3 deletes and 0 only connects. The key values travel as SQL
    // literals with their quotes, since they go into the conditions as they are.
    static void replicar(qint32 operacion, const char* insumo = "I1")
    {
        QString tabla = QStringLiteral("@admin_V_MA_INSUMOS");
        ActualizaGEmpresas(tabla, operacion, {"'A1'", QStringLiteral("'%1'").arg(insumo)});
        // The name is passed by reference and has to come back without its "@admin_" prefix.
        EXPECT_EQ(tabla, "V_MA_INSUMOS");
    }

    // The rows of V_MA_INSUMOS of a database as text, for comparisons.
    static QString texto(const QList<QList<QVariant>>& filas)
    {
        // Cells are joined with a bar and rows with a semicolon, so no rows give "" and two rows
        // hold one semicolon.
        QStringList lineas;
        for (const auto& fila : filas) {
            QStringList celdas;
            // Null is checked first, because a null value would otherwise print as an empty text
            // and look like a real one. Bytes are written in hexadecimal so that a zero byte such
            // as the one in 0x00FF27 shows in the comparison.
            for (const QVariant& v : fila)
                celdas << (v.isNull() ? QStringLiteral("NULL")
                           : v.typeId() == QMetaType::QByteArray
                               ? QString::fromLatin1(v.toByteArray().toHex())
                               : v.toString());
            lineas << celdas.join(u'|');
        }
        return lineas.join(u';');
    }
    // The order is fixed because the texts of two databases are compared whole. The second key
    // column is enough, as the rows here share article A1.
    static QString consulta()
    {
        return QStringLiteral("SELECT %1 FROM V_MA_INSUMOS ORDER BY IDARTICULOINSUMO")
            .arg(QString::fromUtf8(kColumnas));
    }
    QString insumosEn(const QString& host, const QString& base)
    {
        return texto(filasDestino(host, base, consulta()));
    }
    static QString insumosCentral() { return texto(filas(consulta())); }
};

TEST_F(ActualizaGEmpresasTest, ARowArrivesIdenticalAtEveryTarget)
{
    // Without the group configuration the third target would stay empty and the comparison with
    // the central rows would fail.
    configurarGrupo();
    insumoCentral("I1", "'O''Brien \"el\" null', 'kg m', 0.00001, 1234.123456, 12.3456, 1, "
                        "'20240305 07:08:09', 0x00FF27, 'foto.jpg'");
    // The text 'null' beside real Nulls: texto() prints them as "null" and "NULL", so turning one
    // into the other on the way shows up.
    insumoCentral("I2", "'null', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL");
    replicar(2, "I1");
    // I2 isn't at any target yet, so this update has to add the row where it finds none.
    replicar(1, "I2");
    const QString central = insumosCentral();
    // One semicolon means two central rows. Without this check, empty results on both sides would
    // also count as equal.
    ASSERT_EQ(central.count(u';'), 1) << central.toStdString();
    for (const auto& [host, base] : destinos())
        EXPECT_EQ(insumosEn(host, base), central) << host.toStdString();
    // The same small number may be printed in either notation, and both are accepted. What matters
    // is that 0.00001 wasn't rounded to zero.
    EXPECT_TRUE(central.contains("O'Brien \"el\" null|kg m|1e-05") ||
                central.contains("O'Brien \"el\" null|kg m|0.00001"))
        << central.toStdString();
    // The check recorded each point of sale as reached.
    EXPECT_EQ(texto(filas("SELECT CONECTADO FROM V_TA_TPV ORDER BY CODIGO")), "1;1");
}

TEST_F(ActualizaGEmpresasTest, AnUpdateSendsOnlyWhatDiffersBeyondLetterCase)
{
    configurarGrupo();
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, '20240305 07:08:09', NULL, 'a.jpg'");
    // Gives all targets the same starting row, so the differences below are the ones made on
    // purpose.
    replicar(2);
    // A target's own change of letter case stays; a real change arrives, Nulls included.
    destino("tpv1", "ventas1").Execute("UPDATE V_MA_INSUMOS SET DESCRIPCION = 'HARINA'");
    // DESCRIPCION isn't touched here, so at the first point of sale it differs from the central
    // row in letter case alone.
    ejecutar("UPDATE V_MA_INSUMOS SET FACTOR = 0.00002, CANTIDAD = NULL, FECHA = NULL, "
             "[UNIDAD MEDIDA] = 'O''Brien', IMAGEN = 'b.jpg', OBSERVACIONES = 'nota'");
    replicar(1);
    // The expected row is the central one with that single word changed: the other columns must
    // have arrived while HARINA stayed.
    EXPECT_EQ(insumosEn("tpv1", "ventas1"), QString(insumosCentral()).replace("Harina", "HARINA"));
    EXPECT_EQ(insumosEn("tpv2", "ventas2"), insumosCentral());
    EXPECT_EQ(insumosEn("casa", "grupo"), insumosCentral());
    // IMAGEN is compared and sent by an update; OBSERVACIONES never.
    EXPECT_EQ(texto(filasDestino("tpv2", "ventas2",
                                 "SELECT IMAGEN, OBSERVACIONES FROM "
                                 "V_MA_INSUMOS")),
              "b.jpg|NULL");
}

TEST_F(ActualizaGEmpresasTest, DeleteAndOperationZero)
{
    configurarGrupo();
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, NULL, NULL, NULL");
    replicar(2);
    // The central row is made different first. Otherwise operation 0 could copy it and the targets
    // would look the same as if nothing had been sent.
    ejecutar("UPDATE V_MA_INSUMOS SET DESCRIPCION = 'Sal'");
    replicar(0); // connects every target and changes nothing
    for (const auto& [host, base] : destinos())
        EXPECT_TRUE(insumosEn(host, base).contains("Harina")) << host.toStdString();
    // The central row is already gone when the delete is replicated, so operation 3 has only the
    // key values it receives to find the rows.
    ejecutar("DELETE FROM V_MA_INSUMOS");
    replicar(3);
    for (const auto& [host, base] : destinos())
        EXPECT_EQ(insumosEn(host, base), "") << host.toStdString();
}

TEST_F(ActualizaGEmpresasTest, FamiliesAndFlagsChooseThePointsOfSale)
{
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, NULL, NULL, NULL");
    // The row belongs to the articles family, so this flag alone must keep it from the first point
    // of sale. The other flag is Null to show that a missing value doesn't get in the way.
    ejecutar("UPDATE V_TA_TPV SET OL_ExceptoArticulos = 1, OL_ExceptoTablas = NULL WHERE CODIGO = "
             "'   1'");
    // Never contacted: not active or reached through internet.
    agregarPuntoDeVenta({"   3", "Baja", "tpv1", "ventas1", "sa", "", 0, 1});
    // This one and the previous one point to the first point of sale's database. If either were
    // contacted, the row would appear there and the check for an empty table would fail.
    agregarPuntoDeVenta({"   4", "Remoto", "tpv1", "ventas1", "sa", "", 1, 0});
    // Cleared so that a 1 afterwards can only come from the replication that follows.
    ejecutar("UPDATE V_TA_TPV SET CONECTADO = 0");
    replicar(2);
    EXPECT_EQ(insumosEn("tpv1", "ventas1"), "");
    EXPECT_EQ(insumosEn("tpv2", "ventas2"), insumosCentral());
    // Without group configuration the group database is not touched.
    EXPECT_EQ(insumosEn("casa", "grupo"), "");
    // In order of code: excluded by its family, reached, not active, and reached through internet.
    // The excluded one isn't even checked for connection.
    EXPECT_EQ(texto(filas("SELECT CONECTADO FROM V_TA_TPV ORDER BY CODIGO")), "0;1;0;0");

    // The configuration reaches every active point of sale whatever its flags.
    ejecutar("UPDATE V_TA_TPV SET OL_ExceptoTablas = 1, OL_ExceptoArticulos = 1");
    configurar("REPLICADA", "valor");
    QString tabla = QStringLiteral("TA_CONFIGURACION");
    // Operation 2 on another table with a single key value, the configuration key. Both flags are
    // now set on every point of sale and the row still has to reach the two active ones.
    ActualizaGEmpresas(tabla, 2, {"'REPLICADA'"});
    for (const char* h : {"tpv1", "tpv2"})
        EXPECT_EQ(texto(filasDestino(h, h == QString("tpv1") ? "ventas1" : "ventas2",
                                     "SELECT GRUPO, CLAVE, VALOR FROM TA_CONFIGURACION")),
                  "DATOS|REPLICADA|valor")
            << h;

    // A table of no family reaches no point of sale, not even for its connection check.
    ejecutar("UPDATE V_TA_TPV SET CONECTADO = 0");
    // The numeric key is passed without quotes, since key values are SQL literals.
    ActualizaGEmpresas(QStringLiteral("MA_CONTACTOS"), 2, {"1"});
    EXPECT_EQ(texto(filas("SELECT CONECTADO FROM V_TA_TPV ORDER BY CODIGO")), "0;0;0;0");
}

TEST_F(ActualizaGEmpresasTest, AnUnreachablePointOfSaleDoesNotStopTheOthers)
{
    configurarGrupo();
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, NULL, NULL, NULL");
    // The server exists but the database doesn't, so the connection itself fails. The row added
    // next has a blank server name, which is the other way of being unreachable.
    ejecutar("UPDATE V_TA_TPV SET Dbname = 'noexiste' WHERE CODIGO = '   1'");
    // Code 0 sorts before the others and its box is the first one expected below, so the failure
    // comes before any target that works and would show a walk that stops early.
    agregarPuntoDeVenta({"   0", "Sin servidor", " ", "ventas1"});
    // The answers are queued in the order the points of sale are visited: Sin servidor with code
    // 0, then Norte with code 1.
    testsupport::dialogs()
        .answer(ui::vbOK, "No se pudo conectar al Punto de ventas Sin servidor")
        .answer(ui::vbOK, "No se pudo conectar al Punto de ventas Norte");
    replicar(2);
    EXPECT_EQ(insumosEn("tpv1", "ventas1"), "");
    EXPECT_EQ(insumosEn("tpv2", "ventas2"), insumosCentral());
    EXPECT_EQ(insumosEn("casa", "grupo"), insumosCentral());
    // Those that failed stay at 0 and only Sur is marked as connected, so the mark records the
    // result and not the attempt.
    EXPECT_EQ(texto(filas("SELECT CODIGO, CONECTADO FROM V_TA_TPV ORDER BY CODIGO")),
              "   0|0;   1|0;   2|1");
    const auto& vistos = testsupport::dialogs().shown();
    // Exactly two boxes, and an ASSERT because the lines below index the second one.
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(vistos[1].title, "Aviso al operador");
    EXPECT_EQ(vistos[1].style, ui::vbInformation + ui::vbOKOnly);
}

TEST_F(ActualizaGEmpresasTest, TheGroupsOperationFlagsAreObeyed)
{
    // Inserts are off and updates and deletes are on for the group database.
    configurarGrupo("011");
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, NULL, NULL, NULL");
    replicar(2);
    EXPECT_EQ(insumosEn("casa", "grupo"), "");
    EXPECT_EQ(insumosEn("tpv1", "ventas1"), insumosCentral());
    // The insert was blocked, so the group has no row yet. An old one is put there by hand to give
    // the update something to change.
    destino("casa", "grupo")
        .Execute("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, "
                 "DESCRIPCION) VALUES ('A1', 'I1', 'vieja')");
    replicar(1);
    EXPECT_EQ(insumosEn("casa", "grupo"), insumosCentral());
    // Now deletes are the blocked operation: the points of sale lose the row and the group keeps
    // it.
    configurarGrupo("110");
    ejecutar("DELETE FROM V_MA_INSUMOS");
    replicar(3);
    EXPECT_EQ(insumosEn("tpv1", "ventas1"), "");
    EXPECT_NE(insumosEn("casa", "grupo"), "");
}

// Adds to the common set-up a first point of sale that refuses certain rows, while the second
// accepts them all. Each test can then check both the failure and that the walk reached the next
// target.
class FallosReplicacionTest : public ActualizaGEmpresasTest
{
  protected:
    void SetUp() override
    {
        ActualizaGEmpresasTest::SetUp();
        // The first point of sale refuses a Null quantity and keeps rows that others point to.
        ado::Connection& tpv1 = destino("tpv1", "ventas1");
        // The table is dropped and made again before HIJOS is created, so the foreign key refers
        // to the new definition.
        tpv1.Execute("DROP TABLE V_MA_INSUMOS");
        // The change is a text replacement and depends on the exact wording of the definition
        // above. If that wording changes, nothing is replaced, the column accepts Nulls again and
        // the failures these tests expect don't happen.
        tpv1.Execute(
            QString::fromUtf8(kTablaInsumos)
                .replace("CANTIDAD decimal(18, 6) NULL", "CANTIDAD decimal(18, 6) NOT NULL"));
        // The key has two columns, so the reference needs both. The table stays empty until a test
        // adds a child, and until then rows can be deleted freely.
        tpv1.Execute("CREATE TABLE HIJOS (ID int NOT NULL PRIMARY KEY, IDARTICULO varchar(25), "
                     "IDARTICULOINSUMO varchar(25), FOREIGN KEY (IDARTICULO, IDARTICULOINSUMO) "
                     "REFERENCES V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO))");
    }
    static int erroresAux() { return filas("SELECT COUNT(*) FROM AUX_ERR")[0][0].toInt(); }
};

TEST_F(FallosReplicacionTest, AFailedInsertIsShownAndTheWalkGoesOn)
{
    // CANTIDAD is Null, which the first point of sale refuses and the second accepts.
    insumoCentral("I1", "'Harina', 'kg', 0.5, NULL, 2, 1, NULL, NULL, NULL");
    testsupport::dialogs().answer(ui::vbOK, "Error en base de datos ");
    replicar(2);
    // value(0) returns an empty entry when no box was shown, so the checks below fail normally
    // instead of reading past the end of the list.
    const auto& visto = testsupport::dialogs().shown().value(0);
    EXPECT_EQ(visto.title, "Atencion");
    EXPECT_EQ(visto.style, ui::vbInformation + ui::vbOKOnly);
    EXPECT_EQ(insumosEn("tpv2", "ventas2"), insumosCentral());
    // A failed insert is told only through its box. Failed updates and deletes leave a row in
    // AUX_ERR as well.
    EXPECT_EQ(erroresAux(), 0);
}

TEST_F(FallosReplicacionTest, FailedUpdatesAndDeletesGoToAuxErrAndTheirBox)
{
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, NULL, NULL, NULL");
    replicar(2);
    // This child row makes the first point of sale refuse the delete at the end of the test. It
    // doesn't affect the update before it, which leaves the key alone.
    destino("tpv1", "ventas1")
        .Execute("INSERT INTO HIJOS (ID, IDARTICULO, IDARTICULOINSUMO) "
                 "VALUES (1, 'A1', 'I1')");
    // One accepted change and one refused change in the same row: the Null quantity makes the
    // whole statement fail at the first point of sale.
    ejecutar("UPDATE V_MA_INSUMOS SET CANTIDAD = NULL, DESCRIPCION = 'Sal'");
    testsupport::dialogs().answer(ui::vbOK,
                                  "No se pudo actualizar la base de datos ventas1 Server: ");
    replicar(1);
    ASSERT_EQ(erroresAux(), 1);
    const auto fila = filas("SELECT Proceso, Error, Descripcion, Sql FROM AUX_ERR")[0];
    // The process column joins the name of the running process and the server of the connection
    // that failed, so the row tells which point of sale it was.
    EXPECT_EQ(fila[0].toString(),
              core::nombreProceso() + "/sqlite:" + QDir(raiz()).filePath("tpv1"));
    EXPECT_TRUE(fila[3].toString().startsWith("UPDATE V_MA_INSUMOS SET "))
        << fila[3].toString().toStdString();
    EXPECT_EQ(testsupport::dialogs().shown().value(0).title, "Atención");
    EXPECT_EQ(testsupport::dialogs().shown().value(0).style, ui::vbCritical + ui::vbOKOnly);
    EXPECT_EQ(insumosEn("tpv2", "ventas2"), insumosCentral());

    ejecutar("DELETE FROM V_MA_INSUMOS");
    testsupport::dialogs().answer(ui::vbOK, "No se pudo actualizar la base de datos ventas1");
    replicar(3);
    // The count includes the row left by the failed update, so the delete added exactly one.
    EXPECT_EQ(erroresAux(), 2);
    // The newest row comes first. The statement is stored as it was written for SQL Server, with
    // DELETE and no FROM.
    EXPECT_TRUE(filas("SELECT Sql FROM AUX_ERR ORDER BY ID DESC")[0][0].toString().startsWith(
        "DELETE V_MA_INSUMOS WHERE"));
    EXPECT_EQ(insumosEn("tpv2", "ventas2"), "");
}

// A point of sale refuses a password the central row sends it: the error row keeps no secret,
// neither in its statement nor in the engine's message stored as its description, and the box
// tells the cause in Spanish without the value.
TEST_F(FallosReplicacionTest, AFailedRowKeepsNoSecretInItsStatementOrDescription)
{
    ejecutar("ALTER TABLE V_MA_INSUMOS ADD Password varchar(20) NULL");
    // The column is int here and text in the central database, so the value sent can't be
    // converted and the engine's own message may quote it. That is why the description is checked
    // as well as the statement.
    destino("tpv1", "ventas1").Execute("ALTER TABLE V_MA_INSUMOS ADD Password int NULL");
    destino("tpv2", "ventas2").Execute("ALTER TABLE V_MA_INSUMOS ADD Password varchar(20) NULL");
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, NULL, NULL, NULL");
    // The first copy goes through because Password is still Null, which fits both types.
    replicar(2);
    ejecutar("UPDATE V_MA_INSUMOS SET Password = 'Pw-s3creto'");
    testsupport::dialogs().answer(ui::vbOK, "No se pudo actualizar la base de datos ventas1");
    replicar(1);
    ASSERT_EQ(erroresAux(), 1);
    const auto fila = filas("SELECT Descripcion, Sql FROM AUX_ERR")[0];
    EXPECT_FALSE(fila[0].toString().contains("s3creto")) << fila[0].toString().toStdString();
    EXPECT_FALSE(fila[1].toString().contains("s3creto")) << fila[1].toString().toStdString();
    // The mask has to be in the statement. Without this check, a statement that had lost the
    // column altogether would also pass the two above.
    EXPECT_TRUE(fila[1].toString().contains("'***'")) << fila[1].toString().toStdString();
    const auto& visto = testsupport::dialogs().shown().value(0);
    EXPECT_FALSE(visto.prompt.contains("s3creto"));
    EXPECT_TRUE(visto.prompt.contains("no tiene el tipo de dato")) << visto.prompt.toStdString();
}

TEST_F(FallosReplicacionTest, ARunTimeErrorGoesToTheRoutinesBoxWhereIgnoreGoesOn)
{
    // The first point of sale has a column the central table lacks.
    destino("tpv1", "ventas1").Execute("ALTER TABLE V_MA_INSUMOS ADD EXTRA varchar(5) NULL");
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, NULL, NULL, NULL");
    // The row already exists there, so operation 1 takes the update road and compares columns.
    // CANTIDAD needs a value because this point of sale doesn't accept Null.
    destino("tpv1", "ventas1")
        .Execute("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, "
                 "CANTIDAD) VALUES ('A1', 'I1', 1)");
    // Ignore continues with the next target, and the second point of sale, which had no row,
    // receives it.
    testsupport::dialogs().answer(ui::vbIgnore, "Ha ocurrido el Siguiente Error");
    replicar(1);
    EXPECT_TRUE(testsupport::dialogs().shown().value(0).title.contains("ActualizaGEmpresas"));
    EXPECT_EQ(insumosEn("tpv2", "ventas2"), insumosCentral());

    // Abort leaves: the later points of sale are skipped.
    ejecutar("UPDATE V_MA_INSUMOS SET DESCRIPCION = 'Sal'");
    testsupport::dialogs().answer(ui::vbAbort, "Ha ocurrido el Siguiente Error");
    replicar(1);
    // The central row now says Sal, so finding Harina proves that Abort left before the second
    // point of sale was updated.
    EXPECT_TRUE(insumosEn("tpv2", "ventas2").contains("Harina"));
}

} // namespace

namespace
{

TEST_F(ActualizaGEmpresasTest, AnUnreachableGroupDatabaseIsTheDataLayersConnectionError)
{
    configurarGrupo();
    // Set after configurarGrupo(), which writes the right name; in the other order this value
    // would be overwritten.
    configurar(replication::kGrpBase, "noexiste");
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, NULL, NULL, NULL");
    // No ends the retries. The points of sale must have the row all the same.
    testsupport::dialogs().answer(ui::vbNo, "Desea Intentarlo Nuevamente");
    replicar(2);
    EXPECT_EQ(insumosEn("tpv1", "ventas1"), insumosCentral());
    EXPECT_EQ(insumosEn("tpv2", "ventas2"), insumosCentral());
    // SQLite creates a missing file when it opens one unless told otherwise, so a failed
    // connection must not leave an empty database behind.
    EXPECT_FALSE(QFileInfo::exists(archivoDestino("casa", "noexiste")));
}

} // namespace

namespace
{

TEST_F(ActualizaGEmpresasTest, TheExistenceCheckOfAccountsReadsTheRealTable)
{
    // On the first point of sale the user is no administrator and the restricted view of the
    // accounts hides every row.
    ado::Connection& tpv1 = destino("tpv1", "ventas1");
    tpv1.Execute("UPDATE TA_USUARIOS SET Administrador = 0");
    tpv1.Execute("DROP VIEW SS_MA_CUENTAS");
    // The view keeps its columns but returns no rows. A check made through it would take the
    // account for missing and try to insert a key that is already there.
    tpv1.Execute("CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE 1 = 0");
    tpv1.Execute("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('1.1.01', 'Caja')");
    ejecutar("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('1.1.01', 'Caja central')");
    // Operation 2 meets both situations: the first point of sale already has the account and must
    // get the new description, and the second has none and must get the row.
    ActualizaGEmpresas(QStringLiteral("MA_CUENTAS"), 2, {"'1.1.01'"});
    for (const auto& [host, base] : {std::pair{"tpv1", "ventas1"}, std::pair{"tpv2", "ventas2"}})
        EXPECT_EQ(texto(filasDestino(host, base, "SELECT Codigo, Descripcion FROM MA_CUENTAS")),
                  "1.1.01|Caja central")
            << host;
}

TEST_F(ActualizaGEmpresasTest, VerificaCamposListsTheColumnsOfAConnectionsDatabase)
{
    // A text that can't be a result, so the check on the types shows that the argument was
    // overwritten.
    QString tipos = QStringLiteral("sin tocar");
    // The table name and the excluded columns are given in other letter case than the database
    // has, and both must match. "ID" leaves IDARTICULO in the list, so exclusions compare whole
    // names and not beginnings. The flag puts brackets around each name, which [UNIDAD MEDIDA]
    // needs because of its blank.
    EXPECT_EQ(replication::VerificaCampos("v_ma_insumos", core::gDB(), "ID", "imagen", "FOTO",
                                          "RECEPCION", true, tipos, "observaciones"),
              "[IDARTICULO],[IDARTICULOINSUMO],[DESCRIPCION],[UNIDAD MEDIDA],[FACTOR],[CANTIDAD],"
              "[COSTO],[ACTIVO],[FECHA]");
    // One number for each of the nine columns listed, in the same order, so the two texts can be
    // walked together.
    EXPECT_EQ(tipos, "200,200,200,200,5,131,6,11,135");
    // Without the flag the names come bare. Only the first three are compared, so later columns
    // can be added without changing this check.
    EXPECT_EQ(replication::VerificaCampos("V_TA_TPV", core::gDB(), "", "", "", "", false, tipos)
                  .section(u',', 0, 2),
              "CODIGO,Descripcion,Server");
    // A table the database lacks has no columns there.
    EXPECT_EQ(replication::VerificaCampos("NO_EXISTE", core::gDB(), "", "", "", "", false, tipos),
              "");
}

TEST(CondicionCambio, JoinsTheExtraConditionAndTheKeyValues)
{
    struct Caso {
        const char* tabla;
        // The values go by position, and entries left out are empty texts, which add nothing to
        // the condition.
        std::array<QString, 6> valores;
        const char* condicion;
        const char* esperada;
    };
    // The table decides which column each position means: in V_MA_PRECIOS the first three are
    // IDLISTA, TipoLista and IDARTICULO. An extra condition comes first and gets WHERE in front
    // unless it already brings its own, and the parts are joined with AND. With neither condition
    // nor values the result is empty, so the statement would cover the whole table.
    const Caso casos[] = {
        {"V_MA_ARTICULOS", {"'A1'"}, "", " WHERE IDARTICULO = 'A1'"},
        {"V_MA_PRECIOS",
         {"'   1'", "", "'A1'"},
         "",
         " WHERE IDLISTA = '   1' AND IDARTICULO = 'A1'"},
        {"V_MA_PRECIOS", {"", "'V'"}, "PRECIO > 0", " WHERE PRECIO > 0 AND TipoLista = 'V'"},
        {"MV_ASIENTOS", {}, " where Periodo = 2024", " where Periodo = 2024"},
        {"MV_ASIENTOS", {"", "", "", "", "", "'B'"}, "", " WHERE LETRA = 'B'"},
        {"VT_CLIENTES", {}, "", ""},
    };
    for (const Caso& c : casos) {
        replication::Cambio cambio{c.tabla, 2, c.valores, c.condicion};
        EXPECT_EQ(replication::condicionCambio(cambio), c.esperada) << c.tabla;
    }
}

// A row replicated with the link to the targets lost anywhere: each target holds the central row
// or, when it was told, none; a retry never writes it twice.
TEST_F(ActualizaGEmpresasTest, ALinkLostAnywhereLeavesEachTargetWithTheRowOrTold)
{
    configurarGrupo();
    insumoCentral("I1", "'Harina', 'kg', 0.5, 1, 2, 1, NULL, NULL, NULL");
    // Read once, since the steps below change only the targets.
    const QString central = insumosCentral();
    // Takes three steps: empty the targets, replicate, and check what the cut left. Emptying them
    // first keeps a row copied in an earlier round from passing for one copied in this round.
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDBGrupo().gCnn,
        {[&] {
             for (const auto& [host, base] : destinos())
                 destino(host, base).Execute(QStringLiteral("DELETE FROM V_MA_INSUMOS"));
         },
         [&] { replicar(2); },
         [&](const testsupport::Corte& corte) {
             for (const auto& [host, base] : destinos()) {
                 const QString copia = insumosEn(host, base);
                 // A target that differs from the central row has to be empty, so a half-written
                 // row fails. An empty one is accepted only if at least one box was shown.
                 if (copia != central) {
                     EXPECT_EQ(copia, "") << host.toStdString();
                     EXPECT_GT(corte.cajas, 0) << host.toStdString();
                 }
             }
         }});
    // Guards against a sweep that found nothing to cut and so checked nothing; with three targets
    // there are at least three places to lose the link.
    EXPECT_GE(posiciones, 3);
}

} // namespace
