#pragma once

#include "views/common/IconFactory.h"
#include "views/common/TransferLabels.h"

#include <QStackedWidget>

// The status of a transfer window: the progress of the work that runs, or
// one line (a hint, a readiness, a failure in red).
class TransferStatusPages : public QStackedWidget {
    Q_OBJECT

public:
    // Takes progressPage, the window's own display of progress.
    TransferStatusPages(QWidget *progressPage, QWidget *parent);

    void showProgress();
    void showLine(IconFactory::Symbol symbol, const QString &text, TransferLabels::ColorRole color, int maxLines);
    SymbolTextLine *line() const { return m_line; }

private:
    QWidget *m_progressPage;
    QWidget *m_linePage;
    SymbolTextLine *m_line;
};
