#pragma once

#include "model/DatabaseDumpObject.h"
#include "model/DatabaseDumpOptions.h"
#include "model/DatabaseDumpProgress.h"
#include "views/transfer/TransferSheet.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <QCoroTask>

#include <array>
#include <functional>
#include <optional>

class AppViewModel;
class DumpObjectListModel;
class DatabaseChoiceMenu;
class Preferences;
class QCheckBox;
class QLabel;
class QListView;
class QProgressBar;
class QStackedWidget;
class SymbolTextLine;
class TransferStatusPages;

// The window that dumps chosen tables and views of one database to an SQL
// file through mysqldump: the database with a summary and the status, the
// dump's switches, the object list with its ticks, and Export with progress
// and cancel. A dump that succeeds names itself in the tab's status line and
// closes the window; a failure shows the tool's error line and keeps every
// choice; a cancel shows nothing. While a dump runs, nothing but its own end
// closes the window: Ctrl+Escape and the close button cancel the dump.
class DatabaseDumpSheet : public TransferSheet {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 700;
    static constexpr int sheetHeight = 660;

    // Answers the save panel for the proposed file name: the chosen path, or
    // none when cancelled. Awaited, so the panel runs no nested event loop.
    using DestinationChooser =
        std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget> parent, QString proposedName)>;

    // The seven switches, in the order the window shows them.
    enum class Switch { createStatements, data, views, triggers, routines, events, createDatabase };
    static constexpr int switchCount = 7;

    // With the preferences of the program.
    explicit DatabaseDumpSheet(AppViewModel &vm, QWidget *parent = nullptr);
    DatabaseDumpSheet(AppViewModel &vm, Preferences &preferences, QWidget *parent = nullptr);

    void setDestinationChooser(DestinationChooser chooser);

    // The databases the menu offers: the visible ones (the chosen one always
    // among them), in case-insensitive order.
    QStringList databaseChoices() const;
    // Every table; views only while CREATE statements and views are on.
    QList<DatabaseDumpObject> exportableObjects() const;
    // The exportable objects that are ticked, in their order.
    QList<DatabaseDumpObject> selectedObjects() const;
    QString modeDescription() const;
    // What the dump is asked for: the dependent switches count only with
    // CREATE statements, and CREATE DATABASE only with them too.
    static DatabaseDumpOptions effectiveOptions(const DatabaseDumpOptions &options);
    bool canExport() const;

    const QString &selectedDatabase() const;
    const DatabaseDumpOptions &options() const { return m_options; }
    const QList<DatabaseDumpObject> &availableObjects() const { return m_availableObjects; }
    bool isExporting() const { return m_isExporting; }
    const std::optional<DatabaseDumpProgress> &exportProgress() const { return m_exportProgress; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    void chooseDatabase(const QString &name);
    // Select All, or Clear All when every exportable object is ticked.
    void toggleAllObjects();
    void startExport();
    static QCoro::Task<> chooseDestinationAndExport(QPointer<DatabaseDumpSheet> self, DatabaseDumpOptions options);
    void cancelExport();
    void applyProgress(const DatabaseDumpProgress &progress);

    // What the window shows.
    enum class Status { progress, error, ready, chooseSchemaOrData, chooseObjects };
    Status status() const;
    DatabaseChoiceMenu *databaseMenu() const { return m_databaseMenu; }
    QCheckBox *switchBox(Switch which) const { return m_switches[size_t(which)]; }
    QPushButton *selectAllButton() const { return m_selectAll; }
    QListView *objectList() const { return m_list; }
    QString counterText() const;
    QString emptyListText() const;
    QString summaryObjectsText() const;
    QString summaryModeText() const;
    QString summaryDatabaseText() const;
    SymbolTextLine *statusLine() const;
    QProgressBar *progressBar() const { return m_bar; }
    QString progressDetailText() const;
    QString progressCounterText() const;
    QString currentObjectText() const;
    QString bytesText() const;
    QPushButton *dismissButton() const { return m_dismiss; }
    QPushButton *exportButton() const { return m_export; }

protected:
    void dismissRequested() override;

private:
    QWidget *makeDatabaseCard();
    QWidget *makeOptionsCard();
    QWidget *makeObjectsCard();
    QWidget *makeProgressDisplay(QWidget *parent);
    void setOption(Switch which, bool on);
    void loadObjects();
    void finishFailedExport(const QString &description);
    void sync();
    void syncProgress();
    void scrollToTop();
    static QCoro::Task<> runLoad(QPointer<DatabaseDumpSheet> self, QPointer<AppViewModel> vm, QString database,
                                 quint64 load);
    static QCoro::Task<> runExport(QPointer<DatabaseDumpSheet> self, QPointer<AppViewModel> vm, QString database,
                                   QList<DatabaseDumpObject> objects, DatabaseDumpOptions options, QString path);

    QPointer<AppViewModel> m_vm;
    Preferences &m_preferences;
    DestinationChooser m_destinationChooser;
    DatabaseDumpOptions m_options;
    QList<DatabaseDumpObject> m_availableObjects;
    QSet<QString> m_selectedObjectIDs;
    bool m_isExporting = false;
    bool m_choosingDestination = false;
    std::optional<DatabaseDumpProgress> m_exportProgress;
    std::optional<QString> m_errorMessage;
    // Numbers the object loads: only the latest one's result applies.
    quint64 m_loadCount = 0;

    DatabaseChoiceMenu *m_databaseMenu = nullptr;
    QLabel *m_summaryObjects = nullptr;
    QLabel *m_summaryMode = nullptr;
    QLabel *m_summaryDatabase = nullptr;
    TransferStatusPages *m_statusPages = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_progressDetail = nullptr;
    QLabel *m_progressCounter = nullptr;
    QLabel *m_currentObject = nullptr;
    QLabel *m_bytes = nullptr;
    std::array<QCheckBox *, switchCount> m_switches{};
    QLabel *m_counter = nullptr;
    QPushButton *m_selectAll = nullptr;
    QStackedWidget *m_listPages = nullptr;
    QListView *m_list = nullptr;
    DumpObjectListModel *m_model = nullptr;
    QLabel *m_emptyList = nullptr;
    QPushButton *m_dismiss = nullptr;
    QPushButton *m_export = nullptr;
};
