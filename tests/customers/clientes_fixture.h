// The customer window's tests: the suite's schema in a fresh SQLite file with gDB open on it and
// installed as the look-up service's data source, a few provinces, VAT conditions, document
// types and postal codes, account segments 1, 1, 2, 2, 3, 0 (account level 9), the prefixes 11201
// (customers) and 21101 (suppliers), one customer and one supplier, and helpers to read rows.
#pragma once

#include "core/suite_fixture.h"
#include "customers/frm_cli_eventual.h"

#include <QString>
#include <memory>
#include <string>

namespace clientestest
{

class ClientesTest : public suitetest::BaseSuite
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A configuration row of group DATOS (replacing the key's value).
    static void configurar(const QString& clave, const QString& valor);
    // A customer or supplier account with its extra data.
    static void cuentaExistente(const QString& codigo, const QString& nombre,
                                const QString& tipoVista, const QString& documento);
    // The row's cells joined by "|" (Null as "NULL"); "" when there is none.
    static std::string fila(const QString& sql);
    // Makes the window the active one again (after a look-up window has closed).
    static void activar(QWidget* w);
    // The window loaded in a mode.
    std::unique_ptr<customers::FrmCliEventual> ventana(bool esCliente, bool desdeMaestro = false);
    // The window shown and active, as the operator sees it.
    std::unique_ptr<customers::FrmCliEventual> ventanaActiva(bool esCliente,
                                                             bool desdeMaestro = false);
};

} // namespace clientestest
