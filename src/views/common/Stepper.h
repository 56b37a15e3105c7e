#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// A value text beside a pair of up and down arrows. Each click asks for the
// value plus or minus one step, kept within the range; an arrow that cannot
// move the value any further is disabled. The owner stores the new value and
// hands it back with setValue.
class Stepper : public QWidget {
    Q_OBJECT

public:
    using Formatter = std::function<QString(double)>;

    Stepper(double minimum, double maximum, double step, Formatter format, QWidget *parent = nullptr);

    double value() const;
    void setValue(double value);
    QString valueText() const;

    void increment();
    void decrement();

signals:
    void valueRequested(double value);

private:
    void request(double value);

    double minimum_;
    double maximum_;
    double step_;
    Formatter format_;
    double value_ = 0;
    QLabel *text_;
    QToolButton *up_;
    QToolButton *down_;
};
