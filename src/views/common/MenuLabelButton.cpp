/*
 * Paints a tool button as a bordered field and opens a menu that is rebuilt on every opening. The
 * setters store what is to be drawn, then ask for a repaint, and for a new layout where the size
 * can change. The size hints and the painting work from the same insets, gaps and symbol sizes, so
 * a change to one has to be matched in the other or the label is cut short.
 */
#include "views/common/MenuLabelButton.h"

#include "look/Appearance.h"
#include "look/TextWidth.h"
#include "views/common/IconFactory.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>

namespace {

constexpr int menuChevronSize = 10;
constexpr int textChevronGap = 8;
constexpr int menuSymbolSize = 14;
constexpr int symbolGap = 6;

// Long menus (a table of a thousand columns) scroll instead of spreading
// into columns wider than the screen.
class ScrollingMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Any non-zero value makes QMenu scroll; every other hint goes on to the wrapped style, so
        // the menu keeps its usual look.
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}

MenuLabelButton::MenuLabelButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *menu = new QMenu(this);
    auto *style = new ScrollingMenuStyle;
    // QWidget::setStyle() does not take ownership, so the menu is made the parent and the style is
    // freed with it.
    style->setParent(menu);
    menu->setStyle(style);
    setMenu(menu);
    // aboutToShow comes before the menu is shown, so the filler's items are there when it opens.
    // Clearing first keeps the last opening's items from piling up; without a filler the menu
    // stays empty.
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        if (m_filler)
            m_filler(*menu);
    });
}

void MenuLabelButton::setLabelText(const QString &text)
{
    if (m_labelText == text)
        return;
    m_labelText = text;
    // The label is painted by hand and never becomes the button's text(), so assistive tools need
    // it as the accessible name.
    setAccessibleName(text);
    updateGeometry();
    update();
}

void MenuLabelButton::setLeadingSymbol(std::optional<IconFactory::Symbol> symbol)
{
    m_leadingSymbol = symbol;
    updateGeometry();
    update();
}

void MenuLabelButton::setPlaceholder(bool placeholder)
{
    if (m_placeholder == placeholder)
        return;
    m_placeholder = placeholder;
    // Only the colour depends on this, so a repaint is enough and the layout is left alone.
    update();
}

void MenuLabelButton::setInsets(int horizontal, int vertical)
{
    m_horizontalInset = horizontal;
    m_verticalInset = vertical;
    updateGeometry();
    update();
}

int MenuLabelButton::leadingWidth() const
{
    return m_leadingSymbol ? menuSymbolSize + symbolGap : 0;
}

void MenuLabelButton::setMenuFiller(std::function<void(QMenu &)> filler)
{
    m_filler = std::move(filler);
}

QString MenuLabelButton::menuText(const QString &name)
{
    // replace() edits in place, hence the copy. "R&D" becomes "R&&D", which a menu shows as "R&D".
    QString text = name;
    return text.replace(u'&', QStringLiteral("&&"));
}

QSize MenuLabelButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The cap keeps a long name from demanding a wide field. With the default insets and no
    // symbol, a 120-pixel label asks for 20 + 120 + 8 + 10 = 158, and one of 300 pixels for 238.
    const int textWidth = qMin(TextWidth::of(font(), m_labelText), 200);
    return QSize(m_horizontalInset * 2 + leadingWidth() + textWidth + textChevronGap + menuChevronSize,
                 m_verticalInset * 2 + qMax(metrics.height(), m_leadingSymbol ? menuSymbolSize : menuChevronSize));
}

QSize MenuLabelButton::minimumSizeHint() const
{
    // The label may shrink to a bare ellipsis, but the height stays that of the full hint.
    const QFontMetrics metrics = fontMetrics();
    return QSize(m_horizontalInset * 2 + leadingWidth() + metrics.horizontalAdvance(QStringLiteral("…")) + textChevronGap
                     + menuChevronSize,
                 sizeHint().height());
}

void MenuLabelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colors = palette();
    const bool highlighted = hasFocus() || isDown();
    painter.setPen(
        QPen(highlighted ? Appearance::accent(colors) : Appearance::withOpacity(Appearance::separator(colors), 0.55), 1));
    painter.setBrush(Appearance::windowBackground(colors));
    // The half-pixel inset centres the one-pixel pen on whole pixels, so the border stays sharp
    // and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const QRect content = rect().adjusted(m_horizontalInset, m_verticalInset, -m_horizontalInset, -m_verticalInset);
    // QRect::right() is the last pixel inside, hence the + 1: content over 10 to 109 puts the
    // chevron at 100 to 109.
    const QRect chevron(content.right() - menuChevronSize + 1, content.center().y() - menuChevronSize / 2, menuChevronSize,
                        menuChevronSize);
    IconFactory::paint(painter, chevron, IconFactory::Symbol::chevronUpDown, Appearance::secondaryLabel(colors), 1.4);

    QRect textRect = content;
    textRect.setRight(chevron.left() - textChevronGap);
    // Being disabled outranks being a placeholder.
    const QColor labelColor = !isEnabled()   ? Appearance::tertiaryLabel(colors)
                              : m_placeholder ? Appearance::secondaryLabel(colors)
                                              : Appearance::primaryLabel(colors);
    if (m_leadingSymbol) {
        const QRect symbol(content.left(), content.center().y() - menuSymbolSize / 2, menuSymbolSize, menuSymbolSize);
        IconFactory::paint(painter, symbol, *m_leadingSymbol, labelColor, 1.3);
        // A symbol at 10 to 23 moves the text to 30, the same 20 pixels that leadingWidth()
        // reserves.
        textRect.setLeft(symbol.right() + 1 + symbolGap);
    }
    painter.setPen(labelColor);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_labelText, Qt::ElideRight, textRect.width()));
}
