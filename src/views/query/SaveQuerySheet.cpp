/*
 * Builds a dialog that gives an SQL text a name, a folder and, if wanted, a database. The
 * constructor creates the widgets, fills them from the query being edited, connects the signals,
 * and then refreshes once by hand. After that, each change of the name, the toggle, or the view
 * model's selected database runs refresh, which works out the Save button and the scope badge
 * anew. The button and Ctrl+Return both lead to save, which passes the fields to the view model
 * and closes the dialog.
 */
#include "views/query/SaveQuerySheet.h"

#include "viewmodel/AppViewModel.h"
#include "look/Appearance.h"
#include "views/common/CheckBox.h"
#include "views/common/IconFactory.h"
#include "views/common/SheetCard.h"
#include "look/Typography.h"
#include "views/common/CapsuleBadge.h"
#include "views/common/SeparatorLine.h"
#include "views/common/SheetLabels.h"
#include "views/common/LibrarySheetKit.h"
#include "views/query/SavedQueryRules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *fieldCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Typography::font(Typography::Style::subheadline, QFont::DemiBold));
    return label;
}

// The layout is returned without a parent. The caller adds the field below the caption and then
// adds the block to the form's layout, which takes ownership.
QVBoxLayout *fieldBlock(QLabel *caption)
{
    auto *block = new QVBoxLayout;
    block->setSpacing(6);
    block->addWidget(caption);
    return block;
}

}

