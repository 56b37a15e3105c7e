#include "views/common/MenuLabelButton.h"

#include "views/common/Appearance.h"
#include "views/common/IconFactory.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>

namespace {

constexpr int horizontalInset = 10;
constexpr int verticalInset = 8;
constexpr int chevronSize = 10;
constexpr int minimumGap = 8;

// Long menus (a table of a thousand columns) scroll instead of spreading
// into columns wider than the screen.
class ScrollingMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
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
    style->setParent(menu);
    menu->setStyle(style);
    setMenu(menu);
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
    setAccessibleName(text);
    updateGeometry();
    update();
}

void MenuLabelButton::setMenuFiller(std::function<void(QMenu &)> filler)
{
    m_filler = std::move(filler);
}

QString MenuLabelButton::menuText(const QString &name)
{
    QString text = name;
    return text.replace(u'&', QStringLiteral("&&"));
}

QSize MenuLabelButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int textWidth = qMin(metrics.horizontalAdvance(m_labelText), 200);
    return QSize(horizontalInset * 2 + textWidth + minimumGap + chevronSize,
                 verticalInset * 2 + qMax(metrics.height(), chevronSize));
}

QSize MenuLabelButton::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(horizontalInset * 2 + metrics.horizontalAdvance(QStringLiteral("…")) + minimumGap + chevronSize,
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
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const QRect content = rect().adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    const QRect chevron(content.right() - chevronSize + 1, content.center().y() - chevronSize / 2, chevronSize,
                        chevronSize);
    IconFactory::paint(painter, chevron, IconFactory::Symbol::chevronUpDown, Appearance::secondaryLabel(colors), 1.4);

    QRect textRect = content;
    textRect.setRight(chevron.left() - minimumGap);
    painter.setPen(isEnabled() ? Appearance::primaryLabel(colors) : Appearance::tertiaryLabel(colors));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_labelText, Qt::ElideRight, textRect.width()));
}
