#include "views/transfer/TableCSVImportSheet.h"

#include "model/AppError.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "look/Appearance.h"
#include "views/common/CheckBox.h"
#include "views/common/IconFactory.h"
#include "views/common/Stepper.h"
#include "look/Typography.h"
#include "views/common/RoundedPanel.h"
#include "views/transfer/CSVMappingDelegate.h"
#include "views/transfer/CSVMappingListModel.h"
#include "views/transfer/CSVPreviewModel.h"
#include "views/transfer/TransferCard.h"
#include "views/common/TransferLabels.h"
#include "views/common/TransferProgressBar.h"
#include "views/transfer/CSVPreviewHeader.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

constexpr int statusLineCount = 3;
constexpr int previewHeight = 248;
constexpr int previewCellWidth = 170;

QColor warningColor(const QPalette &)
{
    return QColor::fromRgbF(0.58, 0.33, 0.06);
}


QString duplicateDescription(CSVImportDuplicateHandling handling)
{
    switch (handling) {
    case CSVImportDuplicateHandling::skip:
        return QStringLiteral("Ignore duplicate-key rows and continue importing the rest.");
    case CSVImportDuplicateHandling::replace:
        return QStringLiteral("Replace existing rows when a duplicate-key conflict is hit.");
    case CSVImportDuplicateHandling::abort:
        break;
    }
    return QStringLiteral("Stop the import when a duplicate-key conflict is hit.");
}

QString plural(qsizetype count, const QString &one, const QString &many)
{
    return count == 1 ? one : many;
}

// A full-width rounded row on the window background: the file row and the
// placeholders of the mapping and preview.
RoundedPanel *insetPanel(QWidget *parent, int insetX, int insetY)
{
    auto *panel = new RoundedPanel(10, &Appearance::windowBackground, parent);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(insetX, insetY, insetX, insetY);
    layout->setSpacing(12);
    return panel;
}

// A preview cell: its text inset 12 pixels, a divider under the row.
class PreviewCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem inset(option);
        inset.rect.adjust(12, 0, -12, 0);
        QStyledItemDelegate::paint(painter, inset, index);
        painter->save();
        painter->setPen(Appearance::withOpacity(Appearance::separator(option.palette), 0.4));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

QLabel *placeholder(QWidget *parent, const QString &text, QWidget **panelOut)
{
    RoundedPanel *panel = insetPanel(parent, 12, 14);
    QLabel *label = TransferLabels::plain(panel, Typography::font(Typography::Style::body), &Appearance::secondaryLabel);
    label->setText(text);
    panel->layout()->addWidget(label);
    *panelOut = panel;
    return label;
}

}

