/*
 * Shows the create statement of a table or view in a read-only code view, with a button that
 * copies it. The content comes from two independent sources: m_details gives the statement and
 * m_item gives the titles, and each has a setter that refreshes just its own part. Display and
 * copying both go through shownStatement, so they agree on the text. The Copied confirmation is a
 * small state of its own, changed only through setDidCopy and ended by a timer or by hiding the
 * sheet.
 */
#include "views/structure/CreateStatementSheet.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/common/CapsuleBadge.h"
#include "views/common/RoundedPanel.h"
#include "views/common/SheetGrowth.h"
#include "views/structure/PaletteRoleText.h"
#include "views/structure/ReadOnlyCodeView.h"
#include "views/common/TransferLabels.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Side of the square symbol widget, in pixels; the symbol is painted to fill it.
constexpr int copySymbolSize = 12;

// A symbol in the secondary colour, looked up at each paint so it follows
// the theme.
class SecondarySymbol : public QWidget {
public:
    SecondarySymbol(IconFactory::Symbol symbol, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(copySymbolSize, copySymbolSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        IconFactory::paint(painter, QRectF(rect()), m_symbol, Appearance::secondaryLabel(palette()), 1.2);
    }

private:
    IconFactory::Symbol m_symbol;
};

// Stands in for an empty statement, so the code view is not left blank.
const QString noStatement = QStringLiteral("No create statement available.");

}

// Title and subtitle start empty because showItem sets them at the end of the constructor, the
// same way as for a later setItem.
CreateStatementSheet::CreateStatementSheet(TableDetails details, SidebarItem item, QWidget *parent)
    : SheetFrame(QSize(620, 440), QString(), QString(), parent)
    , m_details(std::move(details))
    , m_item(std::move(item))
    , m_copy(addHeaderButton(QStringLiteral("Copy")))
    , m_definitionLabel(
          TransferLabels::plain(this, Typography::font(Typography::Style::caption, QFont::DemiBold), &Appearance::secondaryLabel))
    , m_code(new ReadOnlyCodeView(this))
{
    m_copy->setObjectName(QStringLiteral("copyButton"));
    // Wide enough for either label, so the header does not jump.
    const std::unique_ptr<QPushButton> widest(SheetFrame::textButton(QStringLiteral("Copied"), nullptr));
    // The measuring button has no parent and is never shown; the unique_ptr deletes it when the
    // constructor ends.
    m_copy->setMinimumWidth(widest->minimumWidth());
    addDismissButton(QStringLiteral("Done"));
    QObject::connect(m_copy, &QPushButton::clicked, this, &CreateStatementSheet::copyStatement);
    // One timeout per confirmation; a repeating timer would keep firing after the label is back to
    // Copy.
    m_copiedReset.setSingleShot(true);
    // A coarse timer may fire a little early; the confirmation lasts its full time.
    m_copiedReset.setTimerType(Qt::PreciseTimer);
    m_copiedReset.setInterval(copiedMilliseconds);
    QObject::connect(&m_copiedReset, &QTimer::timeout, this, [this] { setDidCopy(false); });

    m_definitionLabel->setObjectName(QStringLiteral("definitionLabel"));
    auto *readOnly = new CapsuleBadge(8, 4, 0.1, this);
    readOnly->setObjectName(QStringLiteral("readOnlyTag"));
    readOnly->setFont(Typography::font(Typography::Style::caption2, QFont::DemiBold));
    readOnly->setColorRole(&Appearance::secondaryLabel);
    // The tag's text and capsule follow a change between light and dark.
    PaletteRoleText::follow(readOnly, &Appearance::secondaryLabel);
    readOnly->setText(QStringLiteral("Read only"));
    auto *labelLine = new QHBoxLayout;
    labelLine->setContentsMargins(0, 0, 0, 0);
    labelLine->setSpacing(8);
    auto *symbolAndText = new QHBoxLayout;
    symbolAndText->setSpacing(5);
    symbolAndText->addWidget(new SecondarySymbol(IconFactory::Symbol::docPlaintext, this), 0, Qt::AlignVCenter);
    symbolAndText->addWidget(m_definitionLabel, 0, Qt::AlignVCenter);
    labelLine->addLayout(symbolAndText);
    labelLine->addWidget(readOnly, 0, Qt::AlignVCenter);
    labelLine->addStretch(1);

    auto *codeCard = new RoundedPanel(14, &Appearance::controlBackground, this);
    codeCard->setBorder(&Appearance::separator, 0.5);
    auto *cardLayout = new QVBoxLayout(codeCard);
    // Inside the card's one-pixel border.
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->addWidget(m_code);
    m_code->setObjectName(QStringLiteral("statementView"));

    // The body sits on the window background.
    auto *area = new RoundedPanel(0, &Appearance::windowBackground, this);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(16, 16, 16, 16);
    areaLayout->setSpacing(12);
    areaLayout->addLayout(labelLine);
    // The stretch gives the card all spare height, so a taller sheet shows more of the statement
    // while the label line keeps its size.
    areaLayout->addWidget(codeCard, 1);
    body()->addWidget(area, 1);

    showItem();
    m_code->setText(shownStatement());
}

