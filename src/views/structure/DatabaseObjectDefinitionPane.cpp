/*
 * Lays out a header of titles and buttons over a stack of three pages, and redraws both from one
 * Content value. Each call to showContent sets every text, button state and page anew, so callers
 * pass the whole state and not a change to it. The code view serves definitions and load errors
 * alike; m_codeIsError remembers which of the two it holds, and so which colour it needs. Button
 * clicks are passed on as signals, and the pane changes nothing itself when one is pressed.
 */
#include "views/structure/DatabaseObjectDefinitionPane.h"

#include "look/Appearance.h"
#include "views/common/CentredPage.h"
#include "views/common/IconButton.h"
#include "look/Typography.h"
#include "views/common/BusySpinner.h"
#include "views/common/SeparatorLine.h"
#include "views/structure/ReadOnlyCodeView.h"
#include "views/structure/SecondaryLabel.h"
#include "views/common/SheetFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {


// A bordered header button of the small control size.
QPushButton *paneSmallButton(const QString &title, QWidget *parent)
{
    QPushButton *button = SheetFrame::textButton(title, parent);
    button->setFont(Typography::systemFont(11));
    // Read after the font is set, since the hint depends on it. The minimum is 4 pixels more each
    // way: a hint of 50 by 20 gives 54 by 24.
    const QSize hint = button->sizeHint();
    button->setMinimumSize(hint.width() + 4, hint.height() + 4);
    return button;
}

}

