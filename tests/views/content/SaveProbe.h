/*
 * Supplies the row editor tests with a recording save action and a short way to describe columns.
 * The probe and its actions share one state, so calls made through an editor show up in the probe.
 * A test calls hold(), submits, then calls release() to choose the result.
 */
#pragma once

#include "model/ColumnInfo.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>
#include <optional>

// A save action for the editor sheets that records what it is handed and
// answers at once, or when the test releases it.
template <typename Value>
class SaveProbe {
public:
    // Each call answers setAnswer's value (true at first); while held,
    // calls wait for release().
    void setAnswer(bool saved) { m_state->answer = saved; }
    void hold()
    {
        m_state->pending = std::make_shared<QPromise<bool>>();
        m_state->pending->start();
    }
    void release(bool saved)
    {
        // Needs an earlier hold(). Moving the promise out ends the hold before the result is
        // given, so later saves answer at once.
        const std::shared_ptr<QPromise<bool>> pending = std::move(m_state->pending);
        pending->addResult(saved);
        pending->finish();
    }
    bool isWaiting() const { return m_state->waiting; }

    const QList<Value> &calls() const { return m_state->calls; }

    std::function<QCoro::Task<bool>(Value)> action()
    {
        return [state = m_state](Value value) -> QCoro::Task<bool> {
            // Recorded before any wait, so a held call already counts.
            state->calls.append(value);
            if (!state->pending)
                co_return state->answer;
            state->waiting = true;
            const bool saved = co_await state->pending->future();
            state->waiting = false;
            co_return saved;
        };
    }

private:
    struct State {
        QList<Value> calls;
        std::shared_ptr<QPromise<bool>> pending;
        bool waiting = false;
        bool answer = true;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The default is the text NULL unless given; std::nullopt means the column reports no default.
inline ColumnInfo columnInfo(const QString &name, const QString &type, bool nullable = false,
                             std::optional<QString> defaultValue = QStringLiteral("NULL"),
                             const QString &extra = QString(), const QString &key = QString())
{
    ColumnInfo column;
    column.field = name;
    column.type = type;
    column.null = nullable ? QStringLiteral("YES") : QStringLiteral("NO");
    column.defaultValue = std::move(defaultValue);
    column.extra = extra;
    column.key = key;
    return column;
}