SaveQuerySheet::SaveQuerySheet(AppViewModel &vm, const QString &initialSQL, std::optional<SavedQuery> existingQuery,
                               QWidget *parent)
    : QDialog(parent)
    , m_vm(vm)
    , m_initialSQL(initialSQL)
    , m_existingQuery(std::move(existingQuery))
{
    setObjectName(QStringLiteral("saveQuerySheet"));
    // Has to come before makeHeader, which takes its headline from windowTitle().
    setWindowTitle(m_existingQuery ? QStringLiteral("Edit Saved Query") : QStringLiteral("Save Query"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(560, 430);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(makeForm(), 1);

    // The toggle and the fields exist only once makeForm has run. They are filled before the
    // signals are connected, so filling them does not run refresh on a half-filled form.
    const SavedQueryRules::Scope scope{m_vm.selectedDatabase(), m_existingQuery};
    m_scope->setChecked(scope.startsOn());
    if (m_existingQuery) {
        m_name->setText(m_existingQuery->name);
        m_folder->setText(m_existingQuery->group);
    }

    // The folder field is not connected: neither the Save button nor the badge depends on it.
    QObject::connect(m_name, &QLineEdit::textChanged, this, &SaveQuerySheet::refresh);
    QObject::connect(m_scope, &QCheckBox::toggled, this, &SaveQuerySheet::refresh);
    // The selected database can change while the sheet is open. The toggle and the badge then
    // follow, so the badge keeps showing what save would store.
    QObject::connect(&m_vm, &AppViewModel::selectedDatabaseChanged, this, &SaveQuerySheet::refresh);
    QObject::connect(&m_vm, &AppViewModel::savedQueriesChanged, this, &SaveQuerySheet::refreshFolderMenu);
    refreshFolderMenu();
    refresh();
}

QWidget *SaveQuerySheet::makeHeader()
{
    auto *header = new QWidget(this);
    m_title = LibrarySheetKit::headline(windowTitle(), header);
    m_title->setObjectName(QStringLiteral("saveQueryTitle"));
    QLabel *caption =
        SheetLabels::caption(QStringLiteral("Store this SQL so it can be reopened from the query workspace."), header);
    m_cancel = LibrarySheetKit::button(QStringLiteral("Cancel"), header);
    m_cancel->setObjectName(QStringLiteral("cancelSaveQueryButton"));
    m_save = LibrarySheetKit::button(m_existingQuery ? QStringLiteral("Save Changes") : QStringLiteral("Save"), header);
    m_save->setObjectName(QStringLiteral("saveQueryButton"));
    LibrarySheetKit::makeProminent(m_save);

    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    layout->addLayout(LibrarySheetKit::titleBlock(m_title, caption), 1);
    layout->addWidget(m_cancel);
    layout->addWidget(m_save);

    QObject::connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(m_save, &QPushButton::clicked, this, &SaveQuerySheet::save);
    return header;
}

QWidget *SaveQuerySheet::makeForm()
{
    auto *form = new QWidget(this);

    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("savedQueryName"));
    m_name->setPlaceholderText(QStringLiteral("Weekly revenue check"));
    QVBoxLayout *name = fieldBlock(fieldCaption(QStringLiteral("Name"), form));
    name->addWidget(m_name);

    m_folder = new QLineEdit(form);
    m_folder->setObjectName(QStringLiteral("savedQueryFolder"));
    m_folder->setPlaceholderText(QStringLiteral("Reporting"));
    m_folderMenu = new QToolButton(form);
    m_folderMenu->setObjectName(QStringLiteral("folderMenuButton"));
    m_folderMenu->setIcon(IconFactory::icon(IconFactory::Symbol::folder, Appearance::secondaryLabel(palette()), 16));
    m_folderMenu->setToolTip(QStringLiteral("Choose an existing folder"));
    m_folderMenu->setAutoRaise(true);
    m_folderMenu->setPopupMode(QToolButton::InstantPopup);
    // The menu starts empty and belongs to the button. refreshFolderMenu clears and refills this
    // same menu instead of setting a new one.
    m_folderMenu->setMenu(new QMenu(m_folderMenu));
    auto *folderRow = new QHBoxLayout;
    folderRow->setSpacing(8);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_folderMenu);
    QVBoxLayout *folder = fieldBlock(fieldCaption(QStringLiteral("Folder"), form));
    folder->addLayout(folderRow);

    m_scope = new CheckBox(QStringLiteral("Scope to selected database"), form);
    m_scope->setObjectName(QStringLiteral("scopeToSelectedDatabase"));
    m_scopeBadge = new CapsuleBadge(8, 5, 0.1, form);
    m_scopeBadge->setObjectName(QStringLiteral("scopeBadge"));
    m_scopeBadge->setFont(Typography::monospacedFont(10));
    auto *scope = new QHBoxLayout;
    scope->setSpacing(10);
    scope->addWidget(m_scope);
    scope->addStretch(1);
    scope->addSpacing(8);
    scope->addWidget(m_scopeBadge);

    auto *card = new SheetCard(form);
    card->setFixedHeight(122);
    card->content()->setContentsMargins(8, 8, 4, 8);
    m_preview = LibrarySheetKit::codeBox(13, card);
    m_preview->setObjectName(QStringLiteral("savedQueryPreview"));
    // Only an exactly empty text has nothing to show; blanks show as they are.
    if (m_initialSQL.isEmpty())
        m_preview->setPlaceholderText(QStringLiteral("No SQL to save."));
    else
        m_preview->setPlainText(m_initialSQL);
    card->content()->addWidget(m_preview);
    QVBoxLayout *preview = fieldBlock(fieldCaption(QStringLiteral("SQL Preview"), form));
    preview->addWidget(card);

    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(18);
    layout->addLayout(name);
    layout->addLayout(folder);
    layout->addLayout(scope);
    layout->addLayout(preview);
    // Takes up the spare height of the fixed-size dialog, so the fields stay together at the top.
    layout->addStretch(1);
    return form;
}

// The SQL is fixed for the life of the sheet, so a blank one keeps Save off whatever name is
// typed. An empty folder is no obstacle.
bool SaveQuerySheet::canSave() const
{
    return !SavedQueryRules::isBlank(m_name->text()) && !SavedQueryRules::isBlank(m_initialSQL);
}

