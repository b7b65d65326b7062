// The key columns of the replicated tables, one line per table checked against the rule list.
#include "replication/campos_clave.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

struct CasoClave {
    const char* tabla;
    const char* claves; // the names given, joined by ","
};

std::string unidas(const replication::CamposClave& k)
{
    QStringList dadas;
    for (const QString& n : k)
        if (!n.isEmpty())
            dadas << n;
    return dadas.join(u',').toStdString();
}

TEST(CamposClaveTabla, GivesTheKeyNamesOfEachRule)
{
    const CasoClave casos[] = {
        // Names derived from the table name keep the caller's letters and lose one final "S".
        {"V_TA_Bancos", "IDBanco"},
        {"V_TA_RUBROS", "IDRUBRO"},
        {"v_ta_tecnicos", "IDtecnico"},
        {"V_TA_CATEGORIA", "IDCATEGORIA"},
        {"V_TA_Cajas", "IDCajas"},
        {"V_TA_CPRA_VTA", "IDCOND_CPRA_VTA"},
        {"V_TA_TipoArticulo", "IDTIPO"},
        {"P_TA_Areas", "IDAreas"},
        {"P_TA_Grupos", "IDGrupo"},
        {"P_MA_Empresas", "IDEmpresa"},
        {"P_TA_TITULOs", "IDTITULO"},
        {"P_TA_Funciones", "IDFunciones"},
        {"TA_Rubros", "IDRubro"},
        {"TA_TipoArticulo", "IDTIPO"},
        {"V_MA_ARTICULOS", "IDARTICULO"},
        {"MA_ARTICULOS", "IDARTICULO,DESCRIPCION"},
        // Tables named outright.
        {"V_TA_FAMILIAS", "IdFamilia"},
        {"S_TA_EQUIV", "IDARTICULO,IDUNIDAD,IDUNIDAD_EQUIV"},
        {"V_MA_PRECIOS", "IDLISTA,TipoLista,IDARTICULO"},
        {"TA_USUARIOS", "NOMBRE,GRUPO"},
        {"TA_REPORTES", "NOMBRE"},
        {"TA_Cpte", "CODIGO,DESCRIPCION"},
        {"V_TA_Cpte", "CODIGO,TALONARIO"},
        {"MV_APLICACION",
         "CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,IDCOMPROBANTE_ORIGEN,IDCOMPROBANTE_PRINT"},
        {"MV_ASIENTOS", "CUENTA,SECUENCIA,TC,SUCURSAL,NUMERO,LETRA,[NUMERO ASIENTO],MES_OPERATIVO"},
        {"MV_ASIENTOSCCOSTO", "PERIODO,MES_OPERATIVO,[NUMERO ASIENTO],CUENTA,SECUENCIA,CCOSTO,"
                              "TIPO_REG"},
        {"V_MV_CPTEACCIONES", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,TIPO_ACCION,FECHAHORA,SYSTEMUSER"},
        {"MA_CONTACTOS_CUENTAS", "IDCONTACTO,CUENTA"},
        {"v_ta_vendedorescm", "idvendedor"},
        // Any other code table: CODIGO, but for those with keys of their own.
        {"TA_CCOSTO", "CODIGO"},
        {"ta_configuracion", "Clave"},
        {"TA_CONFIG_FORM", "Formulario,Usuario,TipoObjeto,Nombre"},
        {"TA_TAREAS", "USUARIO,SISTEMA,TAREA"},
        {"ta_cai", "cuenta,cai,vencimiento,tc,Sucursal,Letra"},
        // Any other master table, by its first six characters, then by its whole name.
        {"MA_CUENTAS", "codigo"},
        {"MA_CUENTASADIC", "CODIGO"},
        {"MA_CUENTAS_SALDOS", "CUENTA,IDVENDEDOR"},
        {"MA_PROVINCIAS", "Codigo,Razon_Social"},
        {"MA_CLIENTES_X", "Codigo,Codigo_sucursal"},
        {"MA_CONCEPTOS", "id"},
        {"MA_ESTADOS", "ID"},
        {"MA_ClavePIN", "CUENTA,MOTIVO,FECHASOLICITUD"},
        {"MA_CASH_CTAS_PRINCIPALES", "ID"},
        {"MA_CASH-GRUPO", "CODIGO_CASH"},
        {"MA_BIENES", "Codigo"},
        {"[MA_CAMIONES]", "Codigo,nombre"},
        {"[MA_OTRA]", ""},
        {"MV_PROYECTOS", "ID,ASUNTO"},
        {"MV_AGENDA", "ID"},
        {"MV_OTRO", ""},
        // No rule.
        {"VT_CLIENTES", ""},
        {"VT_PROVEEDORES", ""},
        {"V_TA_CPRA_VTADIAS", ""},
        {"", ""},
        // "@ADMIN_" anywhere, in any case, is not part of the name.
        {"@ADMIN_MA_CUENTAS", "codigo"},
        {"@admin_V_TA_Bancos", "IDBanco"},
    };
    for (const CasoClave& c : casos)
        EXPECT_EQ(unidas(replication::CamposClaveTabla(QString::fromUtf8(c.tabla))), c.claves)
            << c.tabla;
}

TEST(CamposClaveTabla, KeepsEveryNameInItsPosition)
{
    const replication::CamposClave k = replication::CamposClaveTabla("MV_ASIENTOS");
    EXPECT_EQ(k[6], "[NUMERO ASIENTO]");
    EXPECT_EQ(k[7], "MES_OPERATIVO");
    const replication::CamposClave una = replication::CamposClaveTabla("V_TA_FAMILIAS");
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(una[i].isEmpty()) << i;
}

} // namespace
