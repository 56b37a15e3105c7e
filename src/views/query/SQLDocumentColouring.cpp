#include "views/query/SQLDocumentColouring.h"

#include "look/Appearance.h"
#include "views/common/OffThreadRun.h"
#include "views/query/DocumentText.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int shortDelayMs = 90;
constexpr int longDelayMs = 180;
constexpr qsizetype longTextCharacters = 4000;
// A slice of application on the main thread stops after this much time.
constexpr qint64 sliceNanoseconds = 6'000'000;
// Outside text up to this many units above the last visible line is coloured
// on the spot for the visible lines; the whole pass follows on the worker.
constexpr qsizetype visiblePrefixLimit = 200'000;
// A block longer than this many units holds colours only around its shown
// part: with all its colours, each key typed on a 500,000-unit line of short
// runs costs five times what it costs without any.
constexpr int longBlockUnits = 16'384;
// The held part of a long block reaches at least one step beyond the shown
// part on either side, in whole steps, so that it moves only every few
// screens and scrolling finds the next lines already coloured.
constexpr int heldPartStep = 4'096;

// The part of a long block that holds colours.
struct HeldPart : QTextBlockUserData {
    HeldPart(int from, int to)
        : from(from)
        , to(to)
    {
    }
    int from;
    int to;
};

// User-perceived characters of line, counted until the count exceeds limit.
qsizetype countCharacters(const QString &line, qsizetype limit)
{
    qsizetype count = 0;
    qsizetype position = 0;
    while (position < line.size() && count <= limit) {
        // Bounded chunks keep a long line's count cheap; a cluster cut by a
        // chunk's end counts twice, which only matters for rare texts.
        qsizetype end = std::min(line.size(), position + 4 * (limit + 1 - count) + 16);
        if (end < line.size() && line[end].isLowSurrogate())
            ++end;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line.constData() + position, int(end - position));
        while (graphemes.toNextBoundary() >= 0)
            ++count;
        position = end;
    }
    return count;
}

}

// The runs of a text cut into its lines, line-relative and without the line
// breaks, as the document's blocks hold them.
struct SQLDocumentColouring::LineRuns {
    struct Segment {
        int start;
        int length;
        SQLColourRole role;
    };
    std::vector<int> firstSegment;  // per line, and one past the last
    std::vector<Segment> segments;

    int lineCount() const { return int(firstSegment.size()) - 1; }

    static std::shared_ptr<const LineRuns> of(const QString &text)
    {
        auto lines = std::make_shared<LineRuns>();
        std::vector<qsizetype> lineStarts{0};
        for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
            lineStarts.push_back(i + 1);
        std::vector<int> lineOfSegment;
        size_t line = 0;
        for (const SQLColourRun &run : sqlColourRuns(text)) {
            qsizetype start = run.start;
            const qsizetype end = run.start + run.length;
            while (line + 1 < lineStarts.size() && lineStarts[line + 1] <= start)
                ++line;
            while (start < end) {
                const qsizetype lineEnd = line + 1 < lineStarts.size() ? lineStarts[line + 1] - 1 : text.size();
                const qsizetype segmentEnd = std::min(end, lineEnd);
                if (segmentEnd > start) {
                    lines->segments.push_back({int(start - lineStarts[line]), int(segmentEnd - start), run.role});
                    lineOfSegment.push_back(int(line));
                }
                if (end <= lineEnd)
                    break;
                start = lineEnd + 1;
                ++line;
            }
        }
        lines->firstSegment.assign(lineStarts.size() + 1, 0);
        for (const int of : lineOfSegment)
            ++lines->firstSegment[size_t(of) + 1];
        for (size_t i = 1; i < lines->firstSegment.size(); ++i)
            lines->firstSegment[i] += lines->firstSegment[i - 1];
        return lines;
    }
};

