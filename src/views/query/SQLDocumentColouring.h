#pragma once

#include "views/query/SQLColourRuns.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QTextDocument;
class QTimer;

// The SQL colours of one document, kept in its blocks' layout formats (never
// through cursor edits, so the text, its undo history and its modified flag
// stay untouched) and living as long as the document: a view that switches
// documents finds each coloured as it left it.
//
// The six passes run on a worker thread over a snapshot of the text; a pass
// whose text changed meanwhile is dropped. Its result is applied on the main
// thread block by block (only blocks whose colours differ), the visible ones
// first, in slices of at most a few milliseconds. Between an edit and the next
// pass, the edited line keeps its colours, moved along by the edit.
//
// A very long line holds colours only around the part the view shows (Qt lays
// a line out in pieces cut at each of its colour changes, so tens of thousands
// of them make every key typed on it several times slower); as the view moves
// along the line, the colours follow.
class SQLDocumentColouring : public QObject {
    Q_OBJECT

public:
    // The colouring of the document, made on first use.
    static SQLDocumentColouring &of(QTextDocument &document);

    // How long colouring waits after a typed edit: 90 ms, or 180 ms for a text
    // of more than 4000 user-perceived characters.
    static int delayAfterEdit(const QTextDocument &document);

    // The colour of each role, for the palette's light or dark appearance.
    static QColor colour(SQLColourRole role, const QPalette &palette);

    // Colours with the view's palette; a change of palette recolours.
    void setView(QPlainTextEdit *view);
    // After a typed edit: colours once the delay has passed; each call
    // restarts the wait.
    void schedule();
    // After outside text: the visible lines now, the rest without delay.
    void colourNow();
    // When a view shows the document: colours it unless its colours are
    // already those of its text (a document shown again, unchanged).
    void colourUnlessCurrent();
    // Whether no colouring waits, runs or is being applied (the colours of a
    // newly shown part of a long line included).
    bool isSettled() const;
    // The role a format of this colouring paints; none for other formats.
    std::optional<SQLColourRole> roleOf(const QTextCharFormat &format) const;

signals:
    void settled();

private:
    struct LineRuns;
    explicit SQLDocumentColouring(QTextDocument &document);

    void shiftFormats(int position, int charsRemoved, int charsAdded);
    void startPass();
    void receive(quint64 generation, std::shared_ptr<const LineRuns> lines);
    void colourVisibleNow();
    void applyVisible(const LineRuns &lines);
    void applySlice();
    // Sets the block's formats when they differ; true when it did.
    bool applyLine(QTextBlock block, const LineRuns &lines, int line);
    // The part [from, to) of a long block that should hold colours: what the
    // view shows of it (shown, as shownText gives it) and some way around;
    // nothing when it is not shown.
    std::pair<int, int> wantedPart(const QTextBlock &block, const std::optional<std::pair<int, int>> &shown) const;
    // When the view shows a part of a long block that holds no colours, they
    // are applied after this turn of the event loop (the view may be laying
    // out the text right now).
    void followView();
    bool linesAreCurrent() const;
    // The document positions at the view's top left and bottom right; none
    // when no view shows the document. The view wraps its lines, so what it
    // shows is the one stretch of text between them.
    std::optional<std::pair<int, int>> shownText() const;
    QTextBlock firstVisibleBlock() const;
    QTextBlock lastVisibleBlock() const;
    void markDirty(int from, int to);
    void finish();

    QTextDocument &m_document;
    QPointer<QPlainTextEdit> m_view;
    QTimer *m_delay;
    QTimer *m_follow;
    QMetaObject::Connection m_viewUpdates;
    std::array<QTextCharFormat, 7> m_formats;  // by role; [0] unused
    QPalette m_palette;
    // Raised by every change of the text: a pass or an application of an
    // older text is dropped.
    quint64 m_generation = 0;
    // The generation whose colours the blocks hold in full; none yet.
    std::optional<quint64> m_colouredGeneration;
    bool m_passRunning = false;
    bool m_applying = false;
    bool m_settingFormats = false;
    // The runs of the last pass and the generation of their text.
    std::shared_ptr<const LineRuns> m_lines;
    quint64 m_linesGeneration = 0;
    QTextBlock m_nextBlock;
    int m_nextLine = 0;
};
