#pragma once

#include <QAbstractButton>

// The full-width button of the picker strip: a cylinder, the current
// database (or "Select a database…") and an up-down chevron on a rounded
// control-background box.
class DatabasePickerButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit DatabasePickerButton(QWidget *parent = nullptr);

    // The shown label; none reads "Select a database…".
    void setDatabase(const std::optional<QString> &database);
    QString labelText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_database;
};
