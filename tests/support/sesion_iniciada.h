// The start-up on an embedded database, for the tests of any area that need the application
// signed in: a database file made from the suite's schema with users whose passwords are stored
// through Funciones.Codificar and configuration rows, the launcher's command line for it, the
// sign-in window driven through its controls, and a start that leaves the session open.
// Header-only: include it from a test program that links the session area.
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/utilidades/codificacion.h"
#include "core/utilidades/globales.h"
#include "platform/ado/embedded_schema.h"
#include "platform/install_settings.h"
#include "platform/ui/exit_service.h"
#include "session/acceso/frm_acceso.h"
#include "session/display/dll_display.h"
#include "session/inicio/iniciar_aplicacion.h"
#include "support/support.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace iniciotest
{

inline const QString kBase = QStringLiteral("planta");
inline const QString kUsuario = QStringLiteral("oper1");
inline const QString kPassword = QStringLiteral("Clave1");
// The installation's database login of the main connection.
inline const QString kLogin = QStringLiteral("sa");
inline const QString kLoginPassword = QStringLiteral("secreta");

// The embedded engine in the test's program folder.
inline QString servidor()
{
    return QStringLiteral("sqlite:") + testsupport::programFolder();
}

// Runs a statement on the embedded database `base` directly; returns its rows.
inline QList<QList<QVariant>> filas(const QString& base, const QString& sql)
{
    ado::Connection cn;
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;").arg(servidor(), base));
    return cn.Execute(sql).rows;
}
inline void ejecutar(const QString& base, const QString& sql)
{
    filas(base, sql);
}

// The program-wide state back to nothing: database instances, session values, utility objects,
// the banner, the sign-in interface and the look-up preparation.
inline void reiniciar()
{
    core::reiniciarInstanciasDB();
    core::reiniciarSesion();
    core::reiniciarUtilidades();
    ::resetGDisplay();
    core::setSignInPrompt(nullptr);
    session::setPreparacionConsultas(nullptr);
}

// The installation: the encoding key, the database login, and an empty list of registered
// connections (so "Conectar" registers nothing and leaves the window's boxes as typed).
inline void prepararInstalacion()
{
    core::crearClaveSiFalta();
    platform::InstallSettings::setValue(QStringLiteral("DatabaseLogin"), kLogin);
    platform::InstallSettings::setValue(QStringLiteral("DatabasePassword"), kLoginPassword);
    testsupport::writeBytes(testsupport::inProgramFolder(QStringLiteral("BASES.TXT")), {});
}

// The database NAME.db made from the suite's schema.
inline void crearBase(const QString& base = kBase)
{
    ado::Connection cn;
    cn.setCreateDatabase(true);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;").arg(servidor(), base));
    QString error;
    ASSERT_TRUE(ado::createSchemaIfEmpty(cn, &error)) << error.toStdString();
}

// A user of this program's family (system "TORV") with its password stored encoded.
inline void agregarUsuario(const QString& base, const QString& nombre, const QString& password,
                           const QString& unidad = QStringLiteral("   1"),
                           const QString& sistema = QStringLiteral("TORV"))
{
    const QString codificada = core::gFunciones().Codificar(password);
    ejecutar(base, QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, UNegocio) "
                                  "VALUES ('%1', '%2', '%3', '%4')")
                       .arg(QString(nombre).replace(u'\'', QStringLiteral("''")), sistema,
                            codificada, unidad));
}

// One configuration row of group "DATOS".
inline void agregarConfiguracion(const QString& base, const QString& clave, const QString& valor)
{
    ejecutar(base, QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES "
                                  "('DATOS', '%1', '%2')")
                       .arg(clave, valor));
}

// The command line the suite's menu program writes for a start.
inline QString lineaLanzador(const QString& usuario = kUsuario, const QString& password = kPassword,
                             const QString& base = kBase, const QString& modo = QString(),
                             const QString& caja = QStringLiteral("1"))
{
    return QStringLiteral(" ; @server=%1; @dbname=%2; @usuario=%3; @Password=%4; "
                          "@ParametroAdicional=%5; torv@ ; @UsuarioLogeado = %3; @Caja=%6;")
        .arg(servidor(), base, usuario, password, modo, caja);
}

// The installation and the database "planta" with the user kUsuario (password kPassword) and a
// small configuration.
inline void prepararBase()
{
    prepararInstalacion();
    crearBase(kBase);
    agregarUsuario(kBase, kUsuario, kPassword);
    agregarConfiguracion(kBase, QStringLiteral("CantidadDecimales"), QStringLiteral("2"));
}

// Starts the application from the launcher's line as kUsuario in the mode `modo` ("", "S",
// "Edita"). Call prepararBase() first.
inline session::ResultadoInicio iniciarSesion(const QString& modo = QString())
{
    return session::IniciarAplicacion(lineaLanzador(kUsuario, kPassword, kBase, modo));
}

// Answers the sign-in windows the start-up shows: each action runs on the next showing, once the
// window's own event loop runs. A window shown with no action left fails the test and is
// cancelled; actions never used fail it when the driver goes.
class VentanaAcceso : public QObject
{
  public:
    using Accion = std::function<void(session::frmAcceso&)>;

    VentanaAcceso() { qApp->installEventFilter(this); }
    ~VentanaAcceso() override
    {
        qApp->removeEventFilter(this);
        EXPECT_TRUE(acciones_.isEmpty()) << acciones_.size() << " sign-in windows never shown";
    }

    VentanaAcceso& luego(Accion accion)
    {
        acciones_.append(std::move(accion));
        return *this;
    }
    // Types the data into the boxes (a null text leaves a box as it is) and presses "Conectar".
    VentanaAcceso& conectar(const QString& usuario, const QString& password,
                            const QString& base = QString(), const QString& servidor = QString())
    {
        return luego([=](session::frmAcceso& w) {
            w.TxtUserId->setText(usuario);
            w.TxtUserPassword->setText(password);
            if (!base.isNull())
                w.TxtDbName->setText(base);
            if (!servidor.isNull())
                w.TxtServidor->setText(servidor);
            w.bcAceptar->click();
        });
    }
    VentanaAcceso& cancelar()
    {
        return luego([](session::frmAcceso& w) { w.bcCancelar->click(); });
    }
    int vecesMostrada() const { return mostradas_; }

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show) {
            if (auto* w = qobject_cast<session::frmAcceso*>(objeto)) {
                ++mostradas_;
                QPointer<session::frmAcceso> ventana(w);
                Accion accion;
                if (!acciones_.isEmpty())
                    accion = acciones_.takeFirst();
                QTimer::singleShot(0, w, [ventana, accion] {
                    if (!ventana)
                        return;
                    if (!accion) {
                        ADD_FAILURE() << "a sign-in window the test did not expect";
                        ventana->bcCancelar->click();
                        return;
                    }
                    accion(*ventana);
                });
            }
        }
        return false;
    }

  private:
    QList<Accion> acciones_;
    int mostradas_ = 0;
};

} // namespace iniciotest
