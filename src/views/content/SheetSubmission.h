#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>

// The one save of an editor sheet at a time. The sheet's caller does the
// saving; this keeps a second press from starting another save while one
// runs, and keeps a save that ends after the sheet was dismissed from acting
// on it. Everything runs on the main thread.
class SheetSubmission : public QObject {
    Q_OBJECT

public:
    using Save = std::function<QCoro::Task<bool>()>;

    explicit SheetSubmission(QObject *parent = nullptr);

    bool isRunning() const { return m_isRunning; }
    bool isDismissed() const { return m_isDismissed; }
    // The sheet closed without saving: a save still running ends unheard.
    void dismiss() { m_isDismissed = true; }
    // A fresh showing of the same sheet.
    void reopen() { m_isDismissed = false; }

    // Awaits `save` unless one runs already or the sheet was dismissed;
    // succeeded() follows an answer of true while the sheet is still there.
    QCoro::Task<> run(Save save);

signals:
    void runningChanged();
    void succeeded();

private:
    void setRunning(bool running);

    bool m_isRunning = false;
    bool m_isDismissed = false;
};
