/*
 * Builds a one-line filter box from a child line edit and a clear button, and paints the rounded
 * box behind them. User edits and the clear button both leave through textEdited, while setText
 * changes the shown text silently, so an owner can write its own state back without starting a
 * loop.
 */
#include "views/sidebar/FilterField.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

FilterField::FilterField(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_clear(new QToolButton(this))
{
    setObjectName(QStringLiteral("filterField"));
    auto *magnifier = new QLabel(this);
    magnifier->setPixmap(IconFactory::pixmap(IconFactory::Symbol::magnifyingglass, Appearance::secondaryLabel(palette()),
                                             13, devicePixelRatioF()));

    m_edit->setObjectName(QStringLiteral("filterEdit"));
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(QStringLiteral("Filter tables"));
    m_edit->setFont(Typography::systemFont(13));
    // On macOS the style would otherwise draw its own focus ring around the frameless edit, inside
    // the painted box.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette editPalette = m_edit->palette();
    // The edit paints no background, so the box from paintEvent shows through.
    editPalette.setColor(QPalette::Base, Qt::transparent);
    editPalette.setColor(QPalette::PlaceholderText, Appearance::secondaryLabel(palette()));
    m_edit->setPalette(editPalette);

    m_clear->setObjectName(QStringLiteral("filterClearButton"));
    m_clear->setAutoRaise(true);
    m_clear->setFixedSize(28, 28);
    m_clear->setIconSize(QSize(14, 14));
    m_clear->setIcon(IconFactory::icon(IconFactory::Symbol::xmarkCircleFill, Appearance::secondaryLabel(palette()), 14));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 4, 0);
    layout->setSpacing(6);
    layout->addWidget(magnifier, 0, Qt::AlignVCenter);
    layout->addWidget(m_edit, 1, Qt::AlignVCenter);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);
    setFixedHeight(30);

    // textChanged fires for typing and for setText alike, so the button is right after either.
    QObject::connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
    });
    // QLineEdit emits textEdited for user edits only, which is what keeps setText silent.
    QObject::connect(m_edit, &QLineEdit::textEdited, this, &FilterField::textEdited);
    // clear() counts as a change by the program and emits no textEdited, so the empty text is
    // announced by hand.
    QObject::connect(m_clear, &QToolButton::clicked, this, [this] {
        m_edit->clear();
        emit textEdited(QString());
    });
}

// Writing equal text again would still move the cursor to the end, so an echo of what was just
// typed is dropped.
void FilterField::setText(const QString &text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void FilterField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1-pixel outline on the pixels: at height 30 it runs from
    // 0.5 to 29.5.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, Appearance::controlBackground(palette()));
    painter.setPen(QPen(Appearance::withOpacity(Appearance::separator(palette()), 0.55), 1));
    painter.drawPath(shape);
}
