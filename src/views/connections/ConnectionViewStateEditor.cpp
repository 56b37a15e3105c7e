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
        setPasswordPrompt(PasswordRequest{std::move(connection), PasswordRequest::Purpose::connect, QString()});
        co_return;
    }
    co_await connectNow(std::move(connection));
}

QCoro::Task<> ConnectionViewState::connectNow(SavedConnection connection)
{
    QPointer<ConnectionViewState> self(this);
    const QPointer<AppViewModel> vm = m_vm;
    const std::optional<QString> keyringProblem = co_await vm->connectUnlessKeyringFails(connection);
    if (!self || !vm)
        co_return;
    // Without the keyring the password is asked for this once, as for a
    // connection that keeps none.
    if (keyringProblem) {
        self->setPasswordPrompt(PasswordRequest{std::move(connection), PasswordRequest::Purpose::connect, *keyringProblem});
        co_return;
    }
    self->showFailedConnect();
}

void ConnectionViewState::answerPasswordPrompt(SavedConnection answered)
{
    std::optional<PasswordRequest> request = std::exchange(m_passwordPrompt, std::nullopt);
    emit passwordPromptChanged();
    if (!request)
        return;
    request->connection = std::move(answered);
    if (request->purpose == PasswordRequest::Purpose::test)
        testAnswered(std::move(*request));
    else
        connectAnswered(std::move(*request));
}

QCoro::Task<> ConnectionViewState::connectAnswered(PasswordRequest request)
{
    QPointer<ConnectionViewState> self(this);
    const QPointer<AppViewModel> vm = m_vm;
    co_await vm->connectWithGivenPasswords(request.connection);
    // The screen goes once the tab has connected; the saved list stays.
    if (!vm)
        co_return;
    if (vm->isConnected() && !request.keyringUnreadable())
        keepPasswordsForRun(*vm, request.connection);
    if (self)
        self->showFailedConnect();
}

QCoro::Task<> ConnectionViewState::testAnswered(PasswordRequest request)
{
    QPointer<ConnectionViewState> self(this);
    const bool accepted = co_await runTest(request.connection);
    if (!self || !accepted || request.keyringUnreadable())
        co_return;
    keepPasswordsForRun(*self->m_vm, request.connection);
    self->keepPasswordsInDraft(request.connection);
}

// Kept in memory like any password typed into the editor, so the next
// connect of this run does not ask again; the store never writes it. Only a
// password the server took is kept: a refused one would fail every later
// connect the same way without asking.
void ConnectionViewState::keepPasswordsForRun(AppViewModel &vm, const SavedConnection &accepted)
{
    const QList<SavedConnection> &saved = vm.savedConnections();
    const auto stored = std::find_if(saved.cbegin(), saved.cend(),
                                     [&](const SavedConnection &s) { return s.id == accepted.id; });
    if (stored == saved.cend() || !ConnectionDraftRules::needsPasswordPrompt(*stored))
        return;
    SavedConnection kept = *stored;
    kept.password = accepted.password;
    kept.sshPassword = accepted.sshPassword;
    vm.saveConnection(kept);
}

void ConnectionViewState::keepPasswordsInDraft(const SavedConnection &accepted)
{
    if (m_draft.id != accepted.id || !ConnectionDraftRules::needsPasswordPrompt(m_draft))
        return;
    SavedConnection draft = m_draft;
    draft.password = accepted.password;
    draft.sshPassword = accepted.sshPassword;
    // The verdict of the test that proved the password stays.
    const std::optional<ConnectionTestResult> verdict = m_testResult;
    setDraft(draft);
    setTestState(m_isTestingConnection, verdict);
}

void ConnectionViewState::cancelPasswordPrompt()
{
    setPasswordPrompt(std::nullopt);
}

void ConnectionViewState::setPasswordPrompt(std::optional<PasswordRequest> request)
{
    m_passwordPrompt = std::move(request);
    emit passwordPromptChanged();
}

// A failed connect leaves its verdict where a test's stood, so no older
// success stays under the form.
void ConnectionViewState::showFailedConnect()
{
    if (m_vm->isConnected() || !m_vm->errorMessage())
        return;
    setTestState(m_isTestingConnection, failureResult(*m_vm->errorMessage()));
}

namespace {

ConnectionTestResult outcomeOf(const std::exception_ptr &failure)
{
    return failure ? failureResult(describeError(failure)) : ConnectionTestResult{true, QStringLiteral("Connection successful")};
}

}

bool ConnectionViewState::draftPasswordIsAsked() const
{
    if (!m_selectedSaved || m_selectedSaved->id != m_draft.id)
        return false;
    return ConnectionDraftRules::needsPasswordPrompt(m_draft)
        || (!m_draftKeyringProblem.isEmpty() && m_draft.password.isEmpty());
}

// A test sends what a connect would: a saved connection whose password
// cannot be had is not tested without one (each such test a failed login on
// the server, which may lock the account).
QCoro::Task<> ConnectionViewState::testConnection()
{
    if (m_vm->isLoading())
        co_return;
    if (draftPasswordIsAsked()) {
        const QString keyringProblem = m_draft.storesPasswordInKeychain ? m_draftKeyringProblem : QString();
        setPasswordPrompt(PasswordRequest{m_draft, PasswordRequest::Purpose::test, keyringProblem});
        co_return;
    }
    co_await runTest(m_draft);
}

QCoro::Task<bool> ConnectionViewState::runTest(SavedConnection tested)
{
    setTestState(true, std::nullopt);

    // The test's own service lives in this coroutine, not on the screen: the
    // screen may go away while the test runs, the service must still be closed.
    const auto service = std::make_shared<DatabaseService>();
    const DatabaseService::ConnectionConfig config = DatabaseService::ConnectionConfig::from(tested);
    const QString database = tested.database;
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
        co_return false;
    self->m_runningTestAttempts.removeIf([](const QFuture<void> &attempt) { return attempt.isFinished(); });
    self->setTestState(false, outcomeOf(failure));
    co_return !failure;
}
