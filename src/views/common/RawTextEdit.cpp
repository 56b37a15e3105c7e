#include "views/common/RawTextEdit.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// The characters besides LF and CR at which a document starts a new block
// when text is inserted.
constexpr char16_t frameStartCharacter = 0xFDD0;
constexpr char16_t frameEndCharacter = 0xFDD1;

// Wrapping at word boundaries re-scans a run that has none for every line it
// makes, so its cost grows with the square of the run: a megabyte of base64
// or of JSON without spaces held the window for minutes. Texts with such a
// run wrap anywhere instead.
constexpr qsizetype longestRunWrappedAtWords = 4096;

bool hasRunTooLongForWordWrap(const QString &text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longestRunWrappedAtWords)
            return true;
    }
    return false;
}

}

RawTextEdit::RawTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    QObject::connect(document(), &QTextDocument::contentsChange, this, &RawTextEdit::followChange);
}

void RawTextEdit::setRawText(const QString &text)
{
    m_settingText = true;
    setWordWrapMode(hasRunTooLongForWordWrap(text) ? QTextOption::WrapAnywhere
                                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
    setPlainText(text);
    m_settingText = false;
    m_original = text;
    m_touched = false;
    m_breaks.clear();
}

QStringView RawTextEdit::breakText(Break kind)
{
    static const char16_t lineFeed[] = u"\n";
    static const char16_t crLineFeed[] = u"\r\n";
    static const char16_t carriageReturn[] = u"\r";
    static const char16_t paragraphSeparator[] = {0x2029, 0};
    static const char16_t frameStart[] = {frameStartCharacter, 0};
    static const char16_t frameEnd[] = {frameEndCharacter, 0};
    switch (kind) {
    case Break::lineFeed:
        return lineFeed;
    case Break::crLineFeed:
        return crLineFeed;
    case Break::carriageReturn:
        return carriageReturn;
    case Break::paragraphSeparator:
        return paragraphSeparator;
    case Break::frameStart:
        return frameStart;
    case Break::frameEnd:
        return frameEnd;
    }
    return lineFeed;
}

std::vector<RawTextEdit::Break> RawTextEdit::breaksOf(const QString &text)
{
    std::vector<Break> breaks;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        switch (text[i].unicode()) {
        case u'\n':
            breaks.push_back(Break::lineFeed);
            break;
        case u'\r':
            if (i + 1 < size && text[i + 1] == u'\n') {
                breaks.push_back(Break::crLineFeed);
                ++i;
            } else {
                breaks.push_back(Break::carriageReturn);
            }
            break;
        case 0x2029:
            breaks.push_back(Break::paragraphSeparator);
            break;
        case frameStartCharacter:
            breaks.push_back(Break::frameStart);
            break;
        case frameEndCharacter:
            breaks.push_back(Break::frameEnd);
            break;
        default:
            break;
        }
    }
    return breaks;
}

void RawTextEdit::followChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    if (m_settingText)
        return;
    const QTextDocument *doc = document();
    if (!m_touched) {
        // The blocks before this change are those of the original text.
        m_breaks = breaksOf(m_original);
        m_typedBreak = m_breaks.empty() ? Break::lineFeed : m_breaks.front();
        m_touched = true;
        m_original.clear();
    }
    // The text before `position` is unchanged, so the change starts in the
    // same block before and after it. The breaks it added are those inside
    // the added range; the block count tells how many it removed.
    const int oldBlockCount = int(m_breaks.size()) + 1;
    const int startBlock = doc->findBlock(position).blockNumber();
    const QTextBlock endBlock = doc->findBlock(position + charsAdded);
    const int added = (endBlock.isValid() ? endBlock.blockNumber() : doc->blockCount() - 1) - startBlock;
    const int removed = added - (doc->blockCount() - oldBlockCount);
    if (startBlock < 0 || added < 0 || removed < 0 || startBlock + removed > int(m_breaks.size())) {
        // Not a change this arithmetic can place: keep the count right.
        m_breaks.resize(size_t(doc->blockCount() - 1), m_typedBreak);
    } else {
        const auto at = m_breaks.begin() + startBlock;
        m_breaks.erase(at, at + removed);
        m_breaks.insert(m_breaks.begin() + startBlock, size_t(added), m_typedBreak);
    }
    emit userEdited();
}

QString RawTextEdit::rawText() const
{
    if (!m_touched)
        return m_original;
    // The document's raw text holds U+2029 exactly where a block ends.
    const QString blocks = document()->toRawText();
    QString text;
    text.reserve(blocks.size() + qsizetype(m_breaks.size()));
    size_t index = 0;
    qsizetype from = 0;
    for (qsizetype at = blocks.indexOf(QChar::ParagraphSeparator); at >= 0;
         at = blocks.indexOf(QChar::ParagraphSeparator, from)) {
        text += QStringView(blocks).sliced(from, at - from);
        text += breakText(index < m_breaks.size() ? m_breaks[index] : m_typedBreak);
        ++index;
        from = at + 1;
    }
    text += QStringView(blocks).sliced(from);
    return text;
}

bool RawTextEdit::isBlank() const
{
    const QTextDocument *doc = document();
    const int end = doc->characterCount();
    for (int position = 0; position < end; ++position) {
        if (!doc->characterAt(position).isSpace())
            return false;
    }
    return true;
}
