// Tests of the article window's saves: the article window over the suite's schema, plus a
// point-of-sale database file (host "tpv1", database "ventas1") below the replication's root
// folder, registered in V_TA_TPV, and helpers to fill the window and read rows back.
#pragma once

#include "articulos_fixture.h"

#include "platform/ado/embedded_schema.h"
#include "platform/install_settings.h"
#include "replication/destinos.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <sqlite3.h>

namespace articulostest
{

// Gives the save tests two databases: the suite's own, which the window works on, and a
// point-of-sale file the tests read back through pos(). SetUp creates the second one, registers it
// and adds the lookup rows an article refers to. A test then fills the window with llenar(),
// saves, and compares rows on both sides.
class BaseGrabacion : public BaseVentana
{
  protected:
    void SetUp() override
    {
        BaseVentana::SetUp();
        // The folder name must equal the Server value registered in V_TA_TPV below, just as
        // ventas1 must equal its Dbname.
        const QString carpeta = QDir(raiz()).filePath(QStringLiteral("tpv1"));
        QDir().mkpath(carpeta);
        {
            // This connection lives only inside the block, so it is gone before a test or pos()
            // opens the same file.
            ado::Connection cn;
            // Has to be set before Open, since the file does not exist yet.
            cn.setCreateDatabase(true);
            cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =ventas1;UId=sa;"
                                   "Pwd=x;")
                        .arg(carpeta));
            QString error;
            ASSERT_TRUE(ado::createSchemaIfEmpty(cn, &error)) << error.toStdString();
            cn.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) "
                                      "VALUES ('ana', 'TORV', 1)"));
        }
        platform::InstallSettings::setValue(replication::kAjusteCarpetaDestinos, raiz());
        ejecutar(QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, Descripcion, Server, Dbname, "
                                "Usuario, Password, INTERNET, BAJA) VALUES ('   1', 'Norte', "
                                "'tpv1', 'ventas1', 'sa', 'x', 0, 0)"));
        // Codes are stored padded with leading spaces to four characters, while the setting
        // written at the end of SetUp names this same list as plain "2".
        ejecutar(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IdLista, Nombre) VALUES ('   2', "
                                "'MINORISTA')"));
        ejecutar(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   1', "
                                "'CARNES')"));
        ejecutar(QStringLiteral("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES "
                                "('   3', 'PROPIA')"));
        ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('  KG', "
                                "'KILOS')"));
        config(QStringLiteral("Brim_ListaPR"), QStringLiteral("2"));
    }
    void TearDown() override
    {
        // Lets go of the point-of-sale file before the base class cleans up.
        pos_.reset();
        BaseVentana::TearDown();
    }

    static QString raiz() { return testsupport::inProgramFolder(QStringLiteral("destinos")); }

    // Opens the connection on first use and keeps it until TearDown. It does not ask for the
    // database to be created, so it depends on SetUp having made the file.
    ado::Connection& pos()
    {
        if (!pos_) {
            pos_ = std::make_unique<ado::Connection>();
            pos_->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =ventas1;"
                                      "UId=sa;Pwd=x;")
                           .arg(QDir(raiz()).filePath(QStringLiteral("tpv1"))));
        }
        return *pos_;
    }
    QList<QList<QVariant>> filasPos(const QString& sql) { return pos().Execute(sql).rows; }

    // The window holding an article as the operator left it.
    struct Articulo {
        // A text that a test leaves out is empty, and llenar() then blanks its box instead of
        // keeping what was there.
        QString codigo, barra, descripcion, precio, costo, margen, rubro, marca, unidad;
        bool pesable = false;
    };
    void llenar(const Articulo& a)
    {
        box("IdArticulo")->setText(a.codigo);
        box("Codigo")->setText(a.barra);
        box("Descripcion")->setText(a.descripcion);
        box("Precio")->setText(a.precio);
        box("Costo")->setText(a.costo);
        box("Utl_P1")->setText(a.margen);
        // The tax rate is the same for every article and is not part of Articulo; a test needing
        // another one must set it after llenar().
        box("TasaIVA")->setText(QStringLiteral("21"));
        frm->TxtDesc[0]->setText(a.rubro);
        frm->TxtDesc[1]->setText(a.marca);
        frm->TxtDesc[2]->setText(a.unidad);
        frm->ChkFields[1]->setCheckState(a.pesable ? Qt::Checked : Qt::Unchecked);
    }

    // A picture file in the test's folder.
    static QString foto(const QString& nombre)
    {
        const QString ruta = testsupport::inProgramFolder(nombre);
        QImage imagen(40, 30, QImage::Format_RGB32);
        imagen.fill(Qt::red);
        // An EXPECT because ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(imagen.save(ruta, "PNG"));
        return ruta;
    }
    void mostrarFoto(const QString& ruta)
    {
        // Sets both the path and the picture, so the window holds the two together.
        box("RutaImagen")->setText(ruta);
        frm->imglogo->setPixmap(QPixmap::fromImage(QImage(ruta)));
    }

    // Makes the database refuse every insert into `tabla` with `texto` (a trigger on the file).
    static void rechazarAltas(const char* tabla, const char* texto)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(
            sqlite3_open(testsupport::inProgramFolder(QStringLiteral("suite.db")).toUtf8(), &db),
            SQLITE_OK);
        // The trigger name is fixed, so a second call on the same database fails at the check
        // below. The text goes inside SQL quotes and must not contain a single quote.
        const QByteArray sql = QByteArray("CREATE TRIGGER rechazo BEFORE INSERT ON ") + tabla +
                               " BEGIN SELECT RAISE(ABORT, '" + texto + "'); END";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Pads on the left to 25 characters: "A1" becomes 23 spaces and "A1". Longer codes come back
    // uncut.
    static QString a25(const QString& c) { return c.rightJustified(25, QLatin1Char(' ')); }

  private:
    std::unique_ptr<ado::Connection> pos_;
};

} // namespace articulostest
