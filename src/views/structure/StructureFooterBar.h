#pragma once

#include <QWidget>

class FooterSymbolButton;
class IconButton;
class QLabel;

// Under the column grid: add (plus), drop the selected column (minus), the
// column count and Refresh. It only shows and asks; TableStructureView
// decides what each button may do and acts on it.
class StructureFooterBar : public QWidget {
    Q_OBJECT

public:
    explicit StructureFooterBar(QWidget *parent = nullptr);

    void setCount(qsizetype count);
    void setEnabledButtons(bool plus, bool minus, bool refresh);

    FooterSymbolButton *plusButton() const { return m_plus; }
    FooterSymbolButton *minusButton() const { return m_minus; }
    IconButton *refreshButton() const { return m_refresh; }
    QLabel *countLabel() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FooterSymbolButton *m_plus;
    FooterSymbolButton *m_minus;
    QLabel *m_count;
    IconButton *m_refresh;
};
