#pragma once

#include "views/transfer/TransferSheet.h"

#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppViewModel;
class DatabaseChoiceMenu;
class Preferences;
class QLabel;
class QProgressBar;
class SymbolTextLine;
class TransferStatusPages;

// The window that restores an SQL file into one of the connection's
// databases through the local mysql client: the target database, the file,
// and the import's status (progress, the failure in red, or a hint). It
// closes itself when the import succeeds; while one runs, nothing closes it.
class DatabaseImportSheet : public TransferSheet {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 620;
    static constexpr int sheetHeight = 430;

    // Answers the file panel: the chosen path, or none when cancelled.
    using FileChooser = std::function<std::optional<QString>(QWidget *parent)>;

    // With the preferences of the program.
    explicit DatabaseImportSheet(AppViewModel &vm, QWidget *parent = nullptr);
    DatabaseImportSheet(AppViewModel &vm, Preferences &preferences, QWidget *parent = nullptr);

    void setFileChooser(FileChooser chooser);

    // The connection's databases the menu offers: the visible ones (the
    // chosen one always among them), in case-insensitive order.
    QStringList databaseOptions() const;
    bool canStartImport() const;
    const QString &selectedDatabase() const;
    const std::optional<QString> &selectedFile() const { return m_selectedFile; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    void chooseDatabase(const QString &name);
    // Runs the file panel; a confirmed choice replaces the file.
    void chooseFile();
    // Checks the choice (file first, then database) and starts the import.
    void startImport();

    // What the window shows.
    enum class Status { progress, error, hint };
    Status status() const;
    DatabaseChoiceMenu *databaseMenu() const { return m_databaseMenu; }
    QPushButton *fileButton() const { return m_fileButton; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *importButton() const { return m_import; }
    QString fileNameText() const;
    QString filePathText() const;
    QProgressBar *progressBar() const { return m_bar; }
    QString progressDetailText() const;
    // Empty while the byte line is hidden.
    QString byteCountText() const;
    SymbolTextLine *statusLine() const;

    // The byte line: processed " of " total, each in the locale's file sizes.
    static QString byteCount(qint64 processed, qint64 total);

protected:
    void dismissRequested() override;

private:
    QWidget *makeTargetCard();
    QWidget *makeFileCard();
    QWidget *makeStatusCard();
    void sync();
    static QCoro::Task<> runImport(QPointer<DatabaseImportSheet> self, QPointer<AppViewModel> vm, QString database,
                                   QString path);

    QPointer<AppViewModel> m_vm;
    Preferences &m_preferences;
    FileChooser m_fileChooser;
    std::optional<QString> m_selectedFile;
    std::optional<QString> m_errorMessage;

    DatabaseChoiceMenu *m_databaseMenu = nullptr;
    QLabel *m_fileName = nullptr;
    QLabel *m_filePath = nullptr;
    QPushButton *m_fileButton = nullptr;
    TransferStatusPages *m_statusPages = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_bytes = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_import = nullptr;
    Status m_shownStatus = Status::hint;
};
