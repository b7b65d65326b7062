// The start-up line: keys read as whole keys in any case, values up to ";" without "=" and
// trimmed, the start's defaults and hand-over, the line made from the arguments, and the host
// part of a server text.
#include "session/inicio/iniciar_aplicacion.h"
#include "session/inicio/linea_comandos.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <vector>

using session::leerParametrosInicio;
using session::lineaDeComandos;
using session::NombreServidor;
using session::valorParametro;

namespace
{

// The tail the look-up launcher hands to the program it starts, as it builds it.
const QString kLineaLanzador =
    QStringLiteral(" ; @server=tcp/srv01:1433; @dbname=PLANTA; @usuario=oper1; @Password=~ ~; "
                   "@ParametroAdicional=Edita; torv@ ; @UsuarioLogeado = oper1; @Caja=3;");

TEST(ValorParametro, ReadsEachKeyAsAWholeKeyInAnyCase)
{
    struct Case {
        const char* linea;
        const char* clave;
        std::optional<QString> valor;
    } cases[] = {
        {"@Server=srv01; @DbName=PLANTA;", "@DbName", QStringLiteral("PLANTA")},
        {"@SERVER=srv01;", "@server", QStringLiteral("srv01")},
        {"@server=srv01;", "@Server", QStringLiteral("srv01")},
        // The shorter key is not found inside the longer one, in either order.
        {"@UsuarioLogeado = oper2; @Usuario=oper1;", "@Usuario", QStringLiteral("oper1")},
        {"@Usuario=oper1; @UsuarioLogeado = oper2;", "@UsuarioLogeado", QStringLiteral("oper2")},
        {"@UsuarioLogeado=oper2;", "@Usuario", std::nullopt},
        {"@Usuario=oper1;", "@UsuarioLogeado", std::nullopt},
        // Blanks around "=" and the value.
        {"@Caja  =   7  ;", "@Caja", QStringLiteral("7")},
        {"@Caja=;", "@Caja", QString()},
        {"@Caja= ;", "@Caja", QString()},
        {"@Server=srv01;", "@Caja", std::nullopt},
        {"", "@Caja", std::nullopt},
        // A key without "=" is no pair; the first pair that is one counts.
        {"@Menu; @Menu=uno; @Menu=dos;", "@Menu", QStringLiteral("uno")},
        {"@Caja=1; @Caja=2;", "@Caja", QStringLiteral("1")},
        // A value with blanks keeps its inner blanks; every "=" is dropped.
        {"@ParametroAdicional=Modo de prueba ;", "@ParametroAdicional",
         QStringLiteral("Modo de prueba")},
        {"@Menu=a=b;", "@Menu", QStringLiteral("ab")},
        // Without a closing ";" the value runs to the end of the line.
        {"@Caja=3; @ParametroAdicional=Edita", "@ParametroAdicional", QStringLiteral("Edita")},
        {"@Caja=7", "@Caja", QStringLiteral("7")},
        {"@Password=~ ~;", "@Password", QStringLiteral("~ ~")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.linea) + " / " + c.clave);
        EXPECT_EQ(valorParametro(QString::fromUtf8(c.linea), QString::fromUtf8(c.clave)), c.valor);
    }
}

