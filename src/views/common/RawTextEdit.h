#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <vector>

// A plain-text editor that hands back the very text it was given.
//
// QPlainTextEdit::toPlainText() rewrites text: CR LF and a lone CR become LF,
// a no-break space becomes a blank, U+2028 and U+2029 become LF. A cell
// written on another system would then change in every line when one letter
// is edited. This editor keeps, for each line break, the kind it had (CR LF,
// LF, CR, or one of the other characters the document splits blocks at) and
// builds the text from the blocks' raw text.
//
// Untouched, rawText() is the string given to setRawText(), shared, not
// rebuilt. A line break the user types is written like the text's first
// break, or LF when it had none. Undo gives a restored break that kind too.
class RawTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit RawTextEdit(QWidget *parent = nullptr);

    // Replaces the text; not a user change.
    void setRawText(const QString &text);
    QString rawText() const;
    bool isTouched() const { return m_touched; }
    // Whether the text holds nothing but whitespace: scans from the start for
    // the first other character, copying nothing.
    bool isBlank() const;

signals:
    // The user (or anything but setRawText) changed the text.
    void userEdited();

private:
    enum class Break : unsigned char { lineFeed, crLineFeed, carriageReturn, paragraphSeparator, frameStart, frameEnd };

    static QStringView breakText(Break kind);
    // The breaks of `text` in the places the document splits it into blocks.
    static std::vector<Break> breaksOf(const QString &text);
    void followChange(int position, int charsRemoved, int charsAdded);

    QString m_original;
    bool m_touched = false;
    bool m_settingText = false;
    // The break after each block but the last, known once the text changed.
    std::vector<Break> m_breaks;
    Break m_typedBreak = Break::lineFeed;
};