SQLDocumentColouring &SQLDocumentColouring::of(QTextDocument &document)
{
    if (auto *existing = document.findChild<SQLDocumentColouring *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new SQLDocumentColouring(document);
}

SQLDocumentColouring::SQLDocumentColouring(QTextDocument &document)
    : QObject(&document)
    , m_document(document)
    , m_delay(new QTimer(this))
    , m_follow(new QTimer(this))
{
    m_delay->setSingleShot(true);
    QObject::connect(m_delay, &QTimer::timeout, this, &SQLDocumentColouring::startPass);
    m_follow->setSingleShot(true);
    m_follow->setInterval(0);
    QObject::connect(m_follow, &QTimer::timeout, this, [this] {
        if (linesAreCurrent())
            applyVisible(*m_lines);
    });
    QObject::connect(&document, &QTextDocument::contentsChange, this, &SQLDocumentColouring::shiftFormats);
    setView(nullptr);
}

int SQLDocumentColouring::delayAfterEdit(const QTextDocument &document)
{
    // Never more characters than UTF-16 units (the block breaks included).
    if (document.characterCount() - 1 <= longTextCharacters)
        return shortDelayMs;
    qsizetype count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            ++count;
        count += countCharacters(block.text(), longTextCharacters - count);
        if (count > longTextCharacters)
            return longDelayMs;
    }
    return shortDelayMs;
}

QColor SQLDocumentColouring::colour(SQLColourRole role, const QPalette &palette)
{
    switch (role) {
    case SQLColourRole::keyword:
        return Appearance::systemBlue(palette);
    case SQLColourRole::function:
        return Appearance::systemPurple(palette);
    case SQLColourRole::string:
        return Appearance::systemGreen(palette);
    case SQLColourRole::number:
        return Appearance::systemOrange(palette);
    case SQLColourRole::comment:
        return Appearance::secondaryLabel(palette);
    case SQLColourRole::backtickName:
        return Appearance::systemTeal(palette);
    }
    return palette.color(QPalette::Text);
}

void SQLDocumentColouring::setView(QPlainTextEdit *view)
{
    if (view != m_view) {
        QObject::disconnect(m_viewUpdates);
        // Scrolling, resizing and relayout all come with an update request.
        if (view)
            m_viewUpdates = QObject::connect(view, &QPlainTextEdit::updateRequest, this, &SQLDocumentColouring::followView);
    }
    m_view = view;
    const QPalette palette = view ? view->palette() : QPalette();
    bool changed = false;
    for (int role = 1; role < int(m_formats.size()); ++role) {
        const QColor wanted = colour(SQLColourRole(role), palette);
        if (m_formats[size_t(role)].foreground().color() != wanted || m_formats[size_t(role)].isEmpty()) {
            QTextCharFormat format;
            format.setForeground(wanted);
            m_formats[size_t(role)] = format;
            changed = true;
        }
    }
    if (changed && !m_document.isEmpty())
        startPass();
}

void SQLDocumentColouring::schedule()
{
    m_delay->start(delayAfterEdit(m_document));
}

void SQLDocumentColouring::colourNow()
{
    m_delay->stop();
    colourVisibleNow();
    startPass();
}

void SQLDocumentColouring::colourUnlessCurrent()
{
    // An edit waiting for its pass is coloured at once. Otherwise a pass
    // under way already colours this text, and any edit or palette change
    // since moved the generation on.
    if (m_delay->isActive()) {
        colourNow();
    } else if (m_applying && m_lines) {
        applyVisible(*m_lines);
    } else if (!m_passRunning && m_colouredGeneration != m_generation) {
        colourNow();
    } else if (linesAreCurrent()) {
        applyVisible(*m_lines);  // a long line holds the colours of the part shown last
    }
}

bool SQLDocumentColouring::isSettled() const
{
    return !m_delay->isActive() && !m_passRunning && !m_applying && !m_follow->isActive();
}

std::optional<SQLColourRole> SQLDocumentColouring::roleOf(const QTextCharFormat &format) const
{
    for (int role = 1; role < int(m_formats.size()); ++role) {
        if (m_formats[size_t(role)] == format)
            return SQLColourRole(role);
    }
    return std::nullopt;
}