TableCSVImportSheet::TableCSVImportSheet(AppViewModel &vm, SidebarItem table, QWidget *parent)
    : TransferSheet(QSize(920, 690), QStringLiteral("Import CSV"),
                    QStringLiteral("Map a CSV file into %1.%2 and import it in batches.").arg(table.database, table.name),
                    QStringLiteral("Target table: ") + (table.database + u'.' + table.name).toHtmlEscaped(), parent)
    , m_vm(&vm)
    , m_table(std::move(table))
    , m_chooseFile(&TableCSVImportSheet::chooseCSVFile)
{
    setObjectName(QStringLiteral("TableCSVImportSheet"));
    // The table's name in code style; escaped, so it shows as typed.
    if (auto *subtitle = findChild<QLabel *>(QStringLiteral("sheetSubtitle"))) {
        subtitle->setTextFormat(Qt::RichText);
        subtitle->setText(QStringLiteral("Map a CSV file into <span style=\"font-family: monospace\">")
                          + (m_table.database + u'.' + m_table.name).toHtmlEscaped()
                          + QStringLiteral("</span> and import it in batches."));
    }
    addHeaderButton(qobject_cast<QPushButton *>(buildHeaderButton()));

    auto *anchor = new QWidget(this);
    anchor->setFixedHeight(1);
    addCard(anchor);
    addCard(buildFileCard());
    auto *pair = new QWidget(this);
    auto *pairLayout = new QHBoxLayout(pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    pairLayout->setSpacing(20);
    TransferCard *optionsCard = buildOptionsCard();
    TransferCard *statusCard = buildStatusCard();
    pairLayout->addWidget(optionsCard, 1, Qt::AlignTop);
    pairLayout->addWidget(statusCard, 1, Qt::AlignTop);
    addCard(pair);
    addCard(buildWarningsCard());
    addCard(buildMappingCard());
    addCard(buildPreviewCard());

    m_dismiss = new QPushButton(QStringLiteral("Cancel"), this);
    m_dismiss->setObjectName(QStringLiteral("dismissButton"));
    QObject::connect(m_dismiss, &QPushButton::clicked, this, &TableCSVImportSheet::dismissRequested);
    addFooterButton(m_dismiss);
    m_import = new QPushButton(QStringLiteral("Import"), this);
    m_import->setObjectName(QStringLiteral("importButton"));
    makeProminent(m_import);
    QObject::connect(m_import, &QPushButton::clicked, this, &TableCSVImportSheet::import);
    addFooterButton(m_import);

    auto *dismissKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape), this);
    QObject::connect(dismissKey, &QShortcut::activated, this, [this] {
        if (m_dismiss->isEnabled())
            m_dismiss->click();
    });
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *importKey = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        QObject::connect(importKey, &QShortcut::activated, this, [this] {
            if (m_import->isEnabled())
                m_import->click();
        });
    }

    QObject::connect(&vm, &AppViewModel::isImportingCSVChanged, this, &TableCSVImportSheet::refresh);
    QObject::connect(&vm, &AppViewModel::csvImportProgressChanged, this, &TableCSVImportSheet::refreshStatus);
    // Menus, summaries and warnings follow the columns without remapping.
    QObject::connect(&vm, &AppViewModel::tableStructureChanged, this, &TableCSVImportSheet::refresh);
    refresh();
}

TableCSVImportSheet::~TableCSVImportSheet()
{
    if (m_parseCancel)
        *m_parseCancel = true;
}

QString TableCSVImportSheet::chooseCSVFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Choose CSV File"), QString(),
                                        QStringLiteral("CSV files (*.csv);;Text files (*.txt *.tsv *.tab);;All files (*)"));
}

void TableCSVImportSheet::setFileChooser(FileChooser chooser)
{
    m_chooseFile = std::move(chooser);
}

QWidget *TableCSVImportSheet::buildHeaderButton()
{
    m_autoMap = new QPushButton(QStringLiteral("Auto Map"), this);
    m_autoMap->setObjectName(QStringLiteral("autoMapButton"));
    QObject::connect(m_autoMap, &QPushButton::clicked, this, &TableCSVImportSheet::autoMap);
    return m_autoMap;
}

TransferCard *TableCSVImportSheet::buildFileCard()
{
    auto *card = new TransferCard(QStringLiteral("CSV File"),
                                  QStringLiteral("Choose a CSV file and preview how it maps into the selected table."), this);
    RoundedPanel *row = insetPanel(card, 12, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_fileName = TransferLabels::plain(row, Typography::font(Typography::Style::subheadline, QFont::Medium),
                                       &Appearance::primaryLabel);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    // Long names are cut, never widening the window.
    m_fileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_filePath = TransferLabels::plain(row, Typography::font(Typography::Style::body), &Appearance::secondaryLabel);
    m_filePath->setObjectName(QStringLiteral("filePath"));
    m_filePath->setWordWrap(true);
    m_filePath->setMaximumHeight(QFontMetrics(m_filePath->font()).lineSpacing() * 2);
    m_filePath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_fileName);
    texts->addWidget(m_filePath);
    auto *rowLayout = static_cast<QHBoxLayout *>(row->layout());
    rowLayout->addLayout(texts, 1);
    m_parseIndicator = TransferProgressBar::make(row);
    TransferProgressBar::show(m_parseIndicator, 0, 0);
    m_parseIndicator->setFixedWidth(60);
    m_parseIndicator->setObjectName(QStringLiteral("parseIndicator"));
    rowLayout->addWidget(m_parseIndicator, 0, Qt::AlignVCenter);
    m_fileButton = new QPushButton(row);
    m_fileButton->setObjectName(QStringLiteral("fileButton"));
    QObject::connect(m_fileButton, &QPushButton::clicked, this, &TableCSVImportSheet::chooseFile);
    rowLayout->addWidget(m_fileButton, 0, Qt::AlignVCenter);
    card->content()->addWidget(row);
    return card;
}

