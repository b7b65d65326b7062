// `FrmConfirmaEtiquetas`: the small modal dialog in which the operator confirms or changes the
// total number of labels to print. The caller fills the public variables, shows it modally
// and reads `Aceptar` and `Copias` back after it closes.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmConfirmaEtiquetas : public QDialog
{
    Q_OBJECT
  public:
    explicit FrmConfirmaEtiquetas(QWidget* parent = nullptr);

    // ---- Public variables: the whole interface ----
    QString Titulo;           // the window's caption
    QString Mensaje;          // the message at the top
    std::int16_t Copias = 0;  // proposed number in; confirmed number out (on Accept)
    std::int16_t Aceptar = 0; // -1 accepted, 0 cancelled; left alone by the close box

    // ---- Controls ----
    QLabel* Image1_4 = nullptr;
    QLabel* LblMensaje = nullptr;
    QList<QFrame*> Line1; // (0) under the message, (1) above the buttons
    QLabel* Label1 = nullptr;
    QList<QLineEdit*> txtFields;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* Command1 = nullptr; // "&Cancelar", the default button

    void Form_Load();

  public slots:
    void CmdAceptar_Click();
    void Command1_Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool cargado_ = false;
};