TEST(ValorParametro, ReadsEveryPairOfTheLauncherLine)
{
    const struct {
        const char* clave;
        const char* valor;
    } cases[] = {
        {"@Server", "tcp/srv01:1433"},
        {"@DbName", "PLANTA"},
        {"@Usuario", "oper1"},
        {"@Password", "~ ~"},
        {"@ParametroAdicional", "Edita"},
        {"@UsuarioLogeado", "oper1"},
        {"@Caja", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(valorParametro(kLineaLanzador, QString::fromUtf8(c.clave)),
                  QString::fromUtf8(c.valor));
    }
    EXPECT_EQ(valorParametro(kLineaLanzador, QStringLiteral("@Menu")), std::nullopt);
}

TEST(LineaDeComandos, JoinsTheArgumentsAfterTheProgramName)
{
    // The launcher passes its tail, without the first blank, split at every blank.
    const QStringList palabras = kLineaLanzador.mid(1).split(u' ');
    std::vector<QByteArray> bytes{"/opt/planta/empaque"};
    for (const QString& p : palabras)
        bytes.push_back(p.toLocal8Bit());
    std::vector<const char*> argv;
    for (const QByteArray& b : bytes)
        argv.push_back(b.constData());

    EXPECT_EQ(lineaDeComandos(int(argv.size()), argv.data()), kLineaLanzador.mid(1));
    EXPECT_EQ(lineaDeComandos(1, argv.data()), QString());
}

TEST(LeerParametrosInicio, AppliesTheDefaultsOfAbsentKeys)
{
    const auto p = leerParametrosInicio(
        QStringLiteral("@Server=srv01; @DbName=PLANTA; @Usuario=oper1; @Caja=3;"));
    EXPECT_EQ(p.servidor, QStringLiteral("srv01"));
    EXPECT_EQ(p.dbName, QStringLiteral("PLANTA"));
    EXPECT_EQ(p.usuario, QStringLiteral("oper1"));
    EXPECT_EQ(p.usuarioSesion, QStringLiteral("oper1"));
    EXPECT_EQ(p.caja, QStringLiteral("3"));
    EXPECT_EQ(p.parametroAdicional, QString());
    EXPECT_EQ(p.menu, QString());
    EXPECT_EQ(p.passwordSesion, std::nullopt);

    const auto vacia = leerParametrosInicio(QString());
    EXPECT_EQ(vacia.caja, QStringLiteral("1"));
    EXPECT_EQ(vacia.usuarioSesion, QString());
    EXPECT_EQ(leerParametrosInicio(QStringLiteral("@Caja=;")).caja, QString());
}

TEST(LeerParametrosInicio, SessionUserIsTheSignedInUserElseTheUser)
{
    const struct {
        const char* linea;
        const char* usuarioSesion;
    } cases[] = {
        {"@Usuario=oper1; @UsuarioLogeado = oper2;", "oper2"},
        {"@UsuarioLogeado = oper2; @Usuario=oper1;", "oper2"},
        {"@Usuario=oper1; @UsuarioLogeado=;", "oper1"},
        {"@Usuario= oper1 ;", "oper1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(leerParametrosInicio(QString::fromUtf8(c.linea)).usuarioSesion,
                  QString::fromUtf8(c.usuarioSesion));
    }
    // The user of the start is never read from inside the longer key.
    EXPECT_EQ(
        leerParametrosInicio(QStringLiteral("@UsuarioLogeado = oper2; @Usuario=oper1;")).usuario,
        QStringLiteral("oper1"));
}

TEST(LeerParametrosInicio, PasswordNamingTheDatabaseOrTheMarkerIsTheHandOver)
{
    const struct {
        const char* linea;
        std::optional<QString> passwordSesion;
    } cases[] = {
        {"@DbName=PLANTA; @Password=planta;", session::kMarcaSesionIniciada},
        {"@DbName=PLANTA; @Password=~ ~;", session::kMarcaSesionIniciada},
        {"@DbName=PLANTA; @Password=secreta;", QStringLiteral("secreta")},
        // An empty password is no hand-over, not even with an empty or absent database.
        {"@DbName=; @Password=;", QString()},
        {"@Password=;", QString()},
        {"@DbName=PLANTA;", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(leerParametrosInicio(QString::fromUtf8(c.linea)).passwordSesion,
                  c.passwordSesion);
    }
    const auto lanzador = leerParametrosInicio(kLineaLanzador);
    EXPECT_EQ(lanzador.passwordSesion, session::kMarcaSesionIniciada);
    EXPECT_EQ(lanzador.password, QStringLiteral("~ ~"));
}

TEST(NombreServidor, KeepsTheHostPartOfAServerText)
{
    const struct {
        const char* servidor;
        const char* host;
    } cases[] = {
        {"tcp/srv01:1433", "srv01"},
        {"srv01:1433", "srv01"},
        {"srv01\\INST", "srv01\\INST"},
        {"srv01,1433", "srv01,1433"},
        {"a/b/c", "b/c"},
        {"srv01", "srv01"},
        {"", ""},
        {"/srv01", "srv01"},
        {"a:b/c:d", "c"},
        // The embedded engine's server text names a folder and is kept whole.
        {"sqlite:/var/lib/planta", "sqlite:/var/lib/planta"},
        {"SQLite", "SQLite"},
        {"sqlite-odbc:/tmp/a:b", "sqlite-odbc:/tmp/a:b"},
        {"tcp/sqlite:1433", "sqlite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.servidor);
        EXPECT_EQ(NombreServidor(QString::fromUtf8(c.servidor)), QString::fromUtf8(c.host));
    }
}

TEST(PuestoDeTrabajo, ComputerAndUserInCapitalsCutToFifty)
{
    EXPECT_EQ(session::puestoDeTrabajo(QStringLiteral("pc-03"), QStringLiteral("ana")),
              "PC-03|ANA");
    const QString equipo(30, u'e');
    const QString usuario(29, u'u');
    const QString puesto = session::puestoDeTrabajo(equipo, usuario); // 60 characters in all
    EXPECT_EQ(puesto.size(), 50);
    EXPECT_EQ(puesto, (equipo + u'|' + usuario).toUpper().left(50));
    EXPECT_EQ(session::puestoDeTrabajo(QString(25, u'e'), QString(24, u'u')).size(), 50);
}

} // namespace

TEST(SinParametro, TakesOutEveryPairOfTheWholeKey)
{
    struct Case {
        const char* linea;
        const char* sin;
    } cases[] = {
        {"@Usuario=oper1; @Password=secreto; @Caja=3;", "@Usuario=oper1;  @Caja=3;"},
        {"@PASSWORD = secreto;@Caja=3;", "@Caja=3;"},
        // Without a closing ";" the pair runs to the end of the line.
        {"@Caja=3; @password=secreto", "@Caja=3; "},
        // Every pair goes; a longer key that begins with it stays, as does the key without "=".
        {"@Password=a; @PasswordViejo=b; @Password=c;", " @PasswordViejo=b; "},
        {"@Password; @Caja=3;", "@Password; @Caja=3;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(session::sinParametro(QString::fromUtf8(c.linea), QStringLiteral("@Password")),
                  QString::fromUtf8(c.sin));
    }
}
