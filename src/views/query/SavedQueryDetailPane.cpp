/*
 * Builds the header and body once, then only refills them. The constructor lays out the title,
 * chips and buttons above a two-page stack, and showQuery switches both parts between "nothing
 * chosen" and one query. showQuery keeps a copy of the query in m_query; a click reads that copy
 * and sends it out as a signal, so the pane itself changes no stored query. The editor's text is
 * fixed at construction, and whatever depends on it is settled then.
 */
#include "views/query/SavedQueryDetailPane.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/common/CapsuleBadge.h"
#include "views/common/SeparatorLine.h"
#include "views/common/LibrarySheetKit.h"
#include "views/query/SavedQueryRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A box of the body: a rounded card with a faint outline.
class OutlinedBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A one-pixel pen is centred on its path, so the half-pixel inset puts the outline on
        // whole pixels inside the widget. A box 200 wide gets a path from 0.5 to 199.5, and its
        // line covers the first and last pixel columns instead of being half cut off at the edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(shape, Appearance::controlBackground(palette()));
        // The outline is drawn after the fill, which would otherwise cover its inner half.
        painter.setPen(QPen(Appearance::withOpacity(Appearance::separator(palette()), 0.4), 1));
        painter.drawPath(shape);
    }
};

// Makes a badge with its icon but without text; showQuery fills in the text and decides whether it
// shows. The icon's colour and pixel density are read from parent at this moment.
CapsuleBadge *chip(IconFactory::Symbol symbol, QWidget *parent)
{
    auto *chip = new CapsuleBadge(8, 5, 0.12, parent);
    chip->setLeadingIcon(
        IconFactory::pixmap(symbol, Appearance::secondaryLabel(parent->palette()), 12, parent->devicePixelRatioF()), 4);
    return chip;
}

}