TransferCard *TableCSVImportSheet::buildOptionsCard()
{
    auto *card = new TransferCard(QStringLiteral("Import Options"),
                                  QStringLiteral("Control how the CSV is interpreted before rows are inserted."), this);
    card->content()->setSpacing(12);
    m_header = new CheckBox(QStringLiteral("First row contains column names"), card);
    m_header->setObjectName(QStringLiteral("firstRowIsHeader"));
    m_header->setChecked(m_options.firstRowIsHeader);
    QObject::connect(m_header, &QCheckBox::toggled, this, &TableCSVImportSheet::setHeaderOption);
    m_emptyAsNull = new CheckBox(QStringLiteral("Treat empty fields as NULL for nullable columns"), card);
    m_emptyAsNull->setChecked(m_options.treatEmptyFieldsAsNull);
    QObject::connect(m_emptyAsNull, &QCheckBox::toggled, this, [this](bool on) { m_options.treatEmptyFieldsAsNull = on; });
    m_trim = new CheckBox(QStringLiteral("Trim surrounding whitespace"), card);
    m_trim->setChecked(m_options.trimWhitespace);
    QObject::connect(m_trim, &QCheckBox::toggled, this, [this](bool on) { m_options.trimWhitespace = on; });
    for (CheckBox *box : {m_header, m_emptyAsNull, m_trim})
        card->content()->addWidget(box);

    auto *duplicates = new QVBoxLayout;
    duplicates->setSpacing(8);
    QLabel *caption = TransferLabels::plain(card, Typography::font(Typography::Style::subheadline, QFont::Medium),
                                            &Appearance::primaryLabel);
    caption->setText(QStringLiteral("Duplicate Rows"));
    m_duplicates = new QComboBox(card);
    m_duplicates->setObjectName(QStringLiteral("duplicateRows"));
    m_duplicates->setAccessibleName(QStringLiteral("Duplicate Rows"));
    for (const CSVImportDuplicateHandling handling : allCSVImportDuplicateHandlings())
        m_duplicates->addItem(csvImportDuplicateHandlingLabel(handling));
    QObject::connect(m_duplicates, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index >= allCSVImportDuplicateHandlings().size())
            return;
        m_options.duplicateHandling = allCSVImportDuplicateHandlings()[index];
        refresh();
    });
    m_duplicateDescription =
        TransferLabels::plain(card, Typography::font(Typography::Style::body), &Appearance::secondaryLabel);
    m_duplicateDescription->setWordWrap(true);
    duplicates->addWidget(caption);
    duplicates->addWidget(m_duplicates, 0, Qt::AlignLeft);
    duplicates->addWidget(m_duplicateDescription);
    card->content()->addLayout(duplicates);

    auto *batch = new QHBoxLayout;
    batch->setSpacing(12);
    QLabel *batchCaption = TransferLabels::plain(card, Typography::font(Typography::Style::subheadline, QFont::Medium),
                                                 &Appearance::primaryLabel);
    batchCaption->setText(QStringLiteral("Batch Size"));
    m_batchSize = new Stepper(25, 1000, 25, [](double value) { return QString::number(qint64(value)) + QStringLiteral(" rows"); },
                              card);
    m_batchSize->setObjectName(QStringLiteral("batchSize"));
    m_batchSize->setValue(m_options.batchSize);
    QObject::connect(m_batchSize, &Stepper::valueRequested, this, [this](double value) {
        m_options.batchSize = int(value);
        m_batchSize->setValue(value);
    });
    batch->addWidget(batchCaption);
    batch->addWidget(m_batchSize);
    batch->addStretch(1);
    card->content()->addLayout(batch);
    return card;
}

