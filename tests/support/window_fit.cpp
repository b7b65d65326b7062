/*
 * Finds the texts of a window that do not fit where they are drawn, and fails the running test
 * with a list of them. expectWholeTexts shows the window, lets its layout settle, saves a picture
 * and asks cutTexts for the list. cutTexts hands the window and each visible descendant to one
 * Medidor, whose `control` picks a routine by widget type. That routine works out the pixels a
 * text needs and the pixels it has, mostly by asking the widget's style, and `medir` records a
 * line when the first exceeds the second. Sizes are read from the live widgets, so the layout must
 * be done before anything is measured.
 */
#include "support/window_fit.h"

#include "platform/grid/flex_grid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTreeView>
#include <gtest/gtest.h>

namespace testsupport
{
namespace
{

// Gathers the cut texts of one window. The routines share nothing but `cortes`, so the order in
// which widgets are measured changes only the order of the messages.
class Medidor
{
  public:
    // One message for each measure that falls short, in the order taken; empty when everything
    // fits.
    QStringList cortes;

    // A text of `w` that needs `necesita` pixels (width, or height when `alto`) where it has
    // `tiene`; the font actually used is named, as the fonts installed decide the widths.
    void medir(const QWidget* w, const QString& texto, int necesita, int tiene, bool alto = false)
    {
        // A text exactly as large as its place fits: 80 px in 80 passes, 81 in 80 is recorded.
        if (necesita <= tiene)
            return;
        cortes << QStringLiteral("%1 (%2): \u00ab%3\u00bb needs %4 px %5, has %6 (%7 %8 pt)")
                      .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                           texto)
                      .arg(necesita)
                      .arg(alto ? QStringLiteral("high") : QStringLiteral("wide"))
                      .arg(tiene)
                      .arg(QFontInfo(w->font()).family())
                      .arg(w->font().pointSizeF());
    }
    // Width and height are judged apart, so a text that is both too wide and too high gives two
    // messages.
    void medirTamano(const QWidget* w, const QString& texto, QSize necesita, QSize tiene)
    {
        medir(w, texto, necesita.width(), tiene.width());
        medir(w, texto, necesita.height(), tiene.height(), true);
    }

    // Follows QLabel's own geometry: the contents rectangle, less the margin on each side, less
    // the indent. Rich text is measured as its plain text in the label's font, so bold or larger
    // type set by the markup does not count.
    void etiqueta(QLabel* l)
    {
        // A label showing a picture draws no text.
        if (!l->pixmap().isNull() || l->text().isEmpty())
            return;
        QString texto = l->text();
        const bool rico = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(texto));
        if (rico)
            texto = QTextDocumentFragment::fromHtml(texto).toPlainText();
        const QFontMetrics fm(l->font());
        const int m = l->margin();
        QRect sitio = l->contentsRect().adjusted(m, m, -m, -m);
        int sangria = l->indent();
        // A negative indent means QLabel chooses it: half the width of an "x" when the label has a
        // frame, none otherwise. With an "x" of 7 px that is 3 px.
        if (sangria < 0)
            sangria = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        // The indent takes room only from text set against a side; centred text keeps the full
        // width. visualAlignment has already swapped left and right for right-to-left layouts.
        if (a & (Qt::AlignLeft | Qt::AlignRight))
            sitio.setWidth(sitio.width() - sangria);
        if (l->wordWrap()) {
            // The width is the label's real one and the height practically unlimited, so the lines
            // wrap as on screen and the height they need comes out, to be compared with the height
            // there is.
            const QRect r = fm.boundingRect(QRect(0, 0, sitio.width(), 100000),
                                            int(Qt::TextWordWrap | a), texto);
            medirTamano(l, texto, r.size(), sitio.size());
        } else {
            medirTamano(l, texto, fm.size(0, texto), sitio.size());
        }
    }

