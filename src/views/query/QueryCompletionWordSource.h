#pragma once

#include "views/query/QueryCompletionWords.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class AppViewModel;

// Keeps the query editor's completion words in step with the view model's
// name caches. Changes are gathered for a short while and the list is made
// once for all of them: the completion warm-up announces one table at a time.
// A large list is made on a worker thread, one at a time; a list made from
// older caches than the newest request is dropped.
class QueryCompletionWordSource : public QObject {
    Q_OBJECT

public:
    // Above this many names the list is made off the main thread.
    static constexpr qsizetype workerThreshold = 4000;
    static constexpr int coalesceMilliseconds = 60;

    explicit QueryCompletionWordSource(AppViewModel &vm, QObject *parent = nullptr);

    const QStringList &words() const { return words_; }
    // True while a change has not reached words() yet.
    bool isPending() const;

signals:
    void wordsChanged(const QStringList &words);

private:
    void schedule();
    void rebuild();
    void publish(quint64 generation, QStringList words);
    QueryCompletionInputs inputs() const;

    QPointer<AppViewModel> vm_;
    QTimer coalesce_;
    quint64 generation_ = 0;
    quint64 published_ = 0;
    bool workerRunning_ = false;
    // A change came while the worker ran: rebuild once it ends.
    bool rebuildWaiting_ = false;
    QStringList words_;
};