TransferCard *TableCSVImportSheet::buildStatusCard()
{
    auto *card = new TransferCard(
        QStringLiteral("Import Status"),
        QStringLiteral("The importer inserts rows in batches and refreshes the table when it finishes."), this);
    auto *body = new QWidget(card);
    body->setMinimumHeight(108);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_importProgress = TransferProgressBar::make(body);
    m_importProgress->setObjectName(QStringLiteral("importProgress"));
    m_progressDetail = TransferLabels::plain(body, Typography::font(Typography::Style::body), &Appearance::secondaryLabel);
    m_progressDetail->setObjectName(QStringLiteral("progressDetail"));
    // Fixed-width digits keep the count from jumping as it grows.
    m_progressCount = TransferLabels::plain(
        body, Typography::monospacedFont(Typography::font(Typography::Style::body).pixelSize()),
        &Appearance::secondaryLabel);
    m_progressCount->setObjectName(QStringLiteral("progressCount"));
    layout->addWidget(m_importProgress);
    layout->addWidget(m_progressDetail);
    layout->addWidget(m_progressCount);
    for (int i = 0; i < statusLineCount; ++i) {
        auto *line = new SymbolTextLine(body);
        line->setObjectName(QStringLiteral("statusLine%1").arg(i));
        m_statusLines.append(line);
        layout->addWidget(line);
    }
    m_statusDetail = TransferLabels::plain(body, Typography::font(Typography::Style::body), &Appearance::secondaryLabel);
    m_statusDetail->setObjectName(QStringLiteral("statusDetail"));
    m_statusDetail->setWordWrap(true);
    layout->insertWidget(layout->indexOf(m_statusLines[1]), m_statusDetail);
    layout->addStretch(1);
    card->content()->addWidget(body);
    return card;
}

TransferCard *TableCSVImportSheet::buildWarningsCard()
{
    m_warningsCard = new TransferCard(
        QStringLiteral("Import Warnings"),
        QStringLiteral("These items will not block the import, but they are worth checking first."), this);
    m_warningsCard->setObjectName(QStringLiteral("warningsCard"));
    return m_warningsCard;
}

TransferCard *TableCSVImportSheet::buildMappingCard()
{
    auto *card = new TransferCard(QStringLiteral("Column Mapping"),
                                  QStringLiteral("Choose which table column each CSV column should populate. Leave any "
                                                 "source column unmapped to skip it."),
                                  this);
    QWidget *panel = nullptr;
    m_mappingPlaceholder = placeholder(card, QStringLiteral("No CSV columns loaded yet."), &panel);
    m_mappingPlaceholder->setObjectName(QStringLiteral("mappingPlaceholder"));
    card->content()->addWidget(panel);
    m_mappingModel = new CSVMappingListModel(this);
    m_mappingList = new QListView(card);
    m_mappingList->setObjectName(QStringLiteral("mappingList"));
    m_mappingList->setModel(m_mappingModel);
    m_mappingList->setItemDelegate(new CSVMappingDelegate(m_mappingList));
    m_mappingList->setUniformItemSizes(true);
    m_mappingList->setSelectionMode(QAbstractItemView::NoSelection);
    m_mappingList->setFocusPolicy(Qt::NoFocus);
    m_mappingList->setFrameShape(QFrame::NoFrame);
    // The sheet scrolls; the list is as tall as its rows and paints the ones on screen.
    m_mappingList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mappingList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card shows through between the rows.
    m_mappingList->viewport()->setAutoFillBackground(false);
    m_mappingList->viewport()->installEventFilter(this);
    card->content()->addWidget(m_mappingList);
    return card;
}

