// The editor's actions: save, connect and the connection test.
#include "views/connections/ConnectionViewState.h"

#include "service/DatabaseService.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/WithTimeout.h"
#include "views/connections/ConnectionDraftRules.h"

#include <QCoroFuture>

#include <algorithm>
#include <memory>

namespace {

ConnectionTestResult failureResult(const QString &description)
{
    const QString trimmed = description.trimmed();
    return {false, trimmed.isEmpty() ? QStringLiteral("Connection failed.") : trimmed};
}

}

bool ConnectionViewState::canTestConnection() const
{
    return !m_isTestingConnection && !m_vm->isLoading() && ConnectionDraftRules::canSubmitDraft(m_draft);
}

bool ConnectionViewState::canSaveDraft() const
{
    return ConnectionDraftRules::canSaveDraft(m_draft) && !m_isTestingConnection && !m_vm->isLoading();
}

bool ConnectionViewState::canConnectDraft() const
{
    return canTestConnection();
}

std::optional<SavedConnection> ConnectionViewState::saveDraft()
{
    if (const std::optional<QString> problem = ConnectionDraftRules::portRangeProblem(m_draft)) {
        m_vm->setErrorMessage(*problem);
        return std::nullopt;
    }
    const SavedConnection saved = ConnectionDraftRules::namedForSave(m_draft);
    setDraft(saved);
    m_vm->saveConnection(saved);
    setSelectedSaved(saved);
    return saved;
}

void ConnectionViewState::connectDraft()
{
    if (const std::optional<SavedConnection> saved = saveDraft())
        startConnect(*saved);
}

QCoro::Task<> ConnectionViewState::startConnect(SavedConnection connection)
{
    // Runs on by itself; the view model ignores it while it is loading.
    if (m_vm->isLoading())
        co_return;
    if (ConnectionDraftRules::needsPasswordPrompt(connection)) {
        setPasswordPrompt(std::move(connection));
        co_return;
    }
    co_await connectNow(std::move(connection));
}

void ConnectionViewState::connectWithPassword(const QString &password)
{
    std::optional<SavedConnection> prompted = std::exchange(m_passwordPrompt, std::nullopt);
    emit passwordPromptChanged();
    if (!prompted)
        return;
    prompted->password = password;
    // Kept in memory like any password typed into the editor, so the next
    // connect of this run does not ask again; the store never writes it.
    const QList<SavedConnection> &saved = m_vm->savedConnections();
    if (std::any_of(saved.cbegin(), saved.cend(), [&](const SavedConnection &s) { return s.id == prompted->id; }))
        m_vm->saveConnection(*prompted);
    if (m_draft.id == prompted->id) {
        SavedConnection draft = m_draft;
        draft.password = password;
        setDraft(draft);
    }
    connectNow(*prompted);
}

void ConnectionViewState::cancelPasswordPrompt()
{
    setPasswordPrompt(std::nullopt);
}

void ConnectionViewState::setPasswordPrompt(std::optional<SavedConnection> connection)
{
    m_passwordPrompt = std::move(connection);
    emit passwordPromptChanged();
}

QCoro::Task<> ConnectionViewState::connectNow(SavedConnection connection)
{
    QPointer<ConnectionViewState> self(this);
    const QPointer<AppViewModel> vm = m_vm;
    co_await vm->connect(std::move(connection));
    // A failed connect leaves its verdict where a test's stood, so no older
    // success stays under the form.
    if (!self || !vm || vm->isConnected() || !vm->errorMessage())
        co_return;
    self->setTestState(self->m_isTestingConnection, failureResult(*vm->errorMessage()));
}

namespace {

ConnectionTestResult outcomeOf(const std::exception_ptr &failure)
{
    return failure ? failureResult(describeError(failure)) : ConnectionTestResult{true, QStringLiteral("Connection successful")};
}

}

QCoro::Task<> ConnectionViewState::testConnection()
{
    if (m_vm->isLoading())
        co_return;
    setTestState(true, std::nullopt);

    // The test's own service lives in this coroutine, not on the screen: the
    // screen may go away while the test runs, the service must still be closed.
    const auto service = std::make_shared<DatabaseService>();
    const DatabaseService::ConnectionConfig config = DatabaseService::ConnectionConfig::from(m_draft);
    const QString database = m_draft.database;
    QPointer<ConnectionViewState> self(this);

    std::exception_ptr failure;
    try {
        const QFuture<void> attempt = service->connect(config, database);
        m_runningTestAttempts.append(attempt);
        co_await withTimeout(testConnectionTimeLimit, attempt);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await awaitIgnoringOutcome(service->disconnect());

    if (!self)
        co_return;
    self->m_runningTestAttempts.removeIf([](const QFuture<void> &attempt) { return attempt.isFinished(); });
    self->setTestState(false, outcomeOf(failure));
}