// Members are initialised in the order the class declares them, so m_body has to stay declared
// before m_code, which takes it as its parent. The two page pointers have no value until the body
// of the constructor sets them, which must happen before showContent runs.
DatabaseObjectDefinitionPane::DatabaseObjectDefinitionPane(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_kind(new SecondaryLabel(QString(), this))
    , m_copy(paneSmallButton(QStringLiteral("Copy"), this))
    , m_export(paneSmallButton(QStringLiteral("Export"), this))
    , m_openAsSQL(paneSmallButton(QStringLiteral("Open as SQL"), this))
    , m_edit(paneSmallButton(QStringLiteral("Edit"), this))
    , m_refresh(new IconButton(IconFactory::Symbol::arrowClockwise, this))
    , m_body(new QStackedWidget(this))
    , m_code(new ReadOnlyCodeView(m_body))
    , m_spinner(new BusySpinner(16))
    , m_loadingText(new SecondaryLabel(QStringLiteral("Loading definition…")))
    , m_placeholder(new SecondaryLabel(QStringLiteral("Select an object to inspect its definition.")))
{
    setObjectName(QStringLiteral("definitionPane"));
    setMinimumWidth(380);
    setAutoFillBackground(true);

    m_code->setObjectName(QStringLiteral("definitionCode"));
    m_title->setObjectName(QStringLiteral("definitionTitle"));
    // A label guesses the format by default, and a name that looks like markup would be rendered
    // instead of shown as it is.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Typography::font(Typography::Style::headline));
    // An explicit minimum replaces the one the label derives from its text, so a long object name
    // is cut off and does not force the pane wider.
    m_title->setMinimumWidth(1);
    m_kind->setObjectName(QStringLiteral("definitionKind"));
    m_kind->setFont(Typography::font(Typography::Style::caption));
    m_copy->setObjectName(QStringLiteral("copyDefinitionButton"));
    // As wide as "Copied", so the feedback moves no other button.
    m_copy->setMinimumWidth(m_copy->fontMetrics().horizontalAdvance(QStringLiteral("Copied")) + 28);
    m_export->setObjectName(QStringLiteral("exportDefinitionButton"));
    m_openAsSQL->setObjectName(QStringLiteral("openDefinitionAsSQLButton"));
    m_edit->setObjectName(QStringLiteral("editObjectButton"));
    m_refresh->setObjectName(QStringLiteral("refreshObjectsButton"));
    m_refresh->setToolTip(QStringLiteral("Refresh objects"));

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_kind);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(8);
    // The stretch of 1 gives all spare width to the titles and keeps the buttons at the right
    // edge.
    header->addLayout(titles, 1);
    for (QPushButton *button : {m_copy, m_export, m_openAsSQL, m_edit})
        header->addWidget(button, 0, Qt::AlignVCenter);
    header->addWidget(m_refresh, 0, Qt::AlignVCenter);

    auto *loading = new QHBoxLayout;
    loading->setSpacing(8);
    loading->addStretch(1);
    loading->addWidget(m_spinner);
    loading->addWidget(m_loadingText);
    loading->addStretch(1);
    m_loadingText->setObjectName(QStringLiteral("definitionLoadingText"));
    m_loadingPage = centredPage(loading, m_body);
    auto *hint = new QHBoxLayout;
    hint->addWidget(m_placeholder, 0, Qt::AlignCenter);
    m_placeholder->setObjectName(QStringLiteral("definitionPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholderPage = centredPage(hint, m_body);
    m_body->addWidget(m_code);
    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_placeholderPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(m_body, 1);

    QObject::connect(m_copy, &QPushButton::clicked, this, &DatabaseObjectDefinitionPane::copyRequested);
    QObject::connect(m_export, &QPushButton::clicked, this, &DatabaseObjectDefinitionPane::exportRequested);
    QObject::connect(m_openAsSQL, &QPushButton::clicked, this, &DatabaseObjectDefinitionPane::openAsSQLRequested);
    QObject::connect(m_edit, &QPushButton::clicked, this, &DatabaseObjectDefinitionPane::editRequested);
    QObject::connect(m_refresh, &IconButton::clicked, this, &DatabaseObjectDefinitionPane::refreshRequested);

    // Needed once up front: setCode recolours only when the error flag flips, and the flag starts
    // as false, so a first plain definition would otherwise never get its colour.
    applyCodeColor();
    // An empty Content is the state without a selection: placeholder page, and the four definition
    // buttons hidden.
    showContent(Content{});
}

void DatabaseObjectDefinitionPane::showContent(const Content &content)
{
    const bool selected = content.selectedObject.has_value();
    m_title->setText(selected ? content.selectedObject->name : QStringLiteral("Definition"));
    m_kind->setText(selected ? DatabaseObjectInfo::title(content.selectedObject->kind)
                             : QStringLiteral("Select an object"));
    m_copy->setText(content.didCopyDefinition ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    // Each acts on the definition shown: none while it loads, failed to
    // load or was withheld (the server gives none to an account without
    // rights), so no empty text is copied, written or edited.
    const bool shown = selected && !content.loadError && !content.isLoadingDefinition
        && !content.definitionText.isEmpty();
    // A selection makes the buttons visible, but only a usable definition enables them. The
    // refresh button is left out, so it stays available without a selection.
    for (QPushButton *button : {m_copy, m_export, m_openAsSQL, m_edit}) {
        button->setVisible(selected);
        button->setEnabled(shown);
    }

    // The order sets the priority: an error is shown even while a load is running or with nothing
    // selected, and loading hides a definition that is already there.
    if (content.loadError) {
        setCode(*content.loadError, true);
        m_body->setCurrentWidget(m_code);
    } else if (content.isLoadingDefinition) {
        // The code view keeps its old text behind this page, which lets setCode find it unchanged
        // if the reload brings the same definition.
        m_body->setCurrentWidget(m_loadingPage);
    } else if (selected) {
        // The substitute sentence goes only into the view. The test for enabling the buttons looks
        // at definitionText, so they stay disabled while it shows.
        setCode(content.definitionText.isEmpty() ? QStringLiteral("No definition available.")
                                                 : content.definitionText,
                false);
        m_body->setCurrentWidget(m_code);
    } else {
        m_body->setCurrentWidget(m_placeholderPage);
    }
}

QWidget *DatabaseObjectDefinitionPane::shownBody() const
{
    return m_body->currentWidget();
}

void DatabaseObjectDefinitionPane::setCode(const QString &text, bool isError)
{
    // Set only when it differs: a reload of the same text keeps the scroll
    // position and any selection.
    if (m_code->text() != text)
        m_code->setText(text);
    // Text and colour are compared separately, because an error and a definition could have the
    // same text and would still need different colours.
    if (m_codeIsError != isError) {
        m_codeIsError = isError;
        applyCodeColor();
    }
}

void DatabaseObjectDefinitionPane::applyCodeColor()
{
    // The colours are worked out from the pane's own palette, not from that of the code view they
    // are set on.
    const QPalette around = palette();
    m_code->setTextColor(m_codeIsError ? Appearance::destructive(around) : Appearance::primaryLabel(around));
}

void DatabaseObjectDefinitionPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The colour set on the code view was computed from the earlier palette, so a switch between
    // light and dark needs it computed again.
    if (event->type() == QEvent::PaletteChange)
        applyCodeColor();
}
