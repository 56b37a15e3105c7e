#pragma once

#include <QPlainTextEdit>

#include <vector>

// One value of the row inspector: read-only, selectable, monospaced text that
// wraps at the box's width. A short value gets the height of its lines; a
// long one a fixed height with its own scroll bar, so a value of megabytes is
// never measured whole.
//
// Laying out one line of megabytes costs the text layout seconds, so a line
// longer than lineChunk characters is shown cut into pieces of that length,
// each a line of its own. The cuts are the box's own: what is copied from it
// is the raw value's text between the selection's ends, line breaks of every
// kind as they were.
class InspectorValueBox : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int maximumHeight = 260;
    // Values up to this many characters are measured for their height.
    static constexpr qsizetype measuredLength = 16 * 1024;
    static constexpr qsizetype lineChunk = 256;

    explicit InspectorValueBox(const QString &value, QWidget *parent = nullptr);

    const QString &rawText() const { return m_raw; }
    // The raw value's text between two positions of the shown text.
    QString rawTextBetween(int start, int end) const;

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The value as shown, and where each shown line starts in the raw value.
    QString shownText();
    qsizetype rawPosition(int position) const;
    void fitHeight();

    QString m_raw;
    std::vector<qsizetype> m_lineStarts;
    bool m_measured;
    int m_lastWidth = -1;
};