TransferCard *TableCSVImportSheet::buildPreviewCard()
{
    auto *card = new TransferCard(
        QStringLiteral("Preview"),
        QStringLiteral("Inspect the first few rows that will be imported with the current header setting."), this);
    QWidget *panel = nullptr;
    m_previewPlaceholder = placeholder(card, QStringLiteral("No preview rows available yet."), &panel);
    m_previewPlaceholder->setObjectName(QStringLiteral("previewPlaceholder"));
    card->content()->addWidget(panel);
    m_previewModel = new CSVPreviewModel(this);
    m_previewModel->setPalette(palette());
    m_previewFrame = new RoundedPanel(12, &Appearance::windowBackground, card);
    m_previewFrame->setBorder(&Appearance::separator, 0.4);
    auto *frameLayout = new QVBoxLayout(m_previewFrame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_preview = new QTableView(m_previewFrame);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setHorizontalHeader(new CSVPreviewHeader(m_preview));
    m_preview->setModel(m_previewModel);
    m_preview->setItemDelegate(new PreviewCellDelegate(m_preview));
    m_preview->setFixedHeight(previewHeight);
    m_preview->setFrameShape(QFrame::NoFrame);
    m_preview->setShowGrid(false);
    m_preview->viewport()->setAutoFillBackground(false);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    m_preview->setFocusPolicy(Qt::NoFocus);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setWordWrap(false);
    m_preview->verticalHeader()->hide();
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QHeaderView *header = m_preview->horizontalHeader();
    // Fixed sizes: no column is measured, so ten thousand columns cost nothing.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(previewCellWidth);
    header->setFixedHeight(CSVPreviewHeader::preferredHeight());
    m_preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_preview->verticalHeader()->setDefaultSectionSize(
        QFontMetrics(Typography::font(Typography::Style::body)).height() + 18);
    frameLayout->addWidget(m_preview);
    card->content()->addWidget(m_previewFrame);
    return card;
}

bool TableCSVImportSheet::canImport() const
{
    if (!m_document || m_document->dataRowCount(m_options.firstRowIsHeader) == 0 || m_isParsingFile)
        return false;
    if (!m_vm || m_vm->isImportingCSV())
        return false;
    return !CSVColumnMapping::blocksImport(m_mappings);
}

QStringList TableCSVImportSheet::importWarnings() const
{
    const QList<ColumnInfo> structure = m_vm ? m_vm->tableStructure() : QList<ColumnInfo>();
    return CSVColumnMapping::importWarnings(m_document ? &*m_document : nullptr, m_options.firstRowIsHeader, m_mappings,
                                            structure);
}

void TableCSVImportSheet::chooseFile()
{
    const QString path = m_chooseFile ? m_chooseFile(this) : QString();
    if (path.isEmpty())
        return;
    loadDocument(path);
}

void TableCSVImportSheet::loadDocument(const QString &path)
{
    m_selectedFile = path;
    m_document.reset();
    m_errorMessage.reset();
    m_latestImportResult.reset();
    m_isParsingFile = true;
    if (m_parseCancel)
        *m_parseCancel = true;
    m_parseCancel = std::make_shared<std::atomic_bool>(false);
    refresh();
    QFuture<std::optional<CSVImportDocument>> parse =
        QtConcurrent::run([path, cancel = m_parseCancel] { return CSVImportDocument::load(path, cancel.get()); });
    // The watcher goes with the sheet, so a parse ending later touches nothing.
    auto *watcher = new QFutureWatcher<std::optional<CSVImportDocument>>(this);
    const std::shared_ptr<std::atomic_bool> cancel = m_parseCancel;
    QObject::connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, cancel] {
        watcher->deleteLater();
        if (*cancel)
            return;
        QFuture<std::optional<CSVImportDocument>> finished = watcher->future();
        std::optional<CSVImportDocument> document;
        try {
            document = FutureAwait::takeResult(finished);
        } catch (...) {
            handleParseFailure(describeError(std::current_exception()));
            return;
        }
        // Nothing but a cancel gives no document, and a cancelled parse never gets here.
        if (document)
            showParsedDocument(std::move(*document));
        else
            handleParseFailure(QStringLiteral("The file could not be read."));
    });
    watcher->setFuture(parse);
}

