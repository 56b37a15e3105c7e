#pragma once

#include "viewmodel/TableExportProgress.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a whole-table export, window-modal, as tall as its texts
// take. Cancel (or Escape, or the window's close button) asks the host to
// stop the export and then waits: the sheet goes when its host calls
// finish(), once the view model has cleared the progress.
class TableExportProgressSheet : public QDialog {
    Q_OBJECT

public:
    using Cancel = std::function<void()>;

    explicit TableExportProgressSheet(Cancel cancel, QWidget *parent = nullptr);

    void setProgress(const TableExportProgress &progress);
    void finish();

    QLabel *fileNameLabel() const { return m_fileName; }
    QProgressBar *progressBar() const { return m_bar; }
    QLabel *detailLabel() const { return m_detail; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *cancelButton() const { return m_cancel; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void requestCancel();

    Cancel m_onCancel;
    QLabel *m_fileName;
    QProgressBar *m_bar;
    QLabel *m_detail;
    QLabel *m_count;
    QPushButton *m_cancel;
    bool m_finishing = false;
};