// Both builders must run before showQuery, which uses the widgets they create without checking for
// null. They also read m_currentSQL, so it is set in the initializer list.
SavedQueryDetailPane::SavedQueryDetailPane(const QString &currentSQL, QWidget *parent)
    : QWidget(parent)
    , m_currentSQL(currentSQL)
{
    setObjectName(QStringLiteral("savedQueryDetailPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(makeBody(), 1);
    // Starts in the empty state, so title, placeholder, details and body agree before the browser
    // chooses a query.
    showQuery(std::nullopt);
}

// Builds everything above the separator. The title is there in both states, while m_placeholder
// and m_details take turns below it.
QWidget *SavedQueryDetailPane::makeHeader()
{
    auto *header = new QWidget(this);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("savedQueryTitle"));
    // A query name is the user's own text; as plain text, a name such as "<b>x</b>" appears
    // literally instead of being rendered as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(Typography::font(Typography::Style::title3, QFont::DemiBold));
    // Delete sits in the title row, outside m_details, so showQuery has to hide it separately.
    m_delete = LibrarySheetKit::button(QStringLiteral("Delete"), header);
    m_delete->setObjectName(QStringLiteral("deleteSavedQueryButton"));
    LibrarySheetKit::makeDestructive(m_delete);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(m_title, 1, Qt::AlignTop);
    titleRow->addWidget(m_delete, 0, Qt::AlignTop);

    QLabel *placeholder = LibrarySheetKit::secondaryText(
        QStringLiteral("Saved queries can be reopened into the current tab or a new query tab."), header);
    placeholder->setFont(Typography::font(Typography::Style::callout));
    placeholder->setWordWrap(true);
    m_placeholder = placeholder;

    // The chips, the date and the four action buttons share this one parent, so a single
    // setVisible call switches them together.
    m_details = new QWidget(header);
    m_database = chip(IconFactory::Symbol::cylinderSplit1x2, m_details);
    m_database->setObjectName(QStringLiteral("savedQueryDatabaseChip"));
    m_folder = chip(IconFactory::Symbol::folder, m_details);
    m_folder->setObjectName(QStringLiteral("savedQueryFolderChip"));
    m_updated = LibrarySheetKit::secondaryText(QString(), m_details);
    m_updated->setObjectName(QStringLiteral("savedQueryUpdated"));
    m_updated->setFont(Typography::font(Typography::Style::caption));
    auto *meta = new QHBoxLayout;
    meta->setSpacing(8);
    meta->addWidget(m_database);
    meta->addWidget(m_folder);
    meta->addWidget(m_updated);
    meta->addStretch(1);

    m_open = LibrarySheetKit::button(QStringLiteral("Open"), m_details);
    m_open->setObjectName(QStringLiteral("openSavedQueryButton"));
    LibrarySheetKit::makeProminent(m_open);
    m_openInNewTab = LibrarySheetKit::button(QStringLiteral("Open in New Tab"), m_details);
    m_openInNewTab->setObjectName(QStringLiteral("openSavedQueryInNewTabButton"));
    m_replace = LibrarySheetKit::button(QStringLiteral("Replace From Editor"), m_details);
    m_replace->setObjectName(QStringLiteral("replaceFromEditorButton"));
    // Set only here: the editor's text does not change during the pane's life, so showQuery need
    // not touch this button. A blank text leaves nothing to replace a query with.
    m_replace->setEnabled(!SavedQueryRules::isBlank(m_currentSQL));
    m_edit = LibrarySheetKit::button(QStringLiteral("Edit"), m_details);
    m_edit->setObjectName(QStringLiteral("editSavedQueryButton"));
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    for (QPushButton *button : {m_open, m_openInNewTab, m_replace, m_edit})
        actions->addWidget(button);
    actions->addStretch(1);

    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(10);
    details->addLayout(meta);
    details->addLayout(actions);

    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addLayout(titleRow);
    layout->addWidget(m_placeholder);
    layout->addWidget(m_details);

    // Wraps an action so that it looks up m_query at the moment of the click. The connections are
    // made before a query has been shown, so none could be bound here. With no query the click
    // does nothing, and otherwise the action gets whatever showQuery stored last.
    const auto withQuery = [this](auto act) {
        // act is captured by value because the lambda passed in is a temporary, gone long before
        // the first click.
        return [this, act] {
            if (m_query)
                act(*m_query);
        };
    };
    QObject::connect(m_delete, &QPushButton::clicked, this,
                     withQuery([this](const SavedQuery &q) { emit deleteRequested(q); }));
    QObject::connect(m_open, &QPushButton::clicked, this,
                     withQuery([this](const SavedQuery &q) { emit openRequested(q, false); }));
    QObject::connect(m_openInNewTab, &QPushButton::clicked, this,
                     withQuery([this](const SavedQuery &q) { emit openRequested(q, true); }));
    QObject::connect(m_replace, &QPushButton::clicked, this,
                     withQuery([this](const SavedQuery &q) { emit replaceRequested(q); }));
    QObject::connect(m_edit, &QPushButton::clicked, this,
                     withQuery([this](const SavedQuery &q) { emit editRequested(q); }));
    return header;
}

// Builds the stack's two pages. Their order matters: the empty state is added first and gets index
// 0, the query page gets index 1, and showQuery selects the latter by that number.
QWidget *SavedQueryDetailPane::makeBody()
{
    m_body = new QStackedWidget(this);

    m_emptyState = new QWidget(m_body);
    m_emptyState->setObjectName(QStringLiteral("savedQueryEmptyState"));
    auto *icon = new QLabel(m_emptyState);
    icon->setPixmap(IconFactory::pixmap(IconFactory::Symbol::booksVertical, Appearance::tertiaryLabel(palette()), 32,
                                        devicePixelRatioF()));
    QLabel *title = LibrarySheetKit::headline(QStringLiteral("Select a saved query"), m_emptyState);
    QLabel *text = LibrarySheetKit::secondaryText(
        QStringLiteral("Save frequently used SQL and reopen it whenever you need it."), m_emptyState);
    text->setFont(Typography::font(Typography::Style::callout));
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(10);
    empty->addStretch(1);
    // The casts give the list one element type; a mix of QLabel and QWidget pointers would not be
    // deduced.
    for (QWidget *item : {static_cast<QWidget *>(icon), static_cast<QWidget *>(title), static_cast<QWidget *>(text)})
        empty->addWidget(item, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    m_body->addWidget(m_emptyState);

    // Each box scrolls its own text, so a long query never pushes the editor's
    // text out of reach and is laid out only as far as it is shown.
    auto *content = new QWidget(m_body);
    m_sql = LibrarySheetKit::codeBox(13, content);
    m_sql->setObjectName(QStringLiteral("savedQuerySQL"));
    auto *current = LibrarySheetKit::codeBox(13, content);
    current->setObjectName(QStringLiteral("currentEditorSQL"));
    // Only the palette of this box is changed, so the editor's text looks fainter than the saved
    // SQL beside it.
    QPalette secondary = current->palette();
    secondary.setColor(QPalette::Text, Appearance::secondaryLabel(secondary));
    current->setPalette(secondary);
    current->setPlainText(m_currentSQL);
    m_currentEditorBox = makeBox(QStringLiteral("Current Editor"), current);
    // Decided once, as the text is fixed. When the box is hidden the layout gives it no room, and
    // the SQL box takes the whole height; otherwise the equal stretch factors share it.
    m_currentEditorBox->setVisible(!SavedQueryRules::isBlank(m_currentSQL));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);
    layout->addWidget(makeBox(QStringLiteral("SQL"), m_sql), 1);
    layout->addWidget(m_currentEditorBox, 1);
    m_body->addWidget(content);
    return m_body;
}

// Wraps a text box in a captioned card and returns the card, which the caller still has to put
// into a layout.
QWidget *SavedQueryDetailPane::makeBox(const QString &title, QPlainTextEdit *text)
{
    // The card takes over the text's present parent, so this must be read before the text is moved
    // into the card below.
    auto *box = new OutlinedBox(text->parentWidget());
    auto *caption = LibrarySheetKit::secondaryText(title, box);
    caption->setFont(Typography::font(Typography::Style::subheadline, QFont::DemiBold));
    text->setParent(box);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(10);
    layout->addWidget(caption);
    layout->addWidget(text, 1);
    return box;
}

// Converts to local time before splitting into date and time, because the day itself can change:
// 23:30 UTC on the 4th reads 01:30 on the 5th for a user two hours ahead.
QString SavedQueryDetailPane::updatedText(const QDateTime &updatedAt)
{
    const QLocale locale;
    const QDateTime local = updatedAt.toLocalTime();
    return QStringLiteral("Updated ") + locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral(", ")
           + locale.toString(local.time(), QLocale::ShortFormat);
}

// Brings every varying widget in line with query, or with the empty state for nullopt. It may be
// called again with the same query, for instance after a rename, and then leaves the SQL box
// alone.
void SavedQueryDetailPane::showQuery(const std::optional<SavedQuery> &query)
{
    // Must be worked out before m_query is overwritten on the next line. Same id and same SQL
    // gives false, even if name or folder differ; another id gives true even for equal SQL. After
    // the empty state m_query holds nothing, so the next query counts as changed.
    const bool changed = !m_query || !query || m_query->id != query->id || m_query->sql != query->sql;
    m_query = query;
    m_title->setText(query ? query->name : QStringLiteral("Choose a Saved Query"));
    m_delete->setVisible(query.has_value());
    m_placeholder->setVisible(!query);
    m_details->setVisible(query.has_value());
    // The hidden widgets keep their old texts; they are filled again before they are next shown.
    if (!query) {
        m_body->setCurrentWidget(m_emptyState);
        return;
    }
    m_database->setText(query->database.value_or(QString()));
    // A missing database is a nullopt, while a missing folder is an empty string, hence the two
    // different tests.
    m_database->setVisible(query->database.has_value());
    m_folder->setText(query->group);
    m_folder->setVisible(!query->group.isEmpty());
    m_updated->setText(updatedText(query->updatedAt));
    // Setting the text again would reset the box's scroll position, cursor and selection, so an
    // update that leaves the SQL alone does not disturb someone reading it.
    if (changed)
        m_sql->setPlainText(query->sql);
    m_body->setCurrentIndex(1);
}
