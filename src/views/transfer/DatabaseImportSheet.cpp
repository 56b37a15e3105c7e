/*
 * Lets the user pick a database and an SQL file, passes both to the view model's importDatabase()
 * and shows how the import goes. The card builders create the widgets once; sync() then writes
 * their texts and enabled states from m_selectedFile, m_errorMessage, the menu's choice and the
 * view model. Handlers therefore change the state first and call sync() afterwards. Progress has
 * no copy here: the view model's two signals trigger sync(), which reads it anew. startImport()
 * checks the choices, and runImport() awaits the outcome, which either closes the window or leaves
 * an error in the status card.
 */
#include "views/transfer/DatabaseImportSheet.h"

#include "model/Preferences.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/ErrorDescription.h"
#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/RoundedPanel.h"
#include "views/transfer/DatabaseChoiceMenu.h"
#include "views/transfer/TransferCard.h"
#include "views/common/TransferLabels.h"
#include "views/common/TransferProgressBar.h"
#include "views/transfer/TransferStatusPages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>


namespace {

std::optional<QString> chooseImportFile(QWidget *parent)
{
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Import SQL"), QString(),
                                                      QStringLiteral("SQL files (*.sql);;Text files (*.txt)"));
    // A cancelled panel gives an empty string; turned into nullopt, it lets chooseFile() keep the
    // earlier file.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

}

DatabaseImportSheet::DatabaseImportSheet(AppViewModel &vm, QWidget *parent)
    : DatabaseImportSheet(vm, Preferences::shared(), parent)
{
}

DatabaseImportSheet::DatabaseImportSheet(AppViewModel &vm, Preferences &preferences, QWidget *parent)
    : TransferSheet(QSize(sheetWidth, sheetHeight), QStringLiteral("Import SQL"),
                    QStringLiteral("Restore a SQL file into one of the connected databases."),
                    QStringLiteral("Imports run through the local <code>mysql</code> client."), parent)
    , m_vm(&vm)
    , m_preferences(preferences)
    , m_fileChooser(chooseImportFile)
{
    setObjectName(QStringLiteral("databaseImportSheet"));
    addCard(makeTargetCard());
    addCard(makeFileCard());
    addCard(makeStatusCard());

    m_cancel = addDismissButton(QStringLiteral("cancelButton"));
    m_import = new QPushButton(QStringLiteral("Import"), this);
    m_import->setObjectName(QStringLiteral("importButton"));
    makeProminent(m_import);
    addFooterButton(m_import);
    QObject::connect(m_import, &QPushButton::clicked, this, &DatabaseImportSheet::startImport);

    // The running flag locks and unlocks the controls, the progress fills the status card; sync()
    // reads both, so either signal may arrive first.
    QObject::connect(&vm, &AppViewModel::isImportingDatabaseChanged, this, &DatabaseImportSheet::sync);
    QObject::connect(&vm, &AppViewModel::importProgressChanged, this, &DatabaseImportSheet::sync);
    // Must come last: sync() uses widgets from all three cards and both footer buttons without
    // null checks.
    sync();
}

QWidget *DatabaseImportSheet::makeTargetCard()
{
    auto *card = new TransferCard(QStringLiteral("Target Database"),
                                  QStringLiteral("Choose the schema that should receive the SQL file."));
    m_databaseMenu = new DatabaseChoiceMenu(*m_vm, m_preferences, card);
    QObject::connect(m_databaseMenu, &DatabaseChoiceMenu::databaseChosen, this, &DatabaseImportSheet::chooseDatabase);
    card->content()->addWidget(m_databaseMenu);
    return card;
}

QWidget *DatabaseImportSheet::makeFileCard()
{
    auto *card = new TransferCard(QStringLiteral("SQL File"),
                                  QStringLiteral("Pick a `.sql` file to restore into the selected database."));
    auto *field = new RoundedPanel(10, &Appearance::windowBackground, card);
    auto *row = new QHBoxLayout(field);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    m_fileName = TransferLabels::plain(field, Typography::font(Typography::Style::subheadline, QFont::Medium),
                                       &Appearance::primaryLabel);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    // Long names are cut, never widening the window.
    m_fileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_filePath =
        TransferLabels::plain(field, Typography::font(Typography::Style::caption), &Appearance::secondaryLabel);
    m_filePath->setObjectName(QStringLiteral("filePath"));
    m_filePath->setWordWrap(true);
    m_filePath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Caps the wrapped path at two lines, so a line spacing of 15 pixels gives a height of at most
    // 30. With the ignored width hint, a deep path can stretch the card in neither direction.
    m_filePath->setMaximumHeight(QFontMetrics(m_filePath->font()).lineSpacing() * 2);
    lines->addWidget(m_fileName);
    lines->addWidget(m_filePath);
    row->addLayout(lines, 1);
    m_fileButton = new QPushButton(field);
    m_fileButton->setObjectName(QStringLiteral("fileButton"));
    row->addWidget(m_fileButton, 0, Qt::AlignVCenter);
    QObject::connect(m_fileButton, &QPushButton::clicked, this, &DatabaseImportSheet::chooseFile);
    card->content()->addWidget(field);
    return card;
}

