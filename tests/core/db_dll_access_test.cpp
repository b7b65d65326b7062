// The database access object's Access files: the file chooser, the Access engine's codes
// (carried as SQL state) through the fault hook, the bounded database-password prompt, and the
// MDBTools path on files that are not there or not Access files. Opening a real .mdb file is a
// manual check: no tool here writes one.
#include "db_dll_fixture.h"
#include "support/connection_faults.h"

#include <QFile>

using namespace core;

namespace
{

ado::Error errorAccess(const char* estado)
{
    return ado::Error{ado::adErrUnspecified, 0, QString::fromUtf8(estado),
                      QStringLiteral("Access engine error ") + QString::fromUtf8(estado),
                      QStringLiteral("Microsoft JET Database Engine")};
}

class ArchivoAccess : public dbdlltest::BaseDatos
{
  protected:
    void SetUp() override
    {
        dbdlltest::BaseDatos::SetUp();
        db.gProveedor = DB_Dll::pJETOLEDB40();
        db.gUsuario = QStringLiteral("Admin");
        db.gUserPassWord = QStringLiteral("guardada");
    }
    QString archivo(const QString& nombre) const { return testsupport::inProgramFolder(nombre); }
    void elegir(const std::optional<QString>& ruta) { testsupport::dialogs().answerFile(ruta); }