void SQLDocumentColouring::shiftFormats(int position, int charsRemoved, int charsAdded)
{
    if (m_settingFormats || (charsRemoved == 0 && charsAdded == 0))
        return;
    ++m_generation;
    m_applying = false;
    if (!m_delay->isActive())
        schedule();
    const QTextBlock block = m_document.findBlock(position);
    if (!block.isValid() || m_document.findBlock(position + charsAdded) != block || !block.layout())
        return;
    QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
    if (ranges.isEmpty())
        return;
    const int at = position - block.position();
    const int removedEnd = at + charsRemoved;
    const int delta = charsAdded - charsRemoved;
    QList<QTextLayout::FormatRange> shifted;
    for (QTextLayout::FormatRange range : ranges) {
        const int end = range.start + range.length;
        if (end <= at) {
            // before the edit
        } else if (range.start >= removedEnd) {
            range.start += delta;
        } else if (range.start < at && end > removedEnd) {
            range.length += delta;  // the edit lies inside the run
        } else if (range.start < at) {
            range.length = at - range.start;
        } else {
            range.start = at + charsAdded;
            range.length = end - removedEnd;
        }
        if (range.length > 0)
            shifted.append(range);
    }
    const QScopedValueRollback guard(m_settingFormats, true);
    block.layout()->setFormats(shifted);
}

void SQLDocumentColouring::startPass()
{
    m_delay->stop();
    const quint64 generation = ++m_generation;
    m_applying = false;
    m_passRunning = true;
    const QString text = documentText(m_document);
    runOffThread(
        this, [text] { return LineRuns::of(text); },
        [this, generation](std::shared_ptr<const LineRuns> lines) { receive(generation, std::move(lines)); });
}

void SQLDocumentColouring::receive(quint64 generation, std::shared_ptr<const LineRuns> lines)
{
    if (generation != m_generation)
        return;  // the text changed meanwhile; the newer pass takes over
    m_passRunning = false;
    if (lines->lineCount() != m_document.blockCount())
        return;
    m_lines = std::move(lines);
    m_linesGeneration = generation;
    applyVisible(*m_lines);
    m_applying = true;
    m_nextBlock = m_document.begin();
    m_nextLine = 0;
    applySlice();
}

void SQLDocumentColouring::colourVisibleNow()
{
    const QTextBlock last = lastVisibleBlock();
    if (!last.isValid() || last.position() + last.length() > visiblePrefixLimit)
        return;
    const QString prefix = documentTextBefore(m_document, last.position() + last.length() - 1);
    applyVisible(*LineRuns::of(prefix));
}

void SQLDocumentColouring::applyVisible(const LineRuns &lines)
{
    const QTextBlock first = firstVisibleBlock();
    const QTextBlock last = lastVisibleBlock();
    if (!first.isValid() || !last.isValid())
        return;
    int from = -1;
    int to = -1;
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= last.blockNumber()
         && block.blockNumber() < lines.lineCount();
         block = block.next()) {
        if (applyLine(block, lines, block.blockNumber())) {
            if (from < 0)
                from = block.position();
            to = block.position() + block.length();
        }
    }
    markDirty(from, to);
}

void SQLDocumentColouring::applySlice()
{
    if (!m_applying || !m_lines)
        return;
    const quint64 generation = m_generation;
    QElapsedTimer timer;
    timer.start();
    int from = -1;
    int to = -1;
    while (m_nextBlock.isValid() && m_nextLine < m_lines->lineCount()) {
        if (applyLine(m_nextBlock, *m_lines, m_nextLine)) {
            if (from < 0)
                from = m_nextBlock.position();
            to = m_nextBlock.position() + m_nextBlock.length();
        }
        m_nextBlock = m_nextBlock.next();
        ++m_nextLine;
        if ((m_nextLine & 63) == 0 && timer.nsecsElapsed() > sliceNanoseconds)
            break;
    }
    markDirty(from, to);
    if (generation != m_generation)
        return;
    if (m_nextBlock.isValid() && m_nextLine < m_lines->lineCount()) {
        QTimer::singleShot(0, this, &SQLDocumentColouring::applySlice);
        return;
    }
    finish();
}

