/*
 * Shows a formatted number beside two arrows and turns clicks into requests. A click runs
 * increment or decrement, which limits the target to the range and emits valueRequested. The shown
 * value stays put until setValue is called.
 */
#include "views/common/Stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton *stepperArrowButton(Qt::ArrowType arrow, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAccessibleName(name);
    button->setFixedSize(20, 12);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}

Stepper::Stepper(double minimum, double maximum, double step, Formatter format, QWidget *parent)
    : QWidget(parent)
    , minimum_(minimum)
    , maximum_(maximum)
    , step_(step)
    , format_(std::move(format))
    , text_(new QLabel(this))
    , up_(stepperArrowButton(Qt::UpArrow, QStringLiteral("Increment"), this))
    , down_(stepperArrowButton(Qt::DownArrow, QStringLiteral("Decrement"), this))
{
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(text_, 1);
    layout->addLayout(arrows);

    QObject::connect(up_, &QToolButton::clicked, this, &Stepper::increment);
    QObject::connect(down_, &QToolButton::clicked, this, &Stepper::decrement);
    // Comes last because setValue uses the formatter, the label and both arrows. An empty
    // Formatter would throw here.
    setValue(minimum);
}

double Stepper::value() const
{
    return value_;
}

// Stores the value as given, without clamping, and emits nothing, so a valueRequested handler can
// call it without starting a loop.
void Stepper::setValue(double value)
{
    value_ = value;
    text_->setText(format_(value));
    up_->setEnabled(value < maximum_);
    down_->setEnabled(value > minimum_);
}

QString Stepper::valueText() const
{
    return text_->text();
}

void Stepper::increment()
{
    // With a maximum of 10 and a step of 4, a value of 8 requests 10, not 12; at 10 nothing is
    // emitted.
    if (value_ < maximum_)
        request(std::min(value_ + step_, maximum_));
}

void Stepper::decrement()
{
    if (value_ > minimum_)
        request(std::max(value_ - step_, minimum_));
}

void Stepper::request(double value)
{
    emit valueRequested(value);
}
