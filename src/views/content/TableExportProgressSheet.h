#pragma once

#include "viewmodel/TableExportProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress of a whole-table export, window-modal and without buttons. The
// user cannot close it: it goes when its host calls finish(), once the view
// model has cleared the progress.
class TableExportProgressSheet : public QDialog {
    Q_OBJECT

public:
    explicit TableExportProgressSheet(QWidget *parent = nullptr);

    void setProgress(const TableExportProgress &progress);
    void finish();

    QLabel *fileNameLabel() const { return m_fileName; }
    QProgressBar *progressBar() const { return m_bar; }
    QLabel *detailLabel() const { return m_detail; }
    QLabel *countLabel() const { return m_count; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_fileName;
    QProgressBar *m_bar;
    QLabel *m_detail;
    QLabel *m_count;
    bool m_finishing = false;
};
