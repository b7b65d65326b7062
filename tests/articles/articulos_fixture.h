// Tests of the article window and its helpers: the suite's schema in a fresh embedded database,
// gDB open for the user "ana", the workstation "PC1|ANA", two configured decimals in the es-AR
// regional profile, and helpers to set configuration keys and read rows back.
#pragma once

#include "core/suite_fixture.h"

#include "articles/frm_art_alta.h"
#include "core/sesion.h"
#include "platform/lang/lang.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace articulostest
{

class BaseArticulos : public suitetest::BaseSuite
{
  protected:
    void SetUp() override
    {
        suitetest::BaseSuite::SetUp();
        lang::Regional::setForTests(lang::Regional::esAR());
        core::sesion().gPcUsuario = QStringLiteral("PC1|ANA");
        core::sesion().gCantidadDecimales = QStringLiteral("2");
    }
    void TearDown() override
    {
        lang::Regional::setForTests(std::nullopt);
        suitetest::BaseSuite::TearDown();
    }

    static void config(const QString& clave, const QString& valor)
    {
        ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES "
                                "('DATOS', '%1', '%2')")
                     .arg(clave, valor));
    }

    // A window shown and active, as an operator finds it.
    static void mostrar(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

// The article window open (loaded, not shown) over the schema, with PIVA 21.
class BaseVentana : public BaseArticulos
{
  protected:
    void SetUp() override
    {
        BaseArticulos::SetUp();
        config(QStringLiteral("PIVA"), QStringLiteral("21"));
    }
    void TearDown() override
    {
        frm.reset();
        BaseArticulos::TearDown();
    }
    FrmArtAlta& abrir(bool desdeConsulta = false)
    {
        frm = std::make_unique<FrmArtAlta>();
        frm->DesdeConsulta = desdeConsulta;
        frm->Cargar();
        return *frm;
    }
    QLineEdit* box(const char* df) { return frm->campo(QLatin1String(df)); }
    // The operator clicks a box; leaving the barcode validates it and sends the focus to the
    // price, so a second click may be needed, as at the window.
    void irA(const char* df)
    {
        for (int i = 0; i < 3 && QApplication::focusWidget() != box(df); ++i)
            box(df)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box(df));
    }

    std::unique_ptr<FrmArtAlta> frm;
};

} // namespace articulostest
