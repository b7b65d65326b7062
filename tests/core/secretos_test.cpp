// Masking of secrets where statements and engine messages are written down: a table of statement
// forms that give a secret a value (each keeps no secret and keeps what is not one), the engine's
// messages about them, the names that mark a secret, and statements the tokenizer cannot read.
#include "core/secretos.h"

#include <gtest/gtest.h>

using namespace core;

namespace
{

struct CasoSecreto {
    const char* sentencia;
    const char* registrada;
};

void comprobar(std::initializer_list<CasoSecreto> casos)
{
    for (const CasoSecreto& c : casos) {
        const QString oculta = ocultarSecretos(QString::fromUtf8(c.sentencia));
        EXPECT_EQ(oculta, QString::fromUtf8(c.registrada)) << c.sentencia;
        EXPECT_FALSE(oculta.contains(QStringLiteral("s3creto"))) << c.sentencia;
    }
}

TEST(Secretos, AssignmentsAndComparisonsOfSecretColumns)
{
    comprobar({
        {"UPDATE TA_USUARIOS SET [Nombre]='Ana', [Password]='s3creto' WHERE [Usuario]='ana'",
         "UPDATE TA_USUARIOS SET [Nombre]='Ana', [Password]='***' WHERE [Usuario]='ana'"},
        {"UPDATE T SET clave_web = 's3creto', PASSWORD='s3creto'",
         "UPDATE T SET clave_web = '***', PASSWORD='***'"},
        {"UPDATE T SET T.Password = N's3creto' WHERE ID = 1",
         "UPDATE T SET T.Password = '***' WHERE ID = 1"},
        // Expressions: every literal of the value.
        {"UPDATE T SET Password = 's3' + 'creto' + UPPER('s3creto'), Nota = 'x'",
         "UPDATE T SET Password = '***' + '***' + UPPER('***'), Nota = 'x'"},
        {"UPDATE T SET Pwd = CONVERT(varchar(20), 's3creto')",
         "UPDATE T SET Pwd = CONVERT(varchar(***), '***')"},
        // Comparisons, the value on either side; LIKE, NOT LIKE, IN.
        {"SELECT * FROM T WHERE Password = 's3creto' AND Nombre = 'ana'",
         "SELECT * FROM T WHERE Password = '***' AND Nombre = 'ana'"},
        {"SELECT * FROM T WHERE 's3creto' = T.Password",
         "SELECT * FROM T WHERE '***' = T.Password"},
        {"SELECT * FROM T WHERE Password <> 's3creto'", "SELECT * FROM T WHERE Password <> '***'"},
        {"SELECT * FROM T WHERE Password LIKE 's3creto%'",
         "SELECT * FROM T WHERE Password LIKE '***'"},
        {"SELECT * FROM T WHERE Password NOT LIKE 's3creto'",
         "SELECT * FROM T WHERE Password NOT LIKE '***'"},
        {"SELECT * FROM T WHERE Password IN ('s3creto', 'otro')",
         "SELECT * FROM T WHERE Password IN ('***', '***')"},
        // Columns named for a secret: PASS, PWD, CLAVE, TOKEN, SECRET, KEY as words of the name.
        {"UPDATE T SET SMTP_PASS = 's3creto', Pass = 'a', Passphrase = 'b', ApiKey = 'c', "
         "client_secret = 'd', AccessToken = 'e', Contrasena = 'f'",
         "UPDATE T SET SMTP_PASS = '***', Pass = '***', Passphrase = '***', ApiKey = '***', "
         "client_secret = '***', AccessToken = '***', Contrasena = '***'"},
        // A number given to a secret is a secret too.
        {"UPDATE T SET PIN_KEY = 1234 WHERE ID = 7", "UPDATE T SET PIN_KEY = *** WHERE ID = 7"},
        // Variables and procedure arguments.
        {"DECLARE @pwd varchar(20) = 's3creto'", "DECLARE @pwd varchar(20) = '***'"},
        {"SET @Clave = 's3creto'", "SET @Clave = '***'"},
        {"EXEC sp_login @Usuario = 'ana', @Password = 's3creto'",
         "EXEC sp_login @Usuario = 'ana', @Password = '***'"},
        // What is no secret stays: a menu entry's key, a text that only mentions a key.
        {"UPDATE TA_MENU SET Descripcion = 'Ventas' WHERE Clave = 'MNU01'",
         "UPDATE TA_MENU SET Descripcion = 'Ventas' WHERE Clave = 'MNU01'"},
        {"UPDATE V_MA_ARTICULOS SET [Descripcion]='Clave de sol' WHERE [IdArticulo]='1'",
         "UPDATE V_MA_ARTICULOS SET [Descripcion]='Clave de sol' WHERE [IdArticulo]='1'"},
    });
}

TEST(Secretos, InsertsMatchValuesToColumnsByPlace)
{
    comprobar({
        {"INSERT INTO TA_USUARIOS (NOMBRE, Password, PWD, Contrasena, Nota) VALUES ('ana', "
         "'s3creto', 'p2', 'p3', CONCAT('a', 'b'))",
         "INSERT INTO TA_USUARIOS (NOMBRE, Password, PWD, Contrasena, Nota) VALUES ('ana', "
         "'***', '***', '***', CONCAT('a', 'b'))"},
        // Several rows.
        {"INSERT INTO V_TA_TPV (CODIGO, Usuario, Password) VALUES ('   1', 'sa', 's3creto'), "
         "('   2', 'sb', 'otro')",
         "INSERT INTO V_TA_TPV (CODIGO, Usuario, Password) VALUES ('   1', 'sa', '***'), "
         "('   2', 'sb', '***')"},
        // Without INTO.
        {"INSERT V_TA_TPV (CODIGO, Password) VALUES ('1', 's3creto')",
         "INSERT V_TA_TPV (CODIGO, Password) VALUES ('1', '***')"},
        // INSERT … SELECT: the select list by place.
        {"INSERT INTO V_TA_TPV (CODIGO, Password) SELECT '1', 's3creto'",
         "INSERT INTO V_TA_TPV (CODIGO, Password) SELECT '1', '***'"},
        {"INSERT INTO V_TA_TPV (CODIGO, Password) SELECT CODIGO, 's3creto' FROM X WHERE A = 'b'",
         "INSERT INTO V_TA_TPV (CODIGO, Password) SELECT CODIGO, '***' FROM X WHERE A = 'b'"},
        // Without a column list nothing tells which value is a secret: all are masked.
        {"INSERT INTO V_TA_TPV VALUES ('1', 'sa', 's3creto')",
         "INSERT INTO V_TA_TPV VALUES ('***', '***', '***')"},
        // A text that carries a connection's password.
        {"INSERT INTO V_TA_TPV (CODIGO, Conexion) VALUES ('1', 'Server=pos1;Uid=sa;Pwd=s3creto;')",
         "INSERT INTO V_TA_TPV (CODIGO, Conexion) VALUES ('1', '***')"},
    });
}

TEST(Secretos, SettingsWhoseKeyNamesASecretHideValorAndValorAux)
{
    comprobar({
        {"UPDATE TA_CONFIGURACION SET [VALOR]='s3creto' WHERE GRUPO = 'DATOS' AND CLAVE = "
         "'GrupoPassword'",
         "UPDATE TA_CONFIGURACION SET [VALOR]='***' WHERE GRUPO = 'DATOS' AND CLAVE = "
         "'GrupoPassword'"},
        {"UPDATE TA_CONFIGURACION SET VALOR = N's3creto' WHERE CLAVE = 'ApiKey'",
         "UPDATE TA_CONFIGURACION SET VALOR = '***' WHERE CLAVE = 'ApiKey'"},
        {"UPDATE TA_CONFIGURACION SET VALOR = 's3creto', VALORAUX = 'x' WHERE CLAVE LIKE "
         "'SMTP_PASS'",
         "UPDATE TA_CONFIGURACION SET VALOR = '***', VALORAUX = '***' WHERE CLAVE LIKE "
         "'SMTP_PASS'"},
        {"UPDATE TA_CONFIGURACION SET valoraux = 's3creto' WHERE CLAVE IN ('GRP_Password', 'X')",
         "UPDATE TA_CONFIGURACION SET valoraux = '***' WHERE CLAVE IN ('GRP_Password', 'X')"},
        {"INSERT INTO TA_CONFIGURACION ([GRUPO], [CLAVE], [VALOR], [VALORAUX]) VALUES ('DATOS', "
         "'AFIP_TOKEN', 's3''creto', 'y')",
         "INSERT INTO TA_CONFIGURACION ([GRUPO], [CLAVE], [VALOR], [VALORAUX]) VALUES ('DATOS', "
         "'AFIP_TOKEN', '***', '***')"},
        // Any other setting keeps its value.
        {"UPDATE TA_CONFIGURACION SET [VALOR]='2' WHERE CLAVE = 'Brim_ListaPR'",
         "UPDATE TA_CONFIGURACION SET [VALOR]='2' WHERE CLAVE = 'Brim_ListaPR'"},
    });
}

// A statement the tokenizer cannot read (an unclosed quote) is stored with every literal
// masked, never whole.
// Secrets given by place to a procedure, and in forms that are not quoted texts: a hexadecimal
// value, an unquoted word after a password key (the engine reads it as a column's name).
TEST(Secretos, PasswordsByPlaceHexadecimalAndUnquoted)
{
    const struct {
        const char* sentencia;
        const char* registrada;
        const char* secreto;
    } casos[] = {
        {"exec sp_password 'viejo', 'Zk37qW', 'sa'", "exec sp_password '***', '***', 'sa'",
         "Zk37qW"},
        {"EXEC sp_addlogin 'bob', 'Zk51qW'", "EXEC sp_addlogin 'bob', '***'", "Zk51qW"},
        {"EXEC sp_addlogin 'bob', 'Zk51qW', 'planta'", "EXEC sp_addlogin 'bob', '***', 'planta'",
         "Zk51qW"},
        {"EXEC sp_setapprole 'rol', 'Zk52qW'", "EXEC sp_setapprole 'rol', '***'", "Zk52qW"},
        {"EXEC dbo.sp_setapprole @rolename = 'rol', @password = 'Zk53qW'",
         "EXEC dbo.sp_setapprole @rolename = 'rol', @password = '***'", "Zk53qW"},
        // A procedure whose own name names a secret: every argument given by place.
        {"EXEC sp_CambiarClave 'ana', 'Zk54qW'", "EXEC sp_CambiarClave '***', '***'", "Zk54qW"},
        {"SET Password=0x5A6B45013", "SET Password=***", "5A6B45013"},
        {"UPDATE T SET Password=0x5A6B45013 WHERE ID = 1", "UPDATE T SET Password=*** WHERE ID = 1",
         "5A6B45013"},
        // Not a hexadecimal number: the statement cannot be read and fails closed whole.
        {"SET Password=0xZk20qW", "SET Password=***", "Zk20qW"},
        {"SET Password=Zk19qW", "SET Password=***", "Zk19qW"},
        {"UPDATE TA_USUARIOS SET Password = Zk19qW WHERE Nombre = 'ana'",
         "UPDATE TA_USUARIOS SET Password = *** WHERE Nombre = 'ana'", "Zk19qW"},
    };
    for (const auto& c : casos) {
        const QString oculta = ocultarSecretos(QString::fromUtf8(c.sentencia));
        EXPECT_EQ(oculta, QString::fromUtf8(c.registrada)) << c.sentencia;
        EXPECT_FALSE(oculta.contains(QString::fromUtf8(c.secreto))) << c.sentencia;
    }
    // What is no secret stays: another column, a function, NULL.
    EXPECT_EQ(ocultarSecretos("UPDATE T SET Password = NULL, Nota = Otra"),
              "UPDATE T SET Password = NULL, Nota = Otra");
    EXPECT_EQ(ocultarSecretos("EXEC sp_helpuser 'ana'"), "EXEC sp_helpuser 'ana'");
}

TEST(Secretos, AnUnreadableStatementFailsClosed)
{
    EXPECT_EQ(ocultarSecretos("UPDATE T SET Nota = 'a', Password = 's3creto"),
              "UPDATE T SET Nota = '***', Password = '***'");
    EXPECT_EQ(ocultarSecretos("UPDATE T SET X = 'a' WHERE ID = 12 AND [Y = 's3creto'"),
              "UPDATE T SET X = '***' WHERE ID = *** AND [Y = '***'");
}

TEST(Secretos, NamesThatMarkASecret)
{
    for (const char* n : {"Password", "[PWD]", "SMTP_PASS", "Passphrase", "ApiKey", "Token",
                          "client_secret", "clave_web", "Contrasena", "@clave", "@pwd"})
        EXPECT_TRUE(nombreSecreto(QString::fromUtf8(n))) << n;
    for (const char* n : {"Nombre", "CLAVE", "[Clave]", "Descripcion", "VALOR", "IdArticulo"})
        EXPECT_FALSE(nombreSecreto(QString::fromUtf8(n))) << n;
}

// An engine's message: quoted values masked, quoted names of objects kept; with the statement,
// its secrets masked wherever they stand.
TEST(Secretos, EngineMessagesHoldingASecret)
{
    const struct {
        const char* mensaje;
        const char* sentencia;
        const char* registrado;
    } casos[] = {
        {"Conversion failed when converting the varchar value 'Pw-s3creto' to data type int.", "",
         "Conversion failed when converting the varchar value '***' to data type int."},
        {"String or binary data would be truncated in table 'planta.dbo.V_TA_TPV', column "
         "'Password'. Truncated value: 'Pw-s3creto'.",
         "",
         "String or binary data would be truncated in table 'planta.dbo.V_TA_TPV', column "
         "'Password'. Truncated value: '***'."},
        {"Violation of PRIMARY KEY constraint 'PK_T'. Cannot insert duplicate key in object "
         "'dbo.T'. The duplicate key value is (Pw-s3creto).",
         "",
         "Violation of PRIMARY KEY constraint 'PK_T'. Cannot insert duplicate key in object "
         "'dbo.T'. The duplicate key value is (***)."},
        {"Incorrect syntax near 'Pw-s3creto'.", "", "Incorrect syntax near '***'."},
        {"near \"Pw-s3creto\": syntax error", "", "near \"***\": syntax error"},
        {"Invalid object name 'V_TA_TPV'.", "", "Invalid object name 'V_TA_TPV'."},
        {"Cannot open database \"planta\" requested by the login. The login failed.", "",
         "Cannot open database \"planta\" requested by the login. The login failed."},
        {"Login failed: Server=pos1;UID=sa;PWD=Pw-s3creto;", "",
         "Login failed: Server=pos1;UID=sa;PWD=***;"},
        // The engine names an unquoted value given after a password key as a column.
        {"Invalid column name 'Zk19qW'.", "UPDATE TA_USUARIOS SET Password=Zk19qW",
         "Invalid column name '***'."},
        // The statement's secret unquoted in the message.
        {"Arithmetic overflow converting Pw-s3creto to numeric.",
         "UPDATE V_TA_TPV SET Password = 'Pw-s3creto' WHERE CODIGO = '1'",
         "Arithmetic overflow converting *** to numeric."},
    };
    for (const auto& c : casos) {
        const QString m =
            ocultarSecretosMensaje(QString::fromUtf8(c.mensaje), QString::fromUtf8(c.sentencia));
        EXPECT_EQ(m, QString::fromUtf8(c.registrado)) << c.mensaje;
        EXPECT_FALSE(m.contains(QStringLiteral("s3creto"))) << c.mensaje;
        EXPECT_FALSE(m.contains(QStringLiteral("Zk19qW"))) << c.mensaje;
    }
    // The Spanish telling made from such a message, with the statement's values alone masked.
    EXPECT_EQ(ocultarValoresDeSentencia(
                  QStringLiteral("No existe en la base de datos la columna «Zk19qW»."),
                  QStringLiteral("UPDATE T SET Password=Zk19qW")),
              QStringLiteral("No existe en la base de datos la columna «***»."));
}

} // namespace
