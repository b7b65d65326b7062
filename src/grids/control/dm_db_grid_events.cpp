// The grid control's events: the inner grid's and the edit box's events passed on to the host
// (arguments by reference), the full face's cell highlight, and the keys: paging with Page Up,
// Page Down and a second Up or Down at the first or last row, and Left and Right over hidden
// columns.

#include "grids/control/dm_db_grid.h"

#include "platform/grid/flex_grid.h"
#include "platform/grid/key_codes.h"
#include "platform/grid/ole_color.h"

#include <QLineEdit>
#include <exception>

namespace grids
{

namespace
{

constexpr quint32 kCyan = platform::RGB(0, 255, 255);
constexpr quint32 kWhite = platform::RGB(255, 255, 255);
constexpr quint32 kSilver = platform::RGB(192, 192, 192);
// A column this wide or narrower counts as hidden for Left and Right.
constexpr int kHiddenWidth = 20;

void setEditColours(QLineEdit* edit, bool focused)
{
    QFont font = edit->font();
    font.setBold(focused);
    edit->setFont(font);
    edit->setStyleSheet(QStringLiteral("background-color: %1;")
                            .arg(platform::oleColor(focused ? kCyan : kWhite).name()));
}

} // namespace

// ---- Cell highlight -------------------------------------------------------------------------

void DmDbGrid::rememberCell()
{
    colActual_ = MSFlexGrid1->Col();
    filaActual_ = MSFlexGrid1->Row();
}

void DmDbGrid::highlightCurrentCell(bool on)
{
    if (!pPintaFilaSel || MSFlexGrid1->Rows() == 0 || MSFlexGrid1->Cols() == 0)
        return;
    MSFlexGrid1->setCellBackColor(on ? kCyan : kWhite);
    MSFlexGrid1->setCellFontBold(on);
}

void DmDbGrid::paintRow(int row, quint32 colour)
{
    MSFlexGrid1->setRedraw(false);
    const int row0 = MSFlexGrid1->Row();
    const int col0 = MSFlexGrid1->Col();
    const QSignalBlocker quiet(MSFlexGrid1);
    for (int c = 1; c < MSFlexGrid1->Cols(); ++c) {
        try {
            MSFlexGrid1->setRow(row);
            MSFlexGrid1->setCol(c);
            MSFlexGrid1->setCellBackColor(colour);
        } catch (const std::exception&) {
            // A row outside the grid has no cell to paint.
        }
    }
    try {
        MSFlexGrid1->setRow(row0);
        MSFlexGrid1->setCol(col0);
    } catch (const std::exception&) {
        // The grid shrank under the painting: the current cell stays where the grid put it.
    }
    MSFlexGrid1->setRedraw(true);
}

void DmDbGrid::PintarFila(int row)
{
    paintRow(row, kSilver);
}

void DmDbGrid::DespintarFila(int row)
{
    paintRow(row, kWhite);
}

// ---- The inner grid -------------------------------------------------------------------------

void DmDbGrid::MSFlexGrid1_Click()
{
    if (isFullFace())
        highlightCurrentCell(true);
    emit MsFlexGridClick();
}

void DmDbGrid::MSFlexGrid1_DblClick()
{
    emit MsFlexGridDblClick();
}

void DmDbGrid::MSFlexGrid1_GotFocus()
{
    emit MsFlexGridGotFocus();
}

void DmDbGrid::MSFlexGrid1_LostFocus()
{
    emit MsFlexGridLostFocus();
}

void DmDbGrid::MSFlexGrid1_EnterCell()
{
    if (isFullFace()) {
        rememberCell();
        highlightCurrentCell(true);
    }
    emit MsFlexGridEnterCell();
}

void DmDbGrid::MSFlexGrid1_LeaveCell()
{
    if (isFullFace()) {
        rememberCell();
        highlightCurrentCell(false);
    }
    emit MSFlexGridLeaveCell();
}

void DmDbGrid::MSFlexGrid1_RowColChange()
{
    emit MSFlexGridRowColChange();
}

void DmDbGrid::MSFlexGrid1_MouseDown(int Button, int Shift, float X, float Y)
{
    emit MSFlexGridMouseDown(Button, Shift, X, Y);
}

void DmDbGrid::MSFlexGrid1_KeyPress(int& KeyAscii)
{
    emit MSFlexGridKeyPress(KeyAscii);
}

void DmDbGrid::MSFlexGrid1_KeyUp(int& KeyCode, int& Shift)
{
    emit MSFlexGridKeyUp(KeyCode, Shift);
}

// The host sees the key first and may change it (0 stops everything). The page keys and the
// counted Up and Down turn pages unless a load runs; the full face then steps Left and Right
// over hidden columns. The key then goes on to the grid, which moves as it always does.
void DmDbGrid::MSFlexGrid1_KeyDown(int& KeyCode, int& Shift)
{
    namespace keys = platform::keys;
    emit MSFlexGridKeyDown(KeyCode, Shift);
    switch (KeyCode) {
    case keys::vbKeyPageDown:
        cmdSiguiente_Click();
        break;
    case keys::vbKeyPageUp:
        cmdAnterior_Click();
        break;
    case keys::vbKeyDown:
        vecesArriba_ = 0;
        if (MSFlexGrid1->Row() == MSFlexGrid1->Rows() - 1) {
            if (vecesAbajo_ == 1) {
                cmdSiguiente_Click();
                vecesAbajo_ = 0;
            } else {
                ++vecesAbajo_;
            }
        }
        break;
    case keys::vbKeyUp:
        vecesAbajo_ = 0;
        if (MSFlexGrid1->Row() == 1) {
            if (vecesArriba_ == 1) {
                cmdAnterior_Click();
                vecesArriba_ = 0;
            } else {
                ++vecesArriba_;
            }
        }
        break;
    default:
        break;
    }
    if (!isFullFace())
        return;
    if (KeyCode == keys::vbKeyRight)
        moveToVisibleColumn(+1);
    else if (KeyCode == keys::vbKeyLeft)
        moveToVisibleColumn(-1);
}

// From the current column towards `step`, the first column wider than 20 twips (the standard
// width counts as wide) becomes current; with none the column stays. Then the cell is entered.
void DmDbGrid::moveToVisibleColumn(int step)
{
    const int cols = MSFlexGrid1->Cols();
    for (int c = MSFlexGrid1->Col(); c >= 0 && c < cols; c += step) {
        const int width = MSFlexGrid1->ColWidth(c);
        if (width < 0 || width > kHiddenWidth) {
            if (c != MSFlexGrid1->Col())
                MSFlexGrid1->setCol(c);
            break;
        }
    }
    MSFlexGrid1_EnterCell();
}

// ---- The edit box ---------------------------------------------------------------------------

void DmDbGrid::txtEdit1_Change()
{
    emit txtEditChange();
}

void DmDbGrid::txtEdit1_Click()
{
    emit txtEditClick();
}

void DmDbGrid::txtEdit1_DblClick()
{
    emit txtEditDblClick();
}

void DmDbGrid::txtEdit1_GotFocus()
{
    if (isFullFace()) {
        if (MSFlexGrid1->Rows() > 0 && MSFlexGrid1->Cols() > 0) {
            MSFlexGrid1->setCellFontBold(false);
            MSFlexGrid1->setCellBackColor(kWhite);
        }
        setEditColours(txtEdit1, true);
    }
    emit txtEditGotFocus();
}

void DmDbGrid::txtEdit1_LostFocus()
{
    if (isFullFace())
        setEditColours(txtEdit1, false);
    emit txtEditLostFocus();
}

void DmDbGrid::txtEdit1_KeyDown(int& KeyCode, int& Shift)
{
    emit txtEditKeyDown(KeyCode, Shift);
}

void DmDbGrid::txtEdit1_KeyPress(int& KeyAscii)
{
    emit txtEditKeyPress(KeyAscii);
}

// Every movement of the mouse over the edit box, with the buttons held (usually none).
void DmDbGrid::txtEdit1_MouseMove(int Button, int Shift, float X, float Y)
{
    emit txtEditMouseDown(Button, Shift, X, Y);
}

} // namespace grids