void TableCSVImportSheet::showParsedDocument(CSVImportDocument document)
{
    m_document = std::move(document);
    m_isParsingFile = false;
    autoMap();
    emit parseFinished();
}

void TableCSVImportSheet::handleParseFailure(const QString &message)
{
    m_isParsingFile = false;
    m_document.reset();
    m_mappings.clear();
    m_errorMessage = message;
    refresh();
    scrollToTopSoon();
    emit parseFinished();
}

void TableCSVImportSheet::autoMap()
{
    if (m_document)
        m_latestImportResult.reset();
    const QList<ColumnInfo> structure = m_vm ? m_vm->tableStructure() : QList<ColumnInfo>();
    m_mappings = CSVColumnMapping::autoMap(m_document ? &*m_document : nullptr, m_options.firstRowIsHeader, structure);
    refresh();
}

void TableCSVImportSheet::setHeaderOption(bool firstRowIsHeader)
{
    m_options.firstRowIsHeader = firstRowIsHeader;
    autoMap();
}

void TableCSVImportSheet::setTarget(int source, const QString &field)
{
    m_mappings.insert(source, field);
    refresh();
}

QMenu *TableCSVImportSheet::targetMenu(int source)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString current = m_mappings.value(source);
    QAction *skip = menu->addAction(QStringLiteral("Skip Column"));
    QObject::connect(skip, &QAction::triggered, this, [this, source] { setTarget(source, QString()); });
    menu->addSeparator();
    const QList<ColumnInfo> structure = m_vm ? m_vm->tableStructure() : QList<ColumnInfo>();
    for (const ColumnInfo &column : structure) {
        QAction *item = menu->addAction(column.field);
        if (!current.isEmpty() && CSVColumnMapping::sameName(column.field, current)) {
            item->setCheckable(true);
            item->setChecked(true);
            item->setIcon(IconFactory::icon(IconFactory::Symbol::checkmark, Appearance::primaryLabel(palette())));
        }
        QObject::connect(item, &QAction::triggered, this, [this, source, field = column.field] { setTarget(source, field); });
    }
    return menu;
}

void TableCSVImportSheet::showMappingMenu(const QPoint &position)
{
    if (!m_vm || m_vm->isImportingCSV())
        return;
    const QModelIndex index = m_mappingList->indexAt(position);
    if (!index.isValid())
        return;
    const QRect menuRect = CSVMappingDelegate::menuRect(m_mappingList->visualRect(index));
    if (!menuRect.contains(position))
        return;
    QMenu *menu = targetMenu(index.row());
    menu->setMinimumWidth(menuRect.width());
    menu->popup(m_mappingList->viewport()->mapToGlobal(menuRect.bottomLeft()));
}

void TableCSVImportSheet::import()
{
    m_errorMessage.reset();
    m_latestImportResult.reset();
    refresh();
    startImport();
}

QCoro::Task<> TableCSVImportSheet::startImport()
{
    QPointer<TableCSVImportSheet> self(this);
    if (!m_document) {
        m_errorMessage = AppError{120, QStringLiteral("Choose a CSV file before importing.")}.message;
        refresh();
        scrollToTopSoon();
        co_return;
    }
    if (!m_vm)
        co_return;
    // Named before the await: the compiler must not destroy them twice.
    CSVImportDocument document = *m_document;
    QMap<int, QString> mapping = CSVColumnMapping::mappedEntries(m_mappings);
    const CSVImportOptions options = m_options;
    QCoro::Task<CSVImportResult> importing = m_vm->importCSV(std::move(document), std::move(mapping), options);
    const Attempt<CSVImportResult> outcome = co_await attempt(std::move(importing));
    if (!self)
        co_return;
    if (outcome.value) {
        m_latestImportResult = *outcome.value;
    } else {
        m_errorMessage = describeError(outcome.error);
        keepFailureNote(m_vm);
    }
    refresh();
    scrollToTopSoon();
    emit importFinished();
}