bool SQLDocumentColouring::applyLine(QTextBlock block, const LineRuns &lines, int line)
{
    QTextLayout *layout = block.layout();
    if (!layout)
        return false;
    auto begin = lines.segments.cbegin() + lines.firstSegment[size_t(line)];
    auto end = lines.segments.cbegin() + lines.firstSegment[size_t(line) + 1];
    if (block.length() - 1 > longBlockUnits) {
        // Only the segments that reach into the wanted part, whole.
        const auto [from, to] = wantedPart(block, shownText());
        block.setUserData(new HeldPart(from, to));
        begin = std::partition_point(begin, end, [from](const LineRuns::Segment &segment) {
            return segment.start + segment.length <= from;
        });
        end = std::partition_point(begin, end, [to](const LineRuns::Segment &segment) { return segment.start < to; });
    }
    const QList<QTextLayout::FormatRange> current = layout->formats();
    if (current.size() == end - begin) {
        bool same = true;
        for (qsizetype i = 0; same && i < current.size(); ++i) {
            const LineRuns::Segment &segment = *(begin + i);
            same = current[i].start == segment.start && current[i].length == segment.length
                && current[i].format == m_formats[size_t(segment.role)];
        }
        if (same)
            return false;
    }
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(end - begin);
    for (auto it = begin; it != end; ++it)
        ranges.append({it->start, it->length, m_formats[size_t(it->role)]});
    const QScopedValueRollback guard(m_settingFormats, true);
    layout->setFormats(ranges);
    return true;
}

std::pair<int, int> SQLDocumentColouring::wantedPart(const QTextBlock &block,
                                                     const std::optional<std::pair<int, int>> &shown) const
{
    const int length = block.length() - 1;
    const int first = shown ? shown->first - block.position() : -1;
    const int last = shown ? shown->second - block.position() : -1;
    if (last < 0 || first > length)
        return {0, 0};
    const int from = std::max(0, (std::max(first, 0) / heldPartStep - 1) * heldPartStep);
    const int to = std::min(length, (std::min(last, length) / heldPartStep + 2) * heldPartStep);
    return {from, to};
}

void SQLDocumentColouring::followView()
{
    // Only the runs of the current text can be applied; a pass for an edited
    // text applies the shown part itself.
    if (m_follow->isActive() || !linesAreCurrent() || m_document.characterCount() <= longBlockUnits)
        return;
    // Asked on every repaint of a long text: the view is hit-tested once.
    const std::optional<std::pair<int, int>> shown = shownText();
    if (!shown)
        return;
    const QTextBlock last = m_document.findBlock(shown->second);
    for (QTextBlock block = m_document.findBlock(shown->first); block.isValid() && last.isValid();
         block = block.next()) {
        if (block.length() - 1 > longBlockUnits) {
            const auto *held = dynamic_cast<const HeldPart *>(block.userData());
            if (!held || std::pair(held->from, held->to) != wantedPart(block, shown)) {
                m_follow->start();
                return;
            }
        }
        if (block == last)
            break;
    }
}

bool SQLDocumentColouring::linesAreCurrent() const
{
    return m_lines && m_linesGeneration == m_generation;
}

std::optional<std::pair<int, int>> SQLDocumentColouring::shownText() const
{
    if (!m_view || m_view->document() != &m_document)
        return std::nullopt;
    const QRect area = m_view->viewport()->rect();
    return std::pair(m_view->cursorForPosition(area.topLeft()).position(),
                     m_view->cursorForPosition(area.bottomRight()).position());
}

QTextBlock SQLDocumentColouring::firstVisibleBlock() const
{
    const std::optional<std::pair<int, int>> shown = shownText();
    return shown ? m_document.findBlock(shown->first) : QTextBlock();
}

QTextBlock SQLDocumentColouring::lastVisibleBlock() const
{
    const std::optional<std::pair<int, int>> shown = shownText();
    return shown ? m_document.findBlock(shown->second) : QTextBlock();
}

void SQLDocumentColouring::markDirty(int from, int to)
{
    if (from < 0)
        return;
    const QScopedValueRollback guard(m_settingFormats, true);
    m_document.markContentsDirty(from, to - from);
}

void SQLDocumentColouring::finish()
{
    m_applying = false;
    m_colouredGeneration = m_generation;
    m_nextBlock = QTextBlock();
    emit settled();
}
