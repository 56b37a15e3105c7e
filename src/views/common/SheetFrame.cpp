/*
 * Assembles a sheet from header, divider, optional banner and body, and runs its sizing, errors,
 * saving and closing. applySize hands a designed size to the growth object, which calls back to
 * wantedSize for what the content needs. The view model's message and a refused save share one
 * error row, created by makeErrorBanner. Cancelling goes through reject, which the dismiss button
 * gates, while a finished save closes through accept.
 */
#include "views/common/SheetFrame.h"

#include "viewmodel/AppViewModel.h"
#include "look/Appearance.h"
#include "views/common/ErrorRow.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/common/SheetGrowth.h"
#include "views/common/WrappedTextLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SheetFrame::SheetFrame(QSize size, const QString &title, const QString &subtitle, QWidget *parent)
    : QDialog(parent)
    , m_size(size)
    , m_sizeWithError(size)
    , m_growth(new SheetGrowth(this, size))
    , m_title(new WrappedTextLabel(this))
    , m_subtitle(new WrappedTextLabel(this))
    , m_accessories(new QHBoxLayout)
    , m_buttons(new QHBoxLayout)
    , m_layout(new QVBoxLayout(this))
    , m_body(new QVBoxLayout)
{
    setWindowModality(Qt::WindowModal);
    m_growth->setWanted([this] { return wantedSize(); });
    // During construction the callback reaches this class's own wantedSize, not an override, and
    // no scrolling form exists yet, so nothing is grown here. Overrides count from later calls,
    // such as the one on show.
    applySize(size);

    m_title->setObjectName(QStringLiteral("sheetTitle"));
    m_title->setFont(Typography::font(Typography::Style::headline));
    m_subtitle->setObjectName(QStringLiteral("sheetSubtitle"));
    m_subtitle->setFont(Typography::font(Typography::Style::caption));
    m_subtitle->setColorRole(&Appearance::secondaryLabel);
    setHeaderLineLimits(1, 2);
    setTitleText(title);
    setSubtitleText(subtitle);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);

    m_accessories->setSpacing(10);
    m_buttons->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 14);
    header->setSpacing(10);
    header->addLayout(titles, 1);
    header->addLayout(m_accessories);
    header->addLayout(m_buttons);

    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The order matters to setBanner: header 0, divider 1, body 2. A banner inserted at 2 moves
    // the body to 3.
    m_layout->addLayout(header);
    m_layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    m_layout->addLayout(m_body, 1);
}

QString SheetFrame::titleText() const
{
    return m_title->text();
}

QString SheetFrame::subtitleText() const
{
    return m_subtitle->text();
}

void SheetFrame::setTitleText(const QString &title)
{
    setWindowTitle(title);
    m_title->setText(title);
}

void SheetFrame::setSubtitleText(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

void SheetFrame::setHeaderLineLimits(int titleLines, int subtitleLines)
{
    m_title->setMaxLines(titleLines);
    m_subtitle->setMaxLines(subtitleLines);
}

// Asks isHidden and not isVisible, because a banner meant to be seen is still not visible while
// the sheet itself is not shown.
bool SheetFrame::showsBanner() const
{
    return m_banner && !m_banner->isHidden();
}

QPushButton *SheetFrame::textButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(QString(title).replace(u'&', QStringLiteral("&&")), parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    const QSize hint = button->sizeHint();
    button->setMinimumSize(hint.width() + 4, hint.height() + 4);
    return button;
}

void SheetFrame::makeProminent(QPushButton *button)
{
    // Disabled, it looks like any other button: the disabled group keeps
    // the style's colours.
    QPalette prominent = button->palette();
    // Inactive is coloured too, so the button keeps its look when the window loses activation.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        prominent.setColor(group, QPalette::Button, Appearance::accent(prominent));
        prominent.setColor(group, QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
    }
    button->setPalette(prominent);
}

void SheetFrame::addHeaderAccessory(QWidget *widget)
{
    m_accessories->addWidget(widget, 0, Qt::AlignVCenter);
}

QPushButton *SheetFrame::addHeaderButton(const QString &title)
{
    QPushButton *button = textButton(title, this);
    m_buttons->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

QPushButton *SheetFrame::addPrimaryButton(const QString &title)
{
    Q_ASSERT(!m_primary);
    m_primary = addHeaderButton(title);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    makeProminent(m_primary);
    return m_primary;
}

QPushButton *SheetFrame::addDismissButton(const QString &title)
{
    Q_ASSERT(!m_dismiss);
    m_dismiss = addHeaderButton(title);
    m_dismiss->setObjectName(QStringLiteral("dismissButton"));
    // Changing a button's text replaces its shortcut, so relabelling this button later means
    // setting the shortcut again.
    m_dismiss->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape));
    QObject::connect(m_dismiss, &QPushButton::clicked, this, &SheetFrame::reject);
    return m_dismiss;
}

QVBoxLayout *SheetFrame::addScrollingForm(const QMargins &padding, int spacing)
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sheetScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With no horizontal bar, content wider than the viewport would be cut off; scrollContentWants
    // therefore asks for the content's minimum width plus a vertical bar.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(padding);
    outer->setSpacing(0);
    auto *form = new QVBoxLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(spacing);
    outer->addLayout(form);
    // The stretch takes the spare height, which keeps the form's items at the top and not spread
    // apart.
    outer->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    m_body->addWidget(scroll, 1);
    // wantedSize measures this one area, so after a second call only the newer form counts.
    m_scrollForm = scroll;
    // A layout request from the content, such as a row appearing, then sizes the shown sheet
    // again.
    m_growth->follow(content);
    return form;
}