QWidget *DatabaseImportSheet::makeStatusCard()
{
    auto *card = new TransferCard(QStringLiteral("Import Status"),
                                  QStringLiteral("Large files stream into `mysql` directly from disk."));
    auto *progressPage = new QWidget(card);
    auto *progress = new QVBoxLayout(progressPage);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(10);
    m_bar = TransferProgressBar::make(progressPage);
    const QFont caption = Typography::font(Typography::Style::caption);
    m_detail = TransferLabels::plain(progressPage, caption, &Appearance::secondaryLabel);
    m_detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_bytes = TransferLabels::plain(progressPage, Typography::monospacedFont(caption.pixelSize()),
                                    &Appearance::secondaryLabel);
    progress->addWidget(m_bar);
    progress->addWidget(m_detail);
    progress->addWidget(m_bytes);
    progress->addStretch(1);

    m_statusPages = new TransferStatusPages(progressPage, card);
    m_statusPages->setMinimumHeight(86);
    card->content()->addWidget(m_statusPages);
    return card;
}

void DatabaseImportSheet::setFileChooser(FileChooser chooser)
{
    m_fileChooser = std::move(chooser);
}

QStringList DatabaseImportSheet::databaseOptions() const
{
    return m_databaseMenu->choices();
}

// Decides whether sync() enables the Import button. An earlier failure does not count against it,
// so the same file can be tried again at once.
bool DatabaseImportSheet::canStartImport() const
{
    return m_vm && !m_vm->isImportingDatabase() && !selectedDatabase().isEmpty() && m_selectedFile.has_value();
}

// The menu holds the only record of the choice; an empty name means that none is made.
const QString &DatabaseImportSheet::selectedDatabase() const
{
    return m_databaseMenu->selectedDatabase();
}

void DatabaseImportSheet::chooseDatabase(const QString &name)
{
    m_databaseMenu->setSelectedDatabase(name);
    // A failure told of the import of the earlier choice.
    m_errorMessage.reset();
    sync();
}

void DatabaseImportSheet::chooseFile()
{
    if (!m_fileChooser)
        return;
    const std::optional<QString> path = m_fileChooser(this);
    // A cancel leaves both the file and a shown error as they were; only a confirmed choice clears
    // the error.
    if (!path)
        return;
    m_selectedFile = path;
    m_errorMessage.reset();
    sync();
}

// Drops the last failure, then stores at most one complaint: with neither file nor database
// chosen, the one about the file wins. sync() runs before the early return so that the complaint,
// or the cleared status, is shown either way.
void DatabaseImportSheet::startImport()
{
    m_errorMessage.reset();
    if (!m_selectedFile)
        m_errorMessage = QStringLiteral("Choose a SQL file to import.");
    else if (selectedDatabase().isEmpty())
        m_errorMessage = QStringLiteral("Choose a target database.");
    sync();
    if (m_errorMessage || !m_vm)
        return;
    // The coroutine gets its own copies of the names and guarded pointers, since it may outlive
    // this call and the window. The returned task can be dropped: a QCoro task starts at once and
    // does not need its handle to go on.
    runImport(QPointer<DatabaseImportSheet>(this), m_vm, selectedDatabase(), *m_selectedFile);
}

// Static, so that no hidden this is used after the await. The view model must be alive on entry,
// which startImport() has checked.
QCoro::Task<> DatabaseImportSheet::runImport(QPointer<DatabaseImportSheet> self, QPointer<AppViewModel> vm,
                                             QString database, QString path)
{
    // The window shows progress from the view model's importProgress.
    DatabaseService::ImportProgressHandler ignoreProgress = [](const DatabaseImportProgress &) {};
    QCoro::Task<> importing = vm->importDatabase(database, path, std::move(ignoreProgress));
    const Attempt<void> imported = co_await attempt(std::move(importing));
    // The window may have been destroyed during the await; self is then null and the outcome has
    // nowhere to be shown.
    if (!self)
        co_return;
    if (imported.error) {
        self->m_errorMessage = describeError(imported.error);
        // The counterpart is dropFailureNote() in dismissRequested(), when the user closes the
        // window.
        self->keepFailureNote(vm);
        self->sync();
        co_return;
    }
    self->done(QDialog::Accepted);
}

