#pragma once

#include <QWidget>

class FieldBox;
class QLabel;

// A field of the connection editor: a caption label above its box. With a
// maximum width the box stays that narrow (port fields), else it takes the
// width offered.
class LabeledField : public QWidget {
    Q_OBJECT

public:
    LabeledField(const QString &label, QWidget *parent = nullptr, int maximumWidth = 0);

    FieldBox *box() const { return m_box; }
    // Puts the widget into the box with the given stretch.
    LabeledField *add(QWidget *widget, int stretch = 1);

private:
    QLabel *m_label;
    FieldBox *m_box;
};
