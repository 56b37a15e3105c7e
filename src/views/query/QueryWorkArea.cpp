/*
 * Stacks the editor, the divider and the results section by hand, with no layout over the three. A
 * new wanted height and a resize both end in one placement step, which clamps that height to the
 * room there is. The wanted height is stored unclamped, so an editor squeezed by a small window
 * gets its height back when the window grows.
 */
#include "views/query/QueryWorkArea.h"

#include "views/common/SeparatorLine.h"
#include "views/query/EditorPaneDivider.h"
#include "views/query/EditorPaneHeights.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

QueryWorkArea::QueryWorkArea(QWidget *editor, QWidget *results, QWidget *parent)
    : QWidget(parent)
    , editor_(editor)
    , divider_(new EditorPaneDivider(this))
    , section_(new QWidget(this))
{
    setObjectName(QStringLiteral("queryWorkArea"));
    editor_->setParent(this);
    section_->setObjectName(QStringLiteral("resultsSection"));
    auto *layout = new QVBoxLayout(section_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, section_));
    layout->addWidget(results, 1);
    setMinimumHeight(int(EditorPaneHeights::minimumEditorHeight));
}

void QueryWorkArea::setEditorHeight(double height)
{
    editorHeight_ = height;
    place();
}

void QueryWorkArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Emitted before placing, so a height that a directly connected slot sets in answer is the one
    // placed below.
    if (event->oldSize().height() != event->size().height())
        emit availableHeightChanged(event->size().height());
    place();
}

void QueryWorkArea::place()
{
    const int available = height();
    const int divider = EditorPaneDivider::handleHeight;
    const int wanted = int(std::lround(editorHeight_));
    const int roomForEditor = std::max(int(EditorPaneHeights::minimumEditorHeight),
                                       available - divider - int(EditorPaneHeights::minimumResultsHeight));
    // The outer bound covers an area shorter than the divider: with 5 px and a divider of 8, -3
    // becomes 0.
    const int editor = std::max(0, std::min({wanted, roomForEditor, available - divider}));
    editor_->setGeometry(0, 0, width(), editor);
    divider_->setGeometry(0, editor, width(), divider);
    section_->setGeometry(0, editor + divider, width(), std::max(0, available - editor - divider));
}