// Builds the scope from the present selection on each call and keeps no copy, so the badge and
// save cannot disagree. An empty result means the query is stored without a database.
std::optional<QString> SaveQuerySheet::effectiveDatabase() const
{
    const SavedQueryRules::Scope scope{m_vm.selectedDatabase(), m_existingQuery};
    return scope.effectiveDatabase(m_scope->isChecked());
}

// Expects canSave to hold and does not test it. Within the sheet both ways here depend on the Save
// button being enabled; other callers have to check first.
void SaveQuerySheet::save()
{
    // The id of the existing query makes this a change of the stored entry; without one a new
    // entry is asked for.
    if (m_existingQuery)
        m_vm.updateSavedQuery(m_existingQuery->id, m_name->text(), m_folder->text(), m_initialSQL, effectiveDatabase());
    else
        m_vm.saveQuery(m_name->text(), m_folder->text(), m_initialSQL, effectiveDatabase());
    accept();
}

void SaveQuerySheet::keyPressEvent(QKeyEvent *event)
{
    // Keys here rather than shortcuts: the shortcut map of some platform
    // plugins never matches Escape with a modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool escape = event->key() == Qt::Key_Escape;
    // Enter on the keypad arrives as Key_Enter with the keypad modifier. That bit is masked out
    // above, so Ctrl+Enter there works like Ctrl+Return.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Like every sheet: Ctrl+Escape cancels, plain Escape keeps what was typed.
    if (escape) {
        // Accepted with any modifier: passed on, a plain Escape would make QDialog reject the
        // sheet and lose the typed fields.
        event->accept();
        if (modifiers == Qt::ControlModifier)
            reject();
        return;
    }
    if (enter && modifiers == Qt::ControlModifier) {
        // Taken even while Save is disabled, so the keys do nothing then instead of travelling on.
        event->accept();
        if (m_save->isEnabled())
            save();
        return;
    }
    if (enter && modifiers == Qt::NoModifier) {
        // QDialog answers a plain Return by clicking its default button, so a Return typed in a
        // field could end the sheet if it were passed on.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Reads everything afresh, so it can run at any time and in any order after construction. It
// changes neither the name nor the check mark, so it cannot set itself off again.
void SaveQuerySheet::refresh()
{
    m_save->setEnabled(canSave());
    const SavedQueryRules::Scope scope{m_vm.selectedDatabase(), m_existingQuery};
    // Only whether the toggle can be used is set here. The check mark keeps its state, and
    // effectiveDatabase decides what it means for the present selection.
    m_scope->setEnabled(scope.isEnabled());
    const std::optional<QString> database = effectiveDatabase();
    m_scopeBadge->setText(database ? *database : QStringLiteral("No database selected"));
    m_scopeBadge->setColorRole(database ? &Appearance::accent : &Appearance::secondaryLabel);
}

// Runs at construction and after each change of the library. Clearing the menu deletes the actions
// it owns, and their connections go with them, so nothing piles up.
void SaveQuerySheet::refreshFolderMenu()
{
    const QStringList folders = SavedQueryRules::existingFolders(m_vm.savedQueries());
    // Without folders there is nothing to choose, so the button goes away, though the menu behind
    // it is still filled.
    m_folderMenu->setVisible(!folders.isEmpty());
    QMenu *menu = m_folderMenu->menu();
    menu->clear();
    // Folder texts are the user's: '&' doubled so that it shows as typed.
    const auto choose = [this](const QString &folder) { m_folder->setText(folder); };
    QAction *none = menu->addAction(QStringLiteral("No Folder"));
    // An empty text in the folder field is how "no folder" is expressed.
    QObject::connect(none, &QAction::triggered, this, [choose] { choose(QString()); });
    menu->addSeparator();
    for (const QString &folder : folders) {
        QAction *item = menu->addAction(QString(folder).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The handler keeps its own copy of the folder and does not read the action's text: R&D is
        // listed as R&&D but must reach the field as R&D.
        QObject::connect(item, &QAction::triggered, this, [choose, folder] { choose(folder); });
    }
}