void TableCSVImportSheet::dismissRequested()
{
    // Closing now would leave the import running with nothing to show its outcome.
    if (m_vm && m_vm->isImportingCSV())
        return;
    dropFailureNote(m_vm);
    done(QDialog::Accepted);
}

bool TableCSVImportSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mappingList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            showMappingMenu(mouse->position().toPoint());
    }
    return TransferSheet::eventFilter(watched, event);
}

void TableCSVImportSheet::changeEvent(QEvent *event)
{
    TransferSheet::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_previewModel)
        m_previewModel->setPalette(palette());
}

void TableCSVImportSheet::refresh()
{
    m_fileName->setText(m_selectedFile ? QFileInfo(*m_selectedFile).fileName() : QStringLiteral("No file selected"));
    m_filePath->setText(m_selectedFile ? *m_selectedFile : QStringLiteral("Choose a CSV file to inspect and import."));
    m_fileButton->setText(m_selectedFile ? QStringLiteral("Change File\u2026") : QStringLiteral("Choose File\u2026"));
    m_parseIndicator->setVisible(m_isParsingFile);
    {
        const QSignalBlocker blocker(m_header);
        m_header->setChecked(m_options.firstRowIsHeader);
    }
    m_duplicateDescription->setText(duplicateDescription(m_options.duplicateHandling));
    m_dismiss->setText(m_latestImportResult ? QStringLiteral("Done") : QStringLiteral("Cancel"));
    refreshStatus();
    refreshWarnings();
    refreshMappingAndPreview();
    refreshEnablement();
}

void TableCSVImportSheet::refreshEnablement()
{
    const bool importing = m_vm && m_vm->isImportingCSV();
    const bool loaded = m_document.has_value();
    m_autoMap->setEnabled(loaded && !m_isParsingFile && !importing);
    m_fileButton->setEnabled(!m_isParsingFile && !importing);
    for (QWidget *control : std::initializer_list<QWidget *>{m_header, m_emptyAsNull, m_trim, m_duplicates})
        control->setEnabled(loaded && !importing);
    m_batchSize->setEnabled(!importing);
    m_mappingList->setEnabled(!importing);
    m_dismiss->setEnabled(!importing);
    m_import->setEnabled(canImport() && !m_latestImportResult);
}

