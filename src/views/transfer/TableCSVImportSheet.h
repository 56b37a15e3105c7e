#pragma once

#include "model/CSVImportDocument.h"
#include "model/SidebarItem.h"
#include "viewmodel/CSVColumnMapping.h"
#include "viewmodel/CSVImportOptions.h"
#include "viewmodel/CSVImportResult.h"
#include "views/transfer/TransferSheet.h"

#include <QPointer>

#include <QCoroTask>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AppViewModel;
class CSVMappingListModel;
class CSVPreviewModel;
class CheckBox;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class RoundedPanel;
class Stepper;
class SymbolTextLine;
class TransferCard;

// The window that imports a CSV file into a table: choose the file (parsed
// off the main thread), set how it is read, map its columns onto the table's,
// read the warnings, preview the first rows, import. The view model runs the
// import and owns its progress and outcome; the sheet keeps only view state.
//
// While an import runs no way of closing the sheet works (its outcome would
// have nowhere to show).
class TableCSVImportSheet : public TransferSheet {
    Q_OBJECT

public:
    // Asks for a file to open; an empty text when the user cancels.
    using FileChooser = std::function<QString(QWidget *parent)>;

    TableCSVImportSheet(AppViewModel &vm, SidebarItem table, QWidget *parent = nullptr);
    // Stops a parse still running; its result is dropped.
    ~TableCSVImportSheet() override;

    // The open panel: CSV files, text files, all files.
    static QString chooseCSVFile(QWidget *parent);
    void setFileChooser(FileChooser chooser);

    const std::optional<QString> &selectedFile() const { return m_selectedFile; }
    const std::optional<CSVImportDocument> &document() const { return m_document; }
    const CSVImportOptions &options() const { return m_options; }
    const CSVColumnMapping::Mapping &mappings() const { return m_mappings; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isParsingFile() const { return m_isParsingFile; }
    const std::optional<CSVImportResult> &latestImportResult() const { return m_latestImportResult; }

    bool canImport() const;
    QStringList importWarnings() const;

    // The file button: asks the chooser, then parses the file.
    void chooseFile();
    // Parses the file off the main thread; parseFinished() when it ends.
    void loadDocument(const QString &path);
    // What a finished parse does: shows the document and maps it anew.
    void showParsedDocument(CSVImportDocument document);
    // Replaces the mapping by name or position; clears the shown result.
    void autoMap();
    // A target menu's choice: a column's field, or empty to skip the column.
    void setTarget(int source, const QString &field);
    // The menu of a mapping row: "Skip Column", a divider, the table's columns.
    QMenu *targetMenu(int source);
    // The Import button.
    void import();

signals:
    void parseFinished();
    void importFinished();

protected:
    void dismissRequested() override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeaderButton();
    TransferCard *buildFileCard();
    TransferCard *buildOptionsCard();
    TransferCard *buildStatusCard();
    TransferCard *buildWarningsCard();
    TransferCard *buildMappingCard();
    TransferCard *buildPreviewCard();

    void handleParseFailure(const QString &message);
    QCoro::Task<> startImport();
    void setHeaderOption(bool firstRowIsHeader);
    void showMappingMenu(const QPoint &position);

    // Brings every part of the sheet up to its state.
    void refresh();
    void refreshStatus();
    void refreshWarnings();
    void refreshMappingAndPreview();
    void refreshEnablement();
    void scrollToTopSoon();

    QPointer<AppViewModel> m_vm;
    SidebarItem m_table;
    FileChooser m_chooseFile;

    std::optional<QString> m_selectedFile;
    std::optional<CSVImportDocument> m_document;
    CSVImportOptions m_options;
    CSVColumnMapping::Mapping m_mappings;
    std::optional<QString> m_errorMessage;
    bool m_isParsingFile = false;
    std::optional<CSVImportResult> m_latestImportResult;
    std::shared_ptr<std::atomic_bool> m_parseCancel;

    QPushButton *m_autoMap = nullptr;
    QLabel *m_fileName = nullptr;
    QLabel *m_filePath = nullptr;
    QProgressBar *m_parseIndicator = nullptr;
    QPushButton *m_fileButton = nullptr;
    CheckBox *m_header = nullptr;
    CheckBox *m_emptyAsNull = nullptr;
    CheckBox *m_trim = nullptr;
    QComboBox *m_duplicates = nullptr;
    QLabel *m_duplicateDescription = nullptr;
    Stepper *m_batchSize = nullptr;
    QProgressBar *m_importProgress = nullptr;
    QLabel *m_progressDetail = nullptr;
    QLabel *m_progressCount = nullptr;
    QList<SymbolTextLine *> m_statusLines;
    QLabel *m_statusDetail = nullptr;
    TransferCard *m_warningsCard = nullptr;
    QList<SymbolTextLine *> m_warningLines;
    QLabel *m_mappingPlaceholder = nullptr;
    QListView *m_mappingList = nullptr;
    CSVMappingListModel *m_mappingModel = nullptr;
    QLabel *m_previewPlaceholder = nullptr;
    RoundedPanel *m_previewFrame = nullptr;
    QTableView *m_preview = nullptr;
    CSVPreviewModel *m_previewModel = nullptr;
    QPushButton *m_dismiss = nullptr;
    QPushButton *m_import = nullptr;
};
