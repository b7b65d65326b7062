// Tests of the article window and its helpers: the suite's schema in a fresh embedded database,
// gDB open for the user "ana", the workstation "PC1|ANA", two configured decimals in the es-AR
// regional profile, and helpers to set configuration keys and read rows back.
#pragma once

#include "core/suite_fixture.h"

#include "articles/frm_art_alta.h"
#include "core/sesion.h"
#include "platform/lang/lang.h"

#include <QApplication>
#include <QTest>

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

} // namespace articulostest
