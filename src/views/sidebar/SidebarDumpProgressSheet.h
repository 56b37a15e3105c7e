#pragma once

#include "views/sidebar/SidebarDumpProgress.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The window-modal sheet of a running sidebar dump: the file being written,
// a bar (indeterminate until the total is known), the tool's last line, the
// object counter, the current object and the bytes written, and "Cancel
// Dump" (Ctrl+Escape). Nothing the user does closes it: its owner closes it
// when the dump has ended, also after a cancel.
class SidebarDumpProgressSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 420;

    SidebarDumpProgressSheet(std::function<void()> onCancel, QWidget *parent = nullptr);

    void setDump(const SidebarDumpProgress &dump);

    QString titleText() const;
    QString outputNameText() const;
    QString detailText() const;
    QString counterText() const;
    QString currentObjectText() const;
    QString bytesText() const;
    bool isIndeterminate() const;
    // The bar's fraction, 0 to 1; 0 while indeterminate.
    double fraction() const;
    QPushButton *cancelButton() const { return m_cancel; }

    // The owner's way to close it (the dump has ended).
    void finish();

    // The counter's text: a total below 1 counts as 1.
    static QString counter(qint64 completed, qint64 total);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reject() override;

    QLabel *m_title;
    QLabel *m_outputName;
    QProgressBar *m_bar;
    QLabel *m_detail;
    QLabel *m_counter;
    QLabel *m_currentObject;
    QLabel *m_bytes;
    QPushButton *m_cancel;
    bool m_finishing = false;
};
