// `FrmCliEventual`: the customer and supplier window. The operator enters an occasional
// customer's or supplier's data and leaves as a regular account (F2: found or created by its
// document number), as the generic account (F3) or cancelled (Esc). Coded fields are validated
// and described as they are entered and looked up with F5.
#pragma once

#include "customers/cuentas_clientes.h"

#include <QDialog>
#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace customers
{

class BusquedaCodigo;

// Program file names (without folder or extension, any case) of the suite's point-of-sale and
// order-taking programs, in which the window creates no regular account: the installation
// setting "ProgramasSinAltaHabitual", names separated by ";" or ",", empty by default.
QStringList programasSinAltaHabitual();

class FrmCliEventual : public QDialog
{
    Q_OBJECT

  public:
    explicit FrmCliEventual(QWidget* parent = nullptr);
    ~FrmCliEventual() override;

    // ---- Public variables: set before the window loads, read after it hides ----
    bool Aceptar = false;        // left by F2 or F3
    QString gCodigo;             // the account's code after F2; empty after F3
    bool EsEventual = false;     // declared for callers; the window does not use it
    bool esCliente = false;      // customer mode (else supplier mode)
    bool EsDesdeMaestro = false; // opened from the master: data entry only
    bool Automatico = false;     // declared for callers; the window does not use it

    // ---- Controls ----
    QFrame* Frame1 = nullptr;
    QList<QLineEdit*> txtFields; // by index; each carries its DataField and, if coded, its Tag
    QList<QLabel*> lblCampo;     // the captions of txtFields, by the same index
    QList<QLabel*> lblDetalle;   // descriptions: 0 document type, 1 province, 3 VAT (2 none)
    QPushButton* CmdValidaCuit = nullptr;
    QPushButton* CmdConstancia = nullptr;
    QPushButton* CmdEventual = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdConsultar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QLabel* LblProceso = nullptr;
    BusquedaCodigo* BusquedaCodigo1 = nullptr;

    // The element of txtFields bound to a data field (any case); nullptr when none is.
    QLineEdit* campo(const QString& dataField) const;
    // The texts of the account fields.
    CamposCuenta campos() const;

    // ---- Lifecycle ----
    // Reads esCliente and EsDesdeMaestro and sets the window up for its mode.
    void Form_Load();
    bool cargada() const { return cargada_; }
    // Loads when not loaded yet, then shows the window modally until it hides or unloads.
    void mostrarModal();
    // Each time the window becomes active: the AltaClientesSoloEventuales rule.
    void Form_Activate();
    // The window's keys (seen before the focused control's): F2, F3, F5, F7.
    void Form_KeyDown(int KeyCode, int Shift);

    // ---- Buttons ----
    void CmdAceptar_Click();
    void CmdEventual_Click();
    void cmdConsultar_Click();
    void CmdCancelar_Click();
    void CmdValidaCuit_Click();
    void CmdConstancia_Click();

    // ---- Field events ----
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    // The field is being left: validated when its validation mark is set. Never refused.
    void txtFields_Validate(int Index, bool& Cancel);
    void txtFields_KeyUp(int Index, int KeyCode, int Shift);
    void BusquedaCodigo1_CodigoElegido();
    void BusquedaCodigo1_LostFocus();

    // ---- Validation and look-up ----
    // Checks the field's code against its code table, shows its description, fills dependent
    // fields and tells a code that does not exist in LblProceso (the invalid flag set).
    void CampoValida(QLineEdit* campo);
    // The F5 look-up of the active field's code table.
    void Consultar();
    // The system's province code (TA_ESTADOS) for the registry's province code or name.
    QString CodProvincia(const QString& provincia);
    // Whether the last validation found a code that does not exist.
    bool invalido() const { return invalido_; }
    // The index of the field that last received the focus (-1 before any).
    int campoActivo() const { return campoActivo_; }

    // ---- Accounts ----
    // Find or create the customer (supplier) from the fields and leave its code in gCodigo,
    // emptied first; with the flag, the generic account. Why no code came back is in
    // LblProceso.
    void AgregarCliente(bool ConsumidorFinal);
    void AgregarProveedor(bool ProveedoresVarios);
    QString UltimoClienteProveedor(const QString& Titulo, bool EsProveedor);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // Esc and the close box: the cancel button's action.
    void reject() override;

  private:
    void crearControles();
    void conectarEventos();
    void agregarCuenta(TipoCuenta tipo, bool generica);
    void mostrarDetalle(int indice, const QString& texto);
    // The key preview and the focus changes of the fields.
    void conectarVistaPrevia();

    bool cargada_ = false;
    bool invalido_ = false;
    int campoActivo_ = -1;
    QString motivo_; // why the last account operation left gCodigo empty
};

} // namespace customers