    DB_Dll db;
};

TEST_F(ArchivoAccess, BlankNameAsksForTheFileAndCancelOpensNothing)
{
    db.gDBName = QStringLiteral("  ");
    elegir(std::nullopt);
    db.OpenLocalADODB();
    ASSERT_EQ(vistos().size(), 1);
    EXPECT_EQ(vistos()[0].title, "Buscar Base de Datos");
    EXPECT_EQ(vistos()[0].prompt, "Base de Datos de Microsoft Access |*.MDB"); // the filter
    EXPECT_EQ(db.gDBName, ""); // as the chooser left its name
    EXPECT_EQ(db.gCnn.State(), ado::adStateClosed);
    EXPECT_TRUE(db.gConnString.isEmpty());
}

TEST_F(ArchivoAccess, TextIsBuiltFromTheFieldsWithTheGivenKeywords)
{
    db.gDBName = archivo("a.mdb");
    db.gExtended = QStringLiteral("Mode=Read;");
    EXPECT_EQ(db.textoConexionAccess("User Id", "Password"),
              "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + archivo("a.mdb") +
                  ";User Id=Admin;Password=guardada;Mode=Read;");
    EXPECT_EQ(db.textoConexionAccess("UID", "PWD"),
              "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + archivo("a.mdb") +
                  ";UID=Admin;PWD=guardada;Mode=Read;");
}

// Not found, cannot be opened, invalid path: the user chooses again and it starts over.
TEST_F(ArchivoAccess, FileCodesAskForAnotherFile)
{
    for (const char* estado : {"3024", "3051", "3044"}) {
        db.gDBName = archivo("falta.mdb");
        ado::faults::injectOpenErrors(db.gCnn, {errorAccess(estado)});
        elegir(archivo("otra.mdb")); // missing too: MDBTools path, "3024"
        elegir(std::nullopt);
        db.OpenLocalADODB();
        EXPECT_EQ(db.gDBName, archivo("otra.mdb")) << estado;
        EXPECT_EQ(db.gCnn.State(), ado::adStateClosed);
        ASSERT_EQ(db.gCnn.Errors().Count(), 1);
        EXPECT_EQ(db.gCnn.Errors().Item(0).SQLState, "3024");
        EXPECT_TRUE(db.gCnn.ConnectionString().contains("Data Source =" + archivo("otra.mdb")));
    }
}

// A file that is not an Access file: "cannot open"; a folder that does not exist: "invalid
// path". Both come from the MDBTools path itself.
TEST_F(ArchivoAccess, DriverPathReportsTheAccessCodes)
{
    testsupport::writeBytes(archivo("texto.mdb"), "not an access file");
    db.gDBName = archivo("texto.mdb");
    elegir(archivo("no/existe/x.mdb"));
    elegir(std::nullopt);
    db.OpenLocalADODB();
    EXPECT_EQ(db.gCnn.Errors().Item(0).SQLState, "3044");
    EXPECT_EQ(vistos().size(), 2);

    db.gDBName = archivo("texto.mdb");
    elegir(std::nullopt);
    db.OpenLocalADODB();
    EXPECT_EQ(db.gCnn.Errors().Item(0).SQLState, "3051");
}

TEST_F(ArchivoAccess, PasswordIsAskedAndAddedToTheNextAttempt)
{
    db.gDBName = archivo("clave.mdb");
    const QString dado = QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =") +
                         archivo("clave.mdb") + ";";
    ado::faults::injectOpenErrors(db.gCnn, {errorAccess("3031"), errorAccess("9999")});
    testsupport::dialogs().answerInput(QStringLiteral("abc"), "ingrese el password:");
    testsupport::dialogs().answer(ui::vbOK, "-2147467259  La base de datos informó el error 9999");
    db.OpenLocalADODB(dado);
    ASSERT_EQ(vistos().size(), 2);
    EXPECT_EQ(vistos()[0].title, "Password Access");
    EXPECT_EQ(vistos()[1].style, ui::vbCritical);
    EXPECT_EQ(vistos()[1].title, "");
    EXPECT_EQ(db.gCnn.ConnectionString(), dado + " Jet OLEDB:Database Password=abc;");
}

TEST_F(ArchivoAccess, StoredPasswordIsUsedWithoutAsking)
{
    db.gDBName = archivo("clave.mdb");
    db.gIgnoraPassWord = true;
    ado::faults::injectOpenErrors(db.gCnn, {errorAccess("3031"), errorAccess("9999")});
    testsupport::dialogs().answer(ui::vbOK, "La base de datos informó el error 9999");
    db.OpenLocalADODB();
    EXPECT_TRUE(db.gCnn.ConnectionString().endsWith(
        ";Password=guardada;Jet OLEDB:Database Password=guardada;"));

    // Null counts as false: the user is asked.
    db.gIgnoraPassWord = QVariant();
    ado::faults::injectOpenErrors(db.gCnn, {errorAccess("3031"), errorAccess("9999")});
    testsupport::dialogs().answerInput(QStringLiteral("x"), "ingrese el password:");
    testsupport::dialogs().answer(ui::vbOK, "La base de datos informó el error 9999");
    db.OpenLocalADODB();
}

// The retries end on a cancelled prompt, and after three failed attempts with a password.
TEST_F(ArchivoAccess, PasswordRetriesAreBounded)
{
    db.gDBName = archivo("clave.mdb");
    ado::faults::injectOpenErrors(db.gCnn, {errorAccess("3031")});
    testsupport::dialogs().answerInput(std::nullopt, "ingrese el password:");
    db.OpenLocalADODB();
    EXPECT_EQ(vistos().size(), 1);

    ado::faults::injectOpenErrors(db.gCnn, {errorAccess("3031"), errorAccess("3031"),
                                            errorAccess("3031"), errorAccess("3031")});
    for (int i = 0; i < 3; ++i)
        testsupport::dialogs().answerInput(QStringLiteral("mala"), "ingrese el password:");
    testsupport::dialogs().answer(ui::vbOK, "La contraseña del archivo de Access no es válida");
    db.OpenLocalADODB();
    EXPECT_EQ(vistos().size(), 5);

    // A wrong stored password fails the same way each time: three attempts, then the message.
    db.gIgnoraPassWord = true;
    ado::faults::injectOpenErrors(db.gCnn, {errorAccess("3031"), errorAccess("3031"),
                                            errorAccess("3031"), errorAccess("3031")});
    testsupport::dialogs().answer(ui::vbOK, "La contraseña del archivo de Access no es válida");
    db.OpenLocalADODB();
    EXPECT_EQ(vistos().size(), 6);
}

TEST_F(ArchivoAccess, OpeningAFileLeavesTheFlagAlone)
{
    db.gOpenFlag = true;
    db.gDBName = archivo("falta.mdb");
    elegir(std::nullopt);
    db.OpenLocalADODB();
    EXPECT_TRUE(db.gOpenFlag);
    db.gOpenFlag = false;
    elegir(std::nullopt);
    db.OpenLocalADODB();
    EXPECT_FALSE(db.gOpenFlag);
}

} // namespace