    void boton(QPushButton* b)
    {
        if (b->text().isEmpty())
            return;
        // QPushButton's initStyleOption is protected, so the option is filled here by hand.
        // Whatever changes the contents rectangle in the style has to be copied, or the place
        // measured is not the one drawn.
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        o.icon = b->icon();
        o.iconSize = b->iconSize();
        o.features = QStyleOptionButton::None;
        // Some styles keep a border free around an auto-default button, which leaves less room for
        // the text.
        if (b->autoDefault())
            o.features |= QStyleOptionButton::AutoDefaultButton;
        if (b->isFlat())
            o.features |= QStyleOptionButton::Flat;
        const QRect sitio = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
        // TextShowMnemonic leaves the "&" of a shortcut out of the measure, since it is drawn as
        // an underline.
        QSize necesita = QFontMetrics(b->font()).size(Qt::TextShowMnemonic, b->text());
        // The icon and a gap of 4 px share the contents with the text: a text of 50 px beside a 16
        // px icon needs 70.
        if (!b->icon().isNull())
            necesita.rwidth() += b->iconSize().width() + 4;
        medirTamano(b, b->text(), necesita, sitio.size());
    }

    // Check boxes and radio buttons differ only in the style element that holds their text, so the
    // caller passes it; the indicator lies outside that element.
    void casilla(QAbstractButton* b, QStyle::SubElement contenido)
    {
        if (b->text().isEmpty())
            return;
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        const QRect sitio = b->style()->subElementRect(contenido, &o, b);
        medirTamano(b, b->text(), QFontMetrics(b->font()).size(Qt::TextShowMnemonic, b->text()),
                    sitio.size());
    }

    // Only the width is judged. A text the user could scroll through still counts as cut, and
    // displayText makes a password field be measured by its mask characters.
    void campo(QLineEdit* e)
    {
        // Its contents, or the hint shown while it is empty.
        const QString texto = e->text().isEmpty() ? e->placeholderText() : e->displayText();
        if (texto.isEmpty())
            return;
        QStyleOptionFrame o;
        o.initFrom(e);
        o.lineWidth =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        o.midLineWidth = 0;
        o.state |= QStyle::State_Sunken;
        QRect sitio = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
        // Margins set on the field come off first, then 2 px each side: contents of 100 px without
        // such margins leave 96 for the text.
        sitio = sitio.marginsRemoved(e->textMargins());
        constexpr int kMargenTexto = 2; // the line edit's own margin each side
        medir(e, texto, QFontMetrics(e->font()).horizontalAdvance(texto),
              sitio.width() - 2 * kMargenTexto);
    }

    // Each item is measured, not just the current one, because any of them may be chosen later;
    // one combo can therefore give several messages.
    void combo(QComboBox* c)
    {
        QStyleOptionComboBox o;
        o.initFrom(c);
        o.editable = c->isEditable();
        o.frame = c->hasFrame();
        const QRect sitio =
            c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics fm(c->font());
        for (int i = 0; i < c->count(); ++i) {
            const QString texto = c->itemText(i);
            int necesita = fm.horizontalAdvance(texto) + 4;
            if (!c->itemIcon(i).isNull())
                necesita += c->iconSize().width() + 4;
            medir(c, texto, necesita, sitio.width());
        }
    }

