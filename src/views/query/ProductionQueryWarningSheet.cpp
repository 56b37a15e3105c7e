/*
 * Asks the user to confirm, preview or cancel a statement, and answers through three callbacks.
 * The constructor lays out the warning's texts, the statement and the buttons. Run Anyway and
 * Preview Rows call their callbacks directly, while cancelling goes through reject, which tells
 * the host and then closes the dialog. Return is disarmed twice, in showEvent for the buttons and
 * in keyPressEvent for the dialog, so confirming takes a deliberate action.
 */
#include "views/query/ProductionQueryWarningSheet.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(const QString &text, const QFont &font, bool secondary, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Set ahead of the text so that names or SQL fragments containing angle brackets appear
    // literally and are not taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(font);
    if (secondary) {
        QPalette palette = label->palette();
        // The colour is worked out from the parent's palette, then written into a copy of the
        // label's own, so only the text colour differs from its surroundings.
        palette.setColor(QPalette::WindowText, Appearance::secondaryLabel(parent->palette()));
        label->setPalette(palette);
    }
    return label;
}

QString buttonText(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The orange shield of the header.
class ShieldSymbol : public QWidget {
public:
    explicit ShieldSymbol(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(34, 34);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        IconFactory::paint(painter, QRectF(rect()), IconFactory::Symbol::shieldExclamationmark, QColor(0xFF, 0x95, 0x00),
                           2.2);
    }
};

}

