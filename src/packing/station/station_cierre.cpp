// The window's entry to the close of a slaughter weight list: the lot in the piece field, the
// sheet and the lot's animal count in their labels.
#include "packing/cierre_romaneo.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/lang/lang.h"

#include <QLabel>
#include <QLineEdit>

void frmEmpaque2024::FinalizaRomaneo()
{
    packing::FinalizaRomaneo(lang::Trim(txtFields[kPieza]->text()), lblplanilla->text(),
                             LblCantidad->text());
}
