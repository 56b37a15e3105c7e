#pragma once

#include "viewmodel/ProductionQueryWarning.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// The confirmation of the production safeguard: what was caught and where,
// the rows it would touch against the connection's limit, why it counts as
// dangerous, and the statement itself. It decides nothing: each button calls
// the action it was given. No button takes Return; Escape and closing the
// window are Cancel.
class ProductionQueryWarningSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 620;

    ProductionQueryWarningSheet(const ProductionQueryWarning &warning, std::function<void()> onPreview,
                                std::function<void()> onRunAnyway, std::function<void()> onCancel,
                                QWidget *parent = nullptr);

    static QString reasonText(ProductionQueryWarning::Reason reason);

    QPushButton *cancelButton() const { return cancel_; }
    // Null without a preview query.
    QPushButton *previewButton() const { return preview_; }
    QPushButton *runAnywayButton() const { return runAnyway_; }
    QPlainTextEdit *statementBox() const { return statement_; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reject() override;

    std::function<void()> onCancel_;
    QPushButton *cancel_;
    QPushButton *preview_ = nullptr;
    QPushButton *runAnyway_;
    QPlainTextEdit *statement_;
};