    void marco(QGroupBox* g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.lineWidth = 1;
        o.midLineWidth = 0;
        o.textAlignment = g->alignment();
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The check box pushes the title along, so the style must know of it to place the title.
        if (g->isCheckable())
            o.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat())
            o.features |= QStyleOptionFrame::Flat;
        // QRect::right() is the last pixel inside, hence the 1 added below: a title placed at x =
        // 8 and 100 px wide ends at 107 and needs a box of 108.
        const QRect r =
            g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        // The style sizes the title's place to the text: cut where that place leaves the box.
        medir(g, g->title(), r.right() + 1, g->width());
    }

    void pestanas(QTabBar* t)
    {
        const QFontMetrics fm(t->font());
        // The style's horizontal padding is part of the tab's rectangle, so it is added to what
        // the text needs.
        const int espacio = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i))
                continue;
            // The tab's rectangle is clipped to the bar before it is compared: a tab from 180 to
            // 259 in a bar 240 px wide has 239 - 180 + 1 = 60 px, not 80. One wholly outside the
            // bar comes out at zero or less and is reported.
            const QRect r = t->tabRect(i);
            const QString texto = t->tabText(i);
            int necesita = fm.size(Qt::TextShowMnemonic, texto).width() + espacio;
            if (!t->tabIcon(i).isNull())
                necesita += t->iconSize().width() + 4;
            // A tab beyond the bar's end is cut as well.
            const int tiene = std::min(r.right(), t->width() - 1) - std::max(r.left(), 0) + 1;
            medir(t, texto, necesita, tiene);
        }
    }

    void encabezado(QHeaderView* h)
    {
        if (!h->model())
            return;
        const int margen = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const int marca = h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
        // `s` is a logical index, which the hidden state, the size, the model's header data and
        // the sort section all use, so columns the user has moved are still matched with their own
        // titles.
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s) || h->sectionSize(s) == 0)
                continue;
            const QString texto =
                h->model()->headerData(s, h->orientation(), Qt::DisplayRole).toString();
            if (texto.isEmpty())
                continue;
            // A font given by the model for this section takes precedence over the header's own.
            const QVariant f = h->model()->headerData(s, h->orientation(), Qt::FontRole);
            const QFontMetrics fm(f.isValid() ? f.value<QFont>() : h->font());
            int tiene = h->sectionSize(s) - 2 * margen;
            // The sort arrow takes its own width and one more margin, in the sorted section alone:
            // a section of 100 px with a margin of 4 and an arrow of 12 has 92 px, or 76 when
            // sorted.
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
                tiene -= marca + margen;
            medir(h, texto, fm.horizontalAdvance(texto), tiene);
        }
    }

    // Measures the cells under `padre`, then calls itself for the expanded rows of a tree. The
    // view must have a model; `control` checks that before calling.
    void celdas(QAbstractItemView* v, const QModelIndex& padre)
    {
        const QAbstractItemModel* m = v->model();
        const int margen = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        auto* arbol = qobject_cast<QTreeView*>(v);
        for (int r = 0; r < m->rowCount(padre); ++r) {
            for (int c = 0; c < m->columnCount(padre); ++c) {
                const QModelIndex i = m->index(r, c, padre);
                const QString texto = i.data(Qt::DisplayRole).toString();
                // Cells without a place in the view, such as those of a hidden column, have an
                // empty rectangle and are passed over.
                const QRect rect = v->visualRect(i);
                if (texto.isEmpty() || rect.isEmpty())
                    continue;
                const QVariant f = i.data(Qt::FontRole);
                const QFontMetrics fm(f.isValid() ? f.value<QFont>() : v->font());
                int necesita = fm.horizontalAdvance(texto) + 2 * margen;
                // When the view sets no icon size, 20 px stand for the icon and its gap.
                if (i.data(Qt::DecorationRole).isValid())
                    necesita += v->iconSize().isValid() ? v->iconSize().width() + 4 : 20;
                if (i.data(Qt::CheckStateRole).isValid())
                    necesita += v->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
                medir(v, texto, necesita, rect.width());
            }
            // A tree's children hang from the first column's index. Collapsed branches are not
            // drawn, so they are left out, and views that are not trees stop at one level.
            const QModelIndex fila = m->index(r, 0, padre);
            if (arbol && arbol->isExpanded(fila))
                celdas(v, fila);
        }
    }

    void grilla(platform::FlexGrid* g)
    {
        constexpr int kMargenTexto = 2; // the grid's text margin each side
        const QFontMetrics fm(g->font());
        for (int c = 0; c < g->Cols(); ++c) {
            const int twips = g->ColWidth(c);
            // A column of width 0 is hidden, so its texts cannot be cut.
            if (twips == 0)
                continue;
            // A negative width stands for the default column, taken as 64 px; other widths are
            // rounded from twips to the nearest pixel. Less the margins and one more pixel, a
            // default column leaves 64 - 4 - 1 = 59 px for text.
            const int ancho =
                twips < 0 ? 64 : (twips + platform::kTwipsPerPixel / 2) / platform::kTwipsPerPixel;
            for (int r = 0; r < g->Rows(); ++r) {
                const QString texto = g->TextMatrix(r, c);
                if (!texto.isEmpty())
                    medir(g, texto, fm.horizontalAdvance(texto), ancho - 2 * kMargenTexto - 1);
            }
        }
    }

    void barra(QStatusBar* b)
    {
        const QString texto = b->currentMessage();
        if (texto.isEmpty())
            return;
        // The message gets what the visible direct children leave: a bar of 400 px with one child
        // of 120 has 400 - 8 - 120 = 272. Widgets the bar hides while a message shows take
        // nothing.
        int tiene = b->width() - 8;
        for (const QWidget* w : b->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible())
                tiene -= w->width();
        }
        medir(b, texto, QFontMetrics(b->font()).horizontalAdvance(texto), tiene);
    }

    // The first type that matches wins, and the order matters: QHeaderView is itself a
    // QAbstractItemView, so it must be tested before it or its titles would be read as cells.
    // Widgets of other types, plain containers among them, are not measured.
    void control(QWidget* w)
    {
        if (auto* l = qobject_cast<QLabel*>(w))
            etiqueta(l);
        else if (auto* b = qobject_cast<QPushButton*>(w))
            boton(b);
        else if (auto* cb = qobject_cast<QCheckBox*>(w))
            casilla(cb, QStyle::SE_CheckBoxContents);
        else if (auto* rb = qobject_cast<QRadioButton*>(w))
            casilla(rb, QStyle::SE_RadioButtonContents);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            campo(e);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            combo(c);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            marco(g);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            pestanas(t);
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            encabezado(h);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            if (v->model())
                celdas(v, v->rootIndex());
        } else if (auto* f = qobject_cast<platform::FlexGrid*>(w))
            grilla(f);
        else if (auto* s = qobject_cast<QStatusBar*>(w))
            barra(s);
    }
};

} // namespace

