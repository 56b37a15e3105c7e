#pragma once

#include "views/common/IconFactory.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

class QHBoxLayout;

// Labels of the transfer windows. Their colours are roles of the window's
// palette, looked up again when the palette changes, so that light and dark
// both read well.
namespace TransferLabels {

using ColorRole = QColor (*)(const QPalette &);

// A plain-text label in the font and colour given.
QLabel *plain(QWidget *parent, const QFont &font, ColorRole color);

}

// A caption line of a symbol and a text: the status lines ("Ready to
// export…", hints, errors in red). The text wraps to at most maxLines lines,
// or to all its lines with wholeText.
class SymbolTextLine : public QWidget {
    Q_OBJECT

public:
    // A failure is read in full: its window grows, then scrolls.
    static constexpr int wholeText = 0;

    explicit SymbolTextLine(QWidget *parent = nullptr);

    void setLine(IconFactory::Symbol symbol, const QString &text, TransferLabels::ColorRole color, int maxLines);
    QString text() const;
    IconFactory::Symbol symbol() const { return m_symbol; }
    QColor color() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void repaintSymbol();
    void fitText();

    QLabel *m_symbolLabel;
    QLabel *m_text;
    IconFactory::Symbol m_symbol = IconFactory::Symbol::infoCircle;
    TransferLabels::ColorRole m_color = nullptr;
    int m_maxTextHeight = 0;
};
