// The species menu answered as an operator answers it: a test helper that watches for the
// look-up's option menu and picks a row with the keys.
#pragma once

#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace estaciontest
{

// Answers the species menus that show while it lives with row `fila` (1 ovine, 2 bovine, 0
// Escape) and counts them; with no row set a menu fails the test and is closed.
class MenuEspecie
{
  public:
    MenuEspecie()
    {
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<lookup::Lib_FrmCons3*>(QApplication::activeModalWidget());
            // Other look-ups are left to whoever opened them.
            if (!menu || !menu->isVisible() ||
                !menu->windowTitle().contains(QStringLiteral("ESPECIE")))
                return;
            ++veces;
            titulo = menu->windowTitle();
            if (alMostrarse)
                alMostrarse();
            if (fila < 0)
                ADD_FAILURE() << "an unexpected species menu";
            // The menu opens on its first row.
            for (int i = 1; i < fila; ++i)
                QTest::keyClick(menu->ListView1, Qt::Key_Down);
            QTest::keyClick(menu->ListView1, fila > 0 ? Qt::Key_Return : Qt::Key_Escape);
            if (menu->isVisible()) {
                ADD_FAILURE() << "the species menu is still shown";
                menu->hide();
            }
        });
        reloj_.start(5);
    }
    int fila = -1;
    // Runs while the menu waits for the operator.
    std::function<void()> alMostrarse;
    int veces = 0;
    QString titulo;

  private:
    QTimer reloj_;
};

constexpr int kOvino = 1;
constexpr int kBovino = 2;

} // namespace estaciontest
