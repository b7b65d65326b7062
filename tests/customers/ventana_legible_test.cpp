// The customer and supplier window shows every caption whole at its size, in both modes; its
// pictures are saved in the build folder's ventanas/.
#include "clientes_fixture.h"
#include "support/window_fit.h"

namespace
{

using clientestest::ClientesTest;

TEST_F(ClientesTest, TheCustomerAndSupplierWindowsShowEveryTextWhole)
{
    auto cliente = ventanaActiva(true);
    testsupport::expectWholeTexts(cliente.get(), QStringLiteral("cliente"));
    cliente.reset();
    auto proveedor = ventanaActiva(false);
    testsupport::expectWholeTexts(proveedor.get(), QStringLiteral("proveedor"));
}

} // namespace
