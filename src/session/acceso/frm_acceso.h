// frmAcceso, the sign-in window: the application user and password, the database and server
// to work with, the connections registered on this computer (BASES.TXT), their registration and
// a desktop launcher with the current connection. It validates nothing itself: the caller reads
// the boxes after "Conectar".
#pragma once

#include "core/datos/db_dll.h"
#include "session/acceso/bases_registradas.h"

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace session
{

class frmAcceso : public QDialog
{
    Q_OBJECT

  public:
    explicit frmAcceso(QWidget* parent = nullptr);

    // True after "Conectar", false after "Cancelar" (or Escape).
    bool Aceptar = false;

    QLabel* Label1_0;
    QLabel* Label1_1;
    QLabel* Label1_2;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLineEdit* TxtUserId;
    QLineEdit* TxtUserPassword;
    QLineEdit* TxtDbName;
    QLineEdit* TxtServidor;
    QComboBox* CboPlataformaDB;
    QLineEdit* TxtPuerto;
    QListWidget* lstBases;
    QPushButton* CmdRegistrar;
    QPushButton* CmdLineaComando;
    QPushButton* bcAceptar;
    QPushButton* bcCancelar;

    // Fills the list from BASES.TXT and shows its first connection.
    void llenarlist();
    // Keeps the server, database, login and decoded password of the record named `nombre`
    // (compared with case after trimming); an earlier find stays when none matches.
    void DatosBase(const QString& nombre);
    // Shows the selected registered connection in the boxes (user and password emptied).
    void AsignarDatosBase();
    // Puts the box's input hint in as its placeholder text.
    void MensajeInicial(QLineEdit* ObjTxt);
    // Whether a connection opens with these data; tried on a connection of its own.
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor);
    // Registers the typed connection when BASES.TXT does not exist.
    void RegistrarBases();
    // Runs a command line (a program and its arguments, split as a shell would quote them but
    // never through a shell) and waits for its end while the windows keep painting. False, with
    // `ErrDevuelto` "Error al ejecutar el comando", when it cannot be started.
    static bool EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto);

    // The current values in, as both callers put them.
    void cargar(const core::DatosAcceso& datos);
    // The boxes as the caller reads them after "Conectar".
    core::DatosAcceso datos() const;

    // The desktop launcher's path ("Crear Acceso Directo").
    static QString rutaAccesoDirecto();

  private:
    void conectar();
    void cancelar();
    void registrar();
    void crearAccesoDirecto();
    void reject() override;

    // Found by DatosBase.
    QString servidorBase_, dbBase_, usuarioBase_, passwordBase_;
    QVariant puerto_;
};

// Shows the window modally with the data given; what the data layer's sign-in interface takes.
std::optional<core::DatosAcceso> pedirAcceso(const core::DatosAcceso& inicial);
// Installs pedirAcceso as the data layer's sign-in window.
void instalarVentanaAcceso();

} // namespace session
