// The look-up service's part in the application's start: the data sources over the main
// connection, the look-up object with its connection text and query-mask file, and the
// configuration it reads from the session.
#include "lookup/fuente_datos.h"
#include "lookup/inicio_consultas.h"
#include "lookup/lib_cls_cons3.h"
#include "lookup/opciones_consultas.h"
#include "support/sesion_iniciada.h"

#include <QFileInfo>

namespace
{

class InicioConsultasTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        iniciotest::reiniciar();
        lookup::reiniciarConsultas();
        iniciotest::prepararBase();
    }
    void TearDown() override
    {
        lookup::reiniciarConsultas();
        lookup::setFuenteDatos(nullptr);
        lookup::setFabricaVentanaArbol(nullptr);
        iniciotest::reiniciar();
    }
};

TEST_F(InicioConsultasTest, TheStartPreparesTheLookUpService)
{
    iniciotest::agregarConfiguracion(iniciotest::kBase, QStringLiteral("TituloClientes"),
                                     QStringLiteral(" Clientes "));
    lookup::instalarInicioConsultas();
    ASSERT_EQ(iniciotest::iniciarSesion(), session::ResultadoInicio::Continuar);
    const lookup::Lib_ClsCons3& consultas = lookup::gConsultas();
    EXPECT_EQ(consultas.gConnString, core::gDB().gConnString);
    EXPECT_TRUE(consultas.gUsarMascarasConsultas);
    EXPECT_TRUE(QFileInfo::exists(consultas.gRutaMascaraConsultas));
    EXPECT_EQ(QFileInfo(consultas.gRutaMascaraConsultas).absolutePath(),
              QFileInfo(testsupport::programFolder()).absoluteFilePath());
    EXPECT_EQ(lookup::fuenteDatos().baseDatos(), iniciotest::kBase);
    // The look-up service reads the configuration the start loaded.
    EXPECT_EQ(lookup::opcionesConsultas().gTituloClientes, "Clientes");
}

} // namespace