void SheetFrame::setBanner(QWidget *banner)
{
    Q_ASSERT(!m_banner);
    m_banner = banner;
    // Under the header's divider, over the body.
    m_layout->insertWidget(2, banner);
}

// The view model and the error row must both be in place before followError runs, as it reads the
// one and writes to the other.
void SheetFrame::showErrorsOf(AppViewModel &vm, QSize sizeWithError)
{
    m_vm = &vm;
    m_sizeWithError = sizeWithError;
    makeErrorBanner();
    QObject::connect(&vm, &AppViewModel::errorMessageChanged, this, &SheetFrame::followError);
    followError();
}

void SheetFrame::makeErrorBanner()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("sheetErrorArea"));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_errorRow = new ErrorRow(area);
    m_errorRow->setMaxLines(4);
    column->addWidget(m_errorRow);
    column->addWidget(new SeparatorLine(Qt::Horizontal, area));
    setBanner(area);
}

void SheetFrame::saveThenClose(Save save)
{
    if (m_saving || !save)
        return;
    // Set before the call because the coroutine starts at once: a save that finishes without
    // suspending clears the flag inside awaitSave, and setting it afterwards would block every
    // later save.
    m_saving = true;
    awaitSave(this, std::move(save));
}

// Static, with a guarded pointer, because the sheet can be destroyed during the wait; after it,
// members are touched only once self has been checked.
QCoro::Task<> SheetFrame::awaitSave(QPointer<SheetFrame> self, Save save)
{
    // The callback lives in this frame: the sheet may close while it runs.
    QCoro::Task<SaveRefusal> saving = save();
    const SaveRefusal refusal = co_await std::move(saving);
    if (!self)
        co_return;
    self->m_saving = false;
    // accept does not pass through reject, so a finished save closes the sheet even while the
    // dismiss button is disabled, and without running dismissing().
    if (refusal)
        self->showRefusal(*refusal);
    else
        self->accept();
}

void SheetFrame::showRefusal(const QString &refusal)
{
    // A sheet that never called showErrorsOf gets its row on the first refusal, and later ones
    // reuse it.
    if (!m_errorRow)
        makeErrorBanner();
    m_errorRow->setText(refusal);
    m_banner->setVisible(true);
    if (m_vm)
        return;  // the view model's error row sizes the sheet
    // Measured after the text is set, since the way it wraps at the designed width decides the
    // height.
    const int rowHeight =
        m_banner->hasHeightForWidth() ? m_banner->heightForWidth(m_size.width()) : m_banner->sizeHint().height();
    // Counted from the designed size each time, so repeated refusals do not add up: 600 by 400
    // with a 37-pixel row is 600 by 437, however often it is refused.
    applySize(m_size + QSize(0, rowHeight));
}

// A view model that is gone counts as having no message, which hides the banner and returns to the
// plain size.
void SheetFrame::followError()
{
    const std::optional<QString> message = m_vm ? m_vm->errorMessage() : std::nullopt;
    m_errorRow->setText(message.value_or(QString()));
    m_banner->setVisible(message.has_value());
    applySize(message ? m_sizeWithError : m_size);
}

// Without a scrolling form the size is invalid, which is smaller than any designed side and so
// grows nothing.
QSize SheetFrame::wantedSize() const
{
    return m_scrollForm ? SheetGrowth::scrollContentWants(this, m_scrollForm) : QSize();
}

void SheetFrame::fitToContent()
{
    m_growth->apply();
}

void SheetFrame::applySize(QSize designed)
{
    m_growth->setDesigned(designed);
    m_growth->apply();
}

void SheetFrame::showEvent(QShowEvent *event)
{
    // Only the first show clears the message; hiding the sheet and showing it again keeps one that
    // came up since.
    if (m_vm && !m_clearedError) {
        m_clearedError = true;
        m_vm->setErrorMessage(std::nullopt);
    }
    // Buttons a sheet made itself default to pressing on Return in a dialog.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        // The search also finds buttons inside child windows, such as a dialog opened over the
        // sheet; those keep their own defaults.
        if (button->window() != this)
            continue;
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Sized and placed by its growth on the way.
    QDialog::showEvent(event);
}

void SheetFrame::keyPressEvent(QKeyEvent *event)
{
    // Swallowed here because QDialog would answer a plain Escape with reject.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A sheet without a dismiss button refuses as well, so one has to be added before the user can
// cancel.
void SheetFrame::reject()
{
    // The title bar's close button and QDialog's own Escape come here too.
    if (!m_dismiss || !m_dismiss->isEnabled())
        return;
    // Runs while the sheet is still open and its error still set, so an override can read both.
    dismissing();
    // The failure the sheet showed belonged to what was cancelled: it must
    // not stay over the window's unrelated content.
    if (m_vm && m_vm->errorMessage() && showsBanner())
        m_vm->setErrorMessage(std::nullopt);
    QDialog::reject();
}
