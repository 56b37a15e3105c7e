/*
 * Stacks a secondary-coloured caption over a FieldBox and forwards widgets to that box, with add
 * returning the field itself so that one expression can fill the box.
 */
#include "views/connections/LabeledField.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/connections/FieldBox.h"

#include <QLabel>
#include <QVBoxLayout>

LabeledField::LabeledField(const QString &label, QWidget *parent, int maximumWidth)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_box(new FieldBox(this))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(Typography::font(Typography::Style::caption, QFont::Medium));
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    m_label->setPalette(labelPalette);

    // Zero or less sets no limit; 84, say, caps caption and box together, as it applies to the
    // whole field.
    if (maximumWidth > 0)
        setMaximumWidth(maximumWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_label);
    layout->addWidget(m_box);
}

LabeledField *LabeledField::add(QWidget *widget, int stretch)
{
    m_box->addWidget(widget, stretch);
    return this;
}
