#pragma once

#include "model/AlteredValues.h"
#include "model/SidebarItem.h"
#include "viewmodel/ColumnDraft.h"
#include "viewmodel/ValueChangeQuestion.h"

#include <QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class AppViewModel;

// Stops a value change check from the main thread (its editor was closed):
// nothing more is sent for it, and the statement it is running is killed on
// the server. Shared by the check and whoever may stop it.
class ValueChangeCheckStop {
public:
    void stop();
    bool isStopped() const { return m_flag->load(); }

    // The check's count running on vm's connection; the check sets it.
    void watch(QPointer<AppViewModel> vm, QFuture<AlteredValues> count);
    std::shared_ptr<const std::atomic_bool> flag() const { return m_flag; }

private:
    std::shared_ptr<std::atomic_bool> m_flag = std::make_shared<std::atomic_bool>(false);
    QPointer<AppViewModel> m_vm;
    QFuture<AlteredValues> m_count;
};

// Whether a change of a column from start to draft (the column editor's
// drafts) must be put to the user before it is sent, and what to put. None
// when the change cannot alter a value (changeMayAlterValues), when the new
// type keeps every value (told from the two texts alone, so such a change
// costs nothing more) or when the server counts no value it would alter;
// otherwise the count and the first few altered values, or why they could
// not be counted. Reads the table's definition afresh, then counts on vm's
// connection (DatabaseService::countAlteredValues), which reads the column
// once, converting each value as the change would: to the new type, NULL
// under NOT NULL, 0 and NULL under a new AUTO_INCREMENT. None too when vm is
// gone or the check was stopped: the caller then sends nothing anyway.
QCoro::Task<std::optional<ValueChangeQuestion>> valueChangeQuestion(QPointer<AppViewModel> vm, SidebarItem table,
                                                                    QString column, ColumnDraft start, ColumnDraft draft,
                                                                    std::shared_ptr<ValueChangeCheckStop> stop);
