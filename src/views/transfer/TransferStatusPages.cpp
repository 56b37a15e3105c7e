/*
 * Switches a stacked widget between a progress page made by the caller and a page with a single
 * status line.
 */
#include "views/transfer/TransferStatusPages.h"

#include <QVBoxLayout>

TransferStatusPages::TransferStatusPages(QWidget *progressPage, QWidget *parent)
    : QStackedWidget(parent)
    , m_progressPage(progressPage)
    , m_linePage(new QWidget(this))
    , m_line(new SymbolTextLine(m_linePage))
{
    m_line->setObjectName(QStringLiteral("statusLine"));
    auto *layout = new QVBoxLayout(m_linePage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_line);
    // Keeps the line at the top when the stack is taller than the line.
    layout->addStretch(1);
    // The stack becomes the parent of the page and so its owner. As the first page added it is
    // also the current one until showLine() is called.
    addWidget(m_progressPage);
    addWidget(m_linePage);
}

void TransferStatusPages::showProgress()
{
    setCurrentWidget(m_progressPage);
}

void TransferStatusPages::showLine(IconFactory::Symbol symbol, const QString &text, TransferLabels::ColorRole color,
                                   int maxLines)
{
    m_line->setLine(symbol, text, color, maxLines);
    setCurrentWidget(m_linePage);
}
