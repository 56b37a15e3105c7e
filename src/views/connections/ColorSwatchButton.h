#pragma once

#include "model/SavedConnection.h"

#include <QAbstractButton>

// A round colour-tag swatch as a button. The editor's colour button shows the
// draft's colour with a white inner ring; in the colour picker each tag has one,
// the selected one larger, with a check mark and a stronger ring.
class ColorSwatchButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { editorButton, pickerChoice };

    ColorSwatchButton(Style style, SavedConnection::ConnectionColor tag, QWidget *parent = nullptr);

    SavedConnection::ConnectionColor tag() const { return m_tag; }
    void setTag(SavedConnection::ConnectionColor tag);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintEditorButton(class QPainter &painter) const;
    void paintPickerChoice(class QPainter &painter) const;

    Style m_style;
    SavedConnection::ConnectionColor m_tag;
    bool m_selected = false;
};