QSize CreateStatementSheet::wantedSize() const
{
    // Measures the text now in the view, so the view has to be updated before the sheet is fitted
    // again.
    return SheetGrowth::plainTextWants(this, m_code, m_code->text());
}

void CreateStatementSheet::setDetails(const TableDetails &details)
{
    // Compared before m_details is overwritten, as afterwards the two would be equal. A reload
    // that brings the same statement then leaves the view and the sheet's size alone, while the
    // other details are still stored.
    const bool otherStatement = details.createStatement != m_details.createStatement;
    m_details = details;
    if (otherStatement) {
        m_code->setText(shownStatement());
        fitToContent();
    }
}

void CreateStatementSheet::setItem(const SidebarItem &item)
{
    // The statement is not touched here; when the sheet moves to another item, its details have to
    // arrive through setDetails.
    m_item = item;
    showItem();
}

QString CreateStatementSheet::shownStatement() const
{
    return m_details.createStatement.isEmpty() ? noStatement : m_details.createStatement;
}

void CreateStatementSheet::copyStatement()
{
    // Copies exactly what the view was given, which for an empty statement is the placeholder
    // sentence.
    QApplication::clipboard()->setText(shownStatement());
    setDidCopy(true);
}

void CreateStatementSheet::hideEvent(QHideEvent *event)
{
    // The confirmation ends with the sheet.
    m_copiedReset.stop();
    // setDidCopy(false) restores the label but does not stop the timer, hence the separate stop
    // before it. A sheet shown again starts with Copy.
    setDidCopy(false);
    SheetFrame::hideEvent(event);
}

void CreateStatementSheet::setDidCopy(bool didCopy)
{
    // A copy made while Copied is showing returns here: the clipboard already has the text, but
    // label and countdown stay as they are. A reset with nothing to reset ends here too.
    if (didCopy == m_didCopy)
        return;
    m_didCopy = didCopy;
    // Only the change to true starts the countdown: more copies meanwhile do
    // not prolong it.
    if (didCopy)
        m_copiedReset.start();
    m_copy->setText(didCopy ? QStringLiteral("Copied") : QStringLiteral("Copy"));
}

void CreateStatementSheet::showItem()
{
    // Every kind other than view gets the table wording.
    const bool isView = m_item.kind == SidebarItem::Kind::view;
    setTitleText(isView ? QStringLiteral("Create View") : QStringLiteral("Create Table"));
    // Database shop and name orders give "shop.orders"; the names are joined as they are, without
    // quoting, for display.
    setSubtitleText(m_item.database + u'.' + m_item.name);
    m_definitionLabel->setText(isView ? QStringLiteral("View Definition") : QStringLiteral("Table Definition"));
}