QStringList cutTexts(QWidget* window)
{
    Medidor m;
    QList<QWidget*> controles = window->findChildren<QWidget*>();
    // findChildren gives descendants only, and the window may itself be a control with text.
    controles.prepend(window);
    for (QWidget* w : controles) {
        // isVisibleTo asks whether the widget would show if the window did, so hidden pages are
        // skipped even when the window is not on screen. A child that is a window of its own, such
        // as a dialog, has to be checked by its own call.
        if (w != window && (!w->isVisibleTo(window) || w->isWindow()))
            continue;
        if (w->width() <= 0 || w->height() <= 0)
            continue;
        m.control(w);
    }
    return m.cortes;
}

// `name` becomes the file's name as it stands, so a second picture with the same name replaces the
// first.
QString saveWindowPicture(QWidget* window, const QString& name)
{
    const QString carpeta = QStringLiteral(STATION_BINARY_DIR "/ventanas");
    QDir().mkpath(carpeta);
    const QString archivo = carpeta + QLatin1Char('/') + name + QStringLiteral(".png");
    window->grab().save(archivo);
    return archivo;
}

void expectWholeTexts(QWidget* window, const QString& name)
{
    // A window already on screen is used as it is; one shown here stays shown. If it is not
    // exposed in time the test is marked failed, but the measuring goes on.
    if (!window->isVisible()) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Pending layout requests are served here; without this the widgets could still have their old
    // sizes.
    QApplication::processEvents();
    // Saved before the check, so that a failure has a picture to look at.
    saveWindowPicture(window, name);
    const QStringList cortes = cutTexts(window);
    // All the cut texts go into one failure, a line each, and the test continues after it.
    EXPECT_TRUE(cortes.isEmpty()) << name.toStdString() << ": texts cut:\n  "
                                  << cortes.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace testsupport
