/*
 * Collects a target database and a table name, hands them to the submit handler and mirrors the
 * view model's loading flag while work runs. The picker, the name field and the loading flag all
 * report to syncButtons, which updates the buttons, the progress text and the progress row
 * together. The constructor has to build the progress row before the first sync, because the sync
 * writes to its widgets. Showing the sheet picks a database in advance if none is chosen yet.
 */
#include "views/sidebar/CrossDatabaseTableSidebarSheet.h"

#include "viewmodel/AppViewModel.h"
#include "views/common/BusySpinner.h"
#include "views/common/SheetLabels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CrossDatabaseTableSidebarSheet::CrossDatabaseTableSidebarSheet(AppViewModel &vm, const QString &title,
                                                               const QString &subtitle, const QString &submitTitle,
                                                               const SidebarItem &sourceItem,
                                                               const QStringList &candidateDatabases,
                                                               const QString &suggestedName, SubmitHandler onSubmit,
                                                               QWidget *parent)
    : SidebarSheet(title, subtitle, submitTitle, plainSize, parent)
    , m_vm(&vm)
    , m_submitTitle(submitTitle)
    , m_onSubmit(std::move(onSubmit))
    , m_database(picker(QStringLiteral("Select a database…"), candidateDatabases))
    , m_name(textField(QStringLiteral("table_name"), suggestedName))
    , m_source(SheetLabels::caption(QStringLiteral("Source: ") + sourceItem.database + u'.' + sourceItem.name, this))
{
    setObjectName(QStringLiteral("crossDatabaseTableSheet"));
    m_database->setObjectName(QStringLiteral("targetDatabasePicker"));
    m_name->setObjectName(QStringLiteral("tableNameField"));
    m_source->setObjectName(QStringLiteral("sourceLine"));
    // A long name is cut rather than widening the sheet.
    m_source->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    form()->setSpacing(14);
    form()->addWidget(buildProgressRow());
    form()->addLayout(labeled(QStringLiteral("Target Database"), m_database));
    form()->addLayout(labeled(QStringLiteral("Target Table Name"), m_name));
    form()->addWidget(m_source);
    showErrorsOf(vm, errorSize);

    QObject::connect(m_database, &QComboBox::currentIndexChanged, this, &CrossDatabaseTableSidebarSheet::syncButtons);
    QObject::connect(m_name, &QLineEdit::textChanged, this, &CrossDatabaseTableSidebarSheet::syncButtons);
    QObject::connect(&vm, &AppViewModel::isLoadingChanged, this, &CrossDatabaseTableSidebarSheet::syncButtons);
    syncButtons();
}

// Creates both progress widgets, which start as null, and leaves the row hidden; from then on
// syncButtons decides whether it shows.
QWidget *CrossDatabaseTableSidebarSheet::buildProgressRow()
{
    m_progress = new QWidget(this);
    m_progress->setObjectName(QStringLiteral("progressRow"));
    auto *row = new QHBoxLayout(m_progress);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new BusySpinner(14, m_progress), 0, Qt::AlignVCenter);
    m_progressText = SheetLabels::note(QString(), m_progress);
    m_progressText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_progressText, 1);
    m_progress->hide();
    return m_progress;
}

void CrossDatabaseTableSidebarSheet::showEvent(QShowEvent *event)
{
    // Entry 0 is the prompt, so a count above 1 means there is a real candidate. With the prompt,
    // shop and test the count is 3 and shop is picked; with the prompt alone nothing changes. A
    // choice already made has another index and survives a later show.
    if (m_database->currentIndex() == 0 && m_database->count() > 1)
        m_database->setCurrentIndex(1);
    SidebarSheet::showEvent(event);
}

QString CrossDatabaseTableSidebarSheet::targetDatabase() const
{
    return pickedValue(m_database);
}

// Tests the trimmed name because primaryPressed sends it trimmed: three spaces would otherwise go
// out as an empty name.
bool CrossDatabaseTableSidebarSheet::canSubmit() const
{
    return !targetDatabase().isEmpty() && !m_name->text().trimmed().isEmpty();
}

QString CrossDatabaseTableSidebarSheet::progressText() const
{
    // isHidden reads the row's own flag, so the answer does not depend on whether the sheet itself
    // is on screen.
    return m_progress->isHidden() ? QString() : m_progressText->text();
}

QString CrossDatabaseTableSidebarSheet::sourceText() const
{
    return m_source->text();
}

void CrossDatabaseTableSidebarSheet::syncButtons()
{
    // A destroyed view model clears the QPointer and counts as idle, so the next sync enables
    // Cancel again.
    const bool busy = m_vm && m_vm->isLoading();
    cancelButton()->setEnabled(!busy);
    primaryButton()->setText(busy ? QStringLiteral("Working…") : m_submitTitle);
    primaryButton()->setEnabled(canSubmit() && !busy);
    const QString database = targetDatabase();
    // Written on every sync, even while the row is hidden, so the text is ready when the row
    // appears.
    m_progressText->setText(QStringLiteral("Copying table to ") +
                            (database.isEmpty() ? QStringLiteral("selected database") : database) + QStringLiteral("…"));
    m_progress->setVisible(busy);
}

void CrossDatabaseTableSidebarSheet::primaryPressed()
{
    if (m_onSubmit) {
        // Database and name are copied at the press, so later edits leave the running request's
        // arguments alone.
        closeWhenDone(this, [onSubmit = m_onSubmit, database = targetDatabase(), name = m_name->text().trimmed()] {
            return onSubmit(database, name);
        });
    }
}