// The three callbacks are stored differently: onCancel is kept as a member because reject can be
// reached in several ways, while the other two move into the click handlers of their single
// buttons. Any of them may be empty.
ProductionQueryWarningSheet::ProductionQueryWarningSheet(const ProductionQueryWarning &warning,
                                                         std::function<void()> onPreview,
                                                         std::function<void()> onRunAnyway,
                                                         std::function<void()> onCancel, QWidget *parent)
    : QDialog(parent)
    , onCancel_(std::move(onCancel))
    , cancel_(new QPushButton(QStringLiteral("Cancel"), this))
    , runAnyway_(new QPushButton(QStringLiteral("Run Anyway"), this))
    , statement_(new QPlainTextEdit(this))
{
    setWindowTitle(buttonText(warning.title()));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    // Header.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(textLabel(warning.title(), Typography::font(Typography::Style::title3, QFont::DemiBold), false,
                               QStringLiteral("warningTitle"), this));
    // The position and already-run lines exist only when the warning supplies them; otherwise no
    // label is made and the column closes up without a gap.
    if (const std::optional<QString> position = warning.positionText())
        texts->addWidget(textLabel(*position, Typography::font(Typography::Style::subheadline, QFont::Medium), true,
                                   QStringLiteral("warningPosition"), this));
    if (const std::optional<QString> alreadyRun = warning.alreadyRunText())
        texts->addWidget(textLabel(*alreadyRun, Typography::font(Typography::Style::subheadline, QFont::Medium), true,
                                   QStringLiteral("warningAlreadyRun"), this));
    texts->addWidget(textLabel(warning.estimateText(), Typography::font(Typography::Style::body, QFont::Medium), false,
                               QStringLiteral("warningEstimate"), this));
    texts->addWidget(textLabel(warning.limitText(), Typography::font(Typography::Style::body), true,
                               QStringLiteral("warningLimit"), this));
    // What the statement reaches beyond its rows says why better than its reason.
    const QString reason = warning.reachText ? *warning.reachText : reasonText(warning.reason);
    texts->addWidget(textLabel(reason, Typography::font(Typography::Style::subheadline), true,
                               QStringLiteral("warningReason"), this));
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 20);
    header->setSpacing(12);
    // Aligned to the top so the shield stays beside the title however many lines the texts wrap
    // to.
    header->addWidget(new ShieldSymbol(this), 0, Qt::AlignTop);
    header->addLayout(texts, 1);

    // The statement.
    auto *section = new QVBoxLayout;
    section->setContentsMargins(20, 16, 20, 20);
    section->setSpacing(8);
    section->addWidget(textLabel(QStringLiteral("Statement"), Typography::font(Typography::Style::caption, QFont::DemiBold),
                                 true, QStringLiteral("statementCaption"), this));
    statement_->setObjectName(QStringLiteral("warningStatement"));
    statement_->setReadOnly(true);
    // Must follow setReadOnly, which resets the interaction flags; this adds keyboard selection,
    // so the statement can be selected and copied without a mouse.
    statement_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    statement_->setPlainText(warning.statement);
    statement_->setFont(Typography::monospacedFont(13));
    // The box stays between 120 and 160 pixels, so a long statement scrolls and cannot push the
    // buttons down.
    statement_->setMinimumHeight(120);
    statement_->setMaximumHeight(160);
    statement_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    statement_->document()->setDocumentMargin(12);
    statement_->setFrameShape(QFrame::NoFrame);
    QPalette box = statement_->palette();
    box.setColor(QPalette::Base, Appearance::controlBackground(palette()));
    statement_->setPalette(box);
    section->addWidget(statement_);

    // Buttons.
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    runAnyway_->setObjectName(QStringLiteral("runAnywayButton"));
    QPalette destructive = runAnyway_->palette();
    // Only the active and inactive groups are recoloured, so a disabled button would keep its
    // ordinary disabled look.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        destructive.setColor(group, QPalette::Button, Appearance::destructive(palette()));
        destructive.setColor(group, QPalette::ButtonText, Qt::white);
    }
    runAnyway_->setPalette(destructive);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 20, 20, 20);
    buttons->addWidget(cancel_);
    // The button depends on the warning carrying preview SQL; without it onPreview is never used,
    // even if the host passed one.
    if (warning.previewSQL) {
        preview_ = new QPushButton(QStringLiteral("Preview Rows"), this);
        preview_->setObjectName(QStringLiteral("previewButton"));
        buttons->addWidget(preview_);
        QObject::connect(preview_, &QPushButton::clicked, this, [onPreview = std::move(onPreview)] {
            // Calling an empty std::function throws, so an absent callback makes the click do
            // nothing.
            if (onPreview)
                onPreview();
        });
    }
    // The stretch keeps Run Anyway at the far right, apart from Cancel and Preview Rows on the
    // left.
    buttons->addStretch(1);
    buttons->addWidget(runAnyway_);
    QObject::connect(cancel_, &QPushButton::clicked, this, &ProductionQueryWarningSheet::reject);
    // The click does not close the sheet itself, so that is left to the callback. Closing it
    // through reject would also run the cancel callback, whereas accept does not.
    QObject::connect(runAnyway_, &QPushButton::clicked, this, [onRunAnyway = std::move(onRunAnyway)] {
        if (onRunAnyway)
            onRunAnyway();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addLayout(section);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addLayout(buttons);
}

QString ProductionQueryWarningSheet::reasonText(ProductionQueryWarning::Reason reason)
{
    // There is no default branch, so compilers can warn when a new reason lacks a text. A value
    // outside the listed ones falls through to the empty string.
    switch (reason) {
    case ProductionQueryWarning::Reason::missingWhere:
        return QStringLiteral("This statement does not include a WHERE clause. That is the most common way to damage "
                              "production data by accident.");
    case ProductionQueryWarning::Reason::exceedsLimit:
        return QStringLiteral("This statement targets more rows than the configured production safety threshold.");
    case ProductionQueryWarning::Reason::estimateUnavailable:
        return QStringLiteral("Because this statement is complex, SQL Vexel could not build a reliable preflight count. "
                              "It is being treated as unsafe.");
    case ProductionQueryWarning::Reason::destructiveDDL:
        return QStringLiteral("This statement performs a destructive schema operation. SQL Vexel requires an explicit "
                              "confirmation before running it on a safeguarded connection.");
    }
    return QString();
}

void ProductionQueryWarningSheet::showEvent(QShowEvent *event)
{
    // A dialog's push buttons press on Return by default; none does here.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        // Both flags need clearing: auto-default lets a dialog pick a button as default when it
        // opens or when the button gets the focus, and default marks one already picked. Doing
        // this on show covers the optional preview button as well.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    QDialog::showEvent(event);
}

void ProductionQueryWarningSheet::keyPressEvent(QKeyEvent *event)
{
    // QDialog would look for a default button to press on these keys. Accepting the event also
    // stops it from reaching the parent. Other keys go on to QDialog, where Escape calls reject.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The shared end of the Cancel button, Escape and closing the window, so the host hears of each.
void ProductionQueryWarningSheet::reject()
{
    // Runs while the sheet is still open. The callback must not delete the sheet directly, because
    // QDialog::reject still works on it afterwards; deleteLater is fine.
    if (onCancel_)
        onCancel_();
    QDialog::reject();
}