void TableCSVImportSheet::refreshStatus()
{
    for (SymbolTextLine *line : m_statusLines)
        line->hide();
    m_statusDetail->hide();
    m_statusDetail->setPalette(QPalette());
    const std::optional<CSVImportProgress> progress = m_vm ? m_vm->csvImportProgress() : std::nullopt;
    m_importProgress->setVisible(progress.has_value());
    m_progressDetail->setVisible(progress.has_value());
    m_progressCount->setVisible(progress.has_value());
    if (progress) {
        TransferProgressBar::show(m_importProgress, progress->importedRows, progress->totalRows);
        m_progressDetail->setText(progress->detail);
        m_progressCount->setText(QStringLiteral("%1 of %2 rows").arg(progress->importedRows).arg(progress->totalRows));
        return;
    }
    const auto line = [this](int i, IconFactory::Symbol symbol, const QString &text, TransferLabels::ColorRole color) {
        m_statusLines[i]->setLine(symbol, text, color, SymbolTextLine::wholeText);
        m_statusLines[i]->show();
    };
    if (m_latestImportResult) {
        line(0, IconFactory::Symbol::checkmarkCircleFill, m_latestImportResult->summary(), &Appearance::systemGreen);
        m_statusDetail->setText(QStringLiteral("Processed %1 rows using %2.")
                                    .arg(m_latestImportResult->totalRows)
                                    .arg(csvImportDuplicateHandlingLabel(m_latestImportResult->duplicateHandling).toLower()));
        m_statusDetail->show();
        if (m_latestImportResult->warningCount > 0 && !m_latestImportResult->warningSamples.isEmpty())
            line(1, IconFactory::Symbol::exclamationmarkTriangleFill, m_latestImportResult->warningSamples.first(),
                 &warningColor);
        return;
    }
    if (m_errorMessage) {
        line(0, IconFactory::Symbol::exclamationmarkTriangleFill, *m_errorMessage, &Appearance::destructive);
        return;
    }
    if (m_document) {
        const qsizetype rows = m_document->dataRowCount(m_options.firstRowIsHeader);
        line(0, IconFactory::Symbol::checkmarkCircle,
             QStringLiteral("Ready to import %1 %2 from %3 parsed CSV lines.")
                 .arg(rows)
                 .arg(plural(rows, QStringLiteral("row"), QStringLiteral("rows")))
                 .arg(m_document->rowCount()),
             &Appearance::secondaryLabel);
        line(1, IconFactory::Symbol::tableCells,
             QStringLiteral("%1 columns detected via %2 separator")
                 .arg(m_document->columnCount())
                 .arg(m_document->delimiterName().toLower()),
             &Appearance::secondaryLabel);
        line(2, IconFactory::Symbol::arrowTriangleMerge, csvImportDuplicateHandlingLabel(m_options.duplicateHandling),
             &Appearance::secondaryLabel);
        return;
    }
    line(0, IconFactory::Symbol::infoCircle,
         QStringLiteral("Choose a CSV file, review the mapping, then import the rows into this table."),
         &Appearance::secondaryLabel);
}

void TableCSVImportSheet::refreshWarnings()
{
    const QStringList warnings = importWarnings();
    while (m_warningLines.size() < warnings.size()) {
        auto *line = new SymbolTextLine(m_warningsCard);
        m_warningLines.append(line);
        m_warningsCard->content()->addWidget(line);
    }
    for (qsizetype i = 0; i < m_warningLines.size(); ++i) {
        if (i < warnings.size()) {
            m_warningLines[i]->setLine(IconFactory::Symbol::exclamationmarkTriangleFill, warnings[i], &warningColor,
                                          SymbolTextLine::wholeText);
            m_warningLines[i]->show();
        } else {
            m_warningLines[i]->hide();
        }
    }
    m_warningsCard->setVisible(!warnings.isEmpty());
}

void TableCSVImportSheet::refreshMappingAndPreview()
{
    const QList<ColumnInfo> structure = m_vm ? m_vm->tableStructure() : QList<ColumnInfo>();
    const CSVImportDocument *document = m_document ? &*m_document : nullptr;
    m_mappingModel->setState(document, m_options.firstRowIsHeader, m_mappings, structure);
    m_previewModel->setState(document, m_options.firstRowIsHeader, m_mappings, structure);
    const int sources = m_mappingModel->rowCount();
    m_mappingPlaceholder->parentWidget()->setVisible(sources == 0);
    m_mappingList->setVisible(sources > 0);
    m_mappingList->setFixedHeight(sources * CSVMappingDelegate::rowHeight);
    const bool preview = sources > 0 && m_previewModel->rowCount() > 0;
    m_previewPlaceholder->parentWidget()->setVisible(!preview);
    m_previewFrame->setVisible(preview);
}

void TableCSVImportSheet::scrollToTopSoon()
{
    QTimer::singleShot(0, this, [this] {
        QScrollBar *bar = scrollArea()->verticalScrollBar();
        auto *animation = new QPropertyAnimation(bar, "value", this);
        animation->setDuration(180);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(bar->value());
        animation->setEndValue(bar->minimum());
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}
