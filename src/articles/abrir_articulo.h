// How a host opens the article window: preset the barcode, show the window modally, read what it
// hands back once it has hidden itself, and unload it (which stores the user's options).
#pragma once

#include <QString>
#include <functional>

class QWidget;
class FrmArtAlta;

namespace articulos
{

struct ResultadoArticulo {
    bool pAceptar = false; // F2 was pressed
    QString CodArtNuevo;   // the barcode of the article saved, empty when none was
    QString pIdLista;      // the sale price list the window worked with
};

// Opens `FrmArtAlta` over `owner`. `DesdeConsulta` as the window's public variable; a non-empty
// `codigoBarra` goes into the barcode box (CodArtNuevo and PonerCodigo). `preparar`, when given,
// runs on the loaded window just before it is shown (a host's or a test's set-up).
ResultadoArticulo abrirFrmArtAlta(QWidget* owner, bool DesdeConsulta,
                                  const QString& codigoBarra = QString(),
                                  const std::function<void(FrmArtAlta&)>& preparar = {});

} // namespace articulos