void DatabaseImportSheet::dismissRequested()
{
    // An import's outcome must stay in sight: nothing closes the window
    // while it runs.
    if (m_vm && m_vm->isImportingDatabase())
        return;
    dropFailureNote(m_vm);
    done(QDialog::Rejected);
}

// Progress outranks an error: while the view model still holds progress, a stored message stays
// hidden, and the next importProgressChanged lets sync() decide again. Without a view model only
// error and hint remain.
DatabaseImportSheet::Status DatabaseImportSheet::status() const
{
    if (m_vm && m_vm->importProgress())
        return Status::progress;
    return m_errorMessage ? Status::error : Status::hint;
}

SymbolTextLine *DatabaseImportSheet::statusLine() const
{
    return m_statusPages->line();
}

QString DatabaseImportSheet::fileNameText() const
{
    return m_fileName->text();
}

QString DatabaseImportSheet::filePathText() const
{
    return m_filePath->text();
}

QString DatabaseImportSheet::progressDetailText() const
{
    return m_detail->text();
}

// Asks isHidden() rather than isVisible(): the latter is also false while the window or the
// progress page is not on screen, though the line itself was never hidden.
QString DatabaseImportSheet::byteCountText() const
{
    return m_bytes->isHidden() ? QString() : m_bytes->text();
}

// In an English locale, 1536 and 1048576 give "1.50 KiB of 1.00 MiB".
QString DatabaseImportSheet::byteCount(qint64 processed, qint64 total)
{
    const QLocale locale;
    return locale.formattedDataSize(processed) + QStringLiteral(" of ") + locale.formattedDataSize(total);
}

void DatabaseImportSheet::sync()
{
    const bool importing = m_vm && m_vm->isImportingDatabase();
    m_databaseMenu->setEnabled(!importing);

    if (m_selectedFile) {
        m_fileName->setText(QFileInfo(*m_selectedFile).fileName());
        m_filePath->setText(*m_selectedFile);
    } else {
        m_fileName->setText(QStringLiteral("No file selected"));
        m_filePath->setText(QStringLiteral("Choose a dump file to import."));
    }
    m_fileButton->setText(m_selectedFile ? QStringLiteral("Change File…") : QStringLiteral("Choose File…"));
    m_fileButton->setEnabled(!importing);

    switch (status()) {
    case Status::progress: {
        // Both dereferences rely on status(), which answers progress only with a live view model
        // that holds a value.
        const DatabaseImportProgress &progress = *m_vm->importProgress();
        TransferProgressBar::show(m_bar, progress.bytesProcessed, progress.totalBytes);
        m_detail->setText(progress.detail);
        m_bytes->setText(byteCount(progress.bytesProcessed, progress.totalBytes));
        // With a total of 0 the line would read like "512 bytes of 0 bytes", so it is hidden; the
        // bar and the detail stay.
        m_bytes->setVisible(progress.totalBytes >= 1);
        m_statusPages->showProgress();
        break;
    }
    case Status::error:
        m_statusPages->showLine(IconFactory::Symbol::exclamationmarkTriangleFill, *m_errorMessage,
                                &Appearance::destructive, SymbolTextLine::wholeText);
        break;
    case Status::hint:
        m_statusPages->showLine(IconFactory::Symbol::infoCircle,
                                QStringLiteral("Choose a target database and SQL file, then start the import."),
                                &Appearance::secondaryLabel, 2);
        break;
    }

    // Matches dismissRequested(), which ignores requests to close while an import runs.
    m_cancel->setEnabled(!importing);
    m_import->setEnabled(canStartImport());

    // The status card is the last one: bring it into sight when it tells
    // of an import or its failure.
    const Status shown = status();
    // Scrolls on a change of status only, or each progress update would pull back a user who
    // scrolled away. Hint to progress scrolls once, further progress does not, and a failure
    // scrolls again. A retry passes through hint in startImport(), so a second failure counts as a
    // change too.
    if (shown != m_shownStatus && shown != Status::hint)
        scrollArea()->ensureWidgetVisible(m_statusPages->parentWidget(), 0, 24);
    m_shownStatus = shown;
}
