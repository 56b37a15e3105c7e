/*
 * Edits one column definition through a form whose state lives in m_draft. Controls write their
 * field of the draft, and showDraft carries the draft back to the controls and sets visibility and
 * the submit button. Presets take the same path: they change the draft first and let showDraft
 * fill the fields. Submitting is a coroutine that passes a copy of the draft to m_onSubmit, waits,
 * and closes the sheet only on success. While it waits, the callback's side can use startWork to
 * show a spinner and a seconds counter in the header.
 */
#include "views/structure/ColumnEditorSheet.h"

#include "look/Appearance.h"
#include "views/common/BusySpinner.h"
#include "views/common/CheckBox.h"
#include "views/common/SegmentedControl.h"
#include "views/common/SheetCard.h"
#include "look/Typography.h"

#include "viewmodel/AppViewModel.h"
#include "viewmodel/MySQLDefaultExpressionPreset.h"
#include "viewmodel/MySQLTypePreset.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Mode = ColumnDraft::DefaultMode;

// Plain text format keeps QLabel from reading markup in the given text.
QLabel *editorSecondaryLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette));
    label->setPalette(palette);
    return label;
}

// The title becomes the first widget of the card's content, so whatever callers add to content()
// ends up below it.
SheetCard *card(const QString &title, QWidget *parent)
{
    auto *card = new SheetCard(parent);
    card->content()->addWidget(editorSecondaryLabel(title, Typography::font(Typography::Style::caption, QFont::DemiBold), card));
    return card;
}

// InstantPopup opens the menu on press, without a separate arrow or delay. The button owns its
// menu, which starts empty; callers add the actions through menu().
QToolButton *menuButton(const QString &title, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button;
}

}

// The existing column only decides the subtitle. The values in the fields come from the draft, so
// a caller editing a column has to pass a draft already filled from it.
ColumnEditorSheet::ColumnEditorSheet(AppViewModel &vm, const QString &title, const QString &submitLabel,
                                     std::optional<ColumnInfo> existing, ColumnDraft draft, Submit onSubmit,
                                     QWidget *parent)
    : SheetFrame(QSize(sheetWidth, sheetHeight), title,
                 existing ? QStringLiteral("Change the name, type, or defaults for this column.")
                          : QStringLiteral("Define a new column for the selected table."),
                 parent)
    , m_draft(std::move(draft))
    , m_onSubmit(std::move(onSubmit))
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("columnEditorSheet"));
    addDismissButton(QStringLiteral("Cancel"));
    m_workSpinner = new BusySpinner(14, this);
    m_workLabel = editorSecondaryLabel(QString(), Typography::font(Typography::Style::caption), this);
    m_workLabel->setObjectName(QStringLiteral("columnEditorWork"));
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced. Both widgets stay hidden until startWork.
    for (QWidget *work : {static_cast<QWidget *>(m_workSpinner), static_cast<QWidget *>(m_workLabel)}) {
        addHeaderAccessory(work);
        work->hide();
    }
    m_workTicks.setInterval(1000);
    QObject::connect(&m_workTicks, &QTimer::timeout, this, &ColumnEditorSheet::showWork);
    // The returned task is dropped; a QCoro task starts at once and runs on without its handle,
    // which is why submit has to guard against the sheet being deleted.
    QObject::connect(addPrimaryButton(submitLabel), &QPushButton::clicked, this, [this] { submit(); });
    showErrorsOf(vm, QSize(sheetWidth, sheetHeightWithError));
    body()->addWidget(buildForm());
    body()->addStretch(1);
    // Must follow buildForm: showDraft dereferences the controls, which are null until the form is
    // built.
    showDraft();
}

bool ColumnEditorSheet::canSubmit(const ColumnDraft &draft)
{
    // Trimming serves only this test: a name of two spaces is refused, while " id" passes and
    // stays in the draft with its space.
    return !draft.name.trimmed().isEmpty() && !draft.type.trimmed().isEmpty();
}

QWidget *ColumnEditorSheet::buildForm()
{
    auto *form = new QWidget(this);
    const QFont caption = Typography::font(Typography::Style::caption);

    SheetCard *identity = card(QStringLiteral("Identity"), form);
    m_name = new QLineEdit(identity);
    m_name->setPlaceholderText(QStringLiteral("new_column"));
    m_type = new QLineEdit(identity);
    m_type->setPlaceholderText(QStringLiteral("VARCHAR(255)"));
    m_presets = menuButton(QStringLiteral("Presets"), identity);
    for (const MySQLTypePreset preset : allCases<MySQLTypePreset>()) {
        const QString text = rawValue(preset);
        // The text is captured by value because it is local to the loop while the action lives on.
        // Going through showDraft also updates the submit button, since a preset can turn a blank
        // type into a valid one.
        QObject::connect(m_presets->menu()->addAction(text), &QAction::triggered, this, [this, text] {
            m_draft.type = text;
            showDraft();
        });
    }
    auto *nameGroup = new QVBoxLayout;
    nameGroup->setSpacing(5);
    nameGroup->addWidget(editorSecondaryLabel(QStringLiteral("Column Name"), caption, identity));
    nameGroup->addWidget(m_name);
    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(8);
    typeRow->addWidget(m_type, 1);
    typeRow->addWidget(m_presets);
    auto *typeGroup = new QVBoxLayout;
    typeGroup->setSpacing(5);
    typeGroup->addWidget(editorSecondaryLabel(QStringLiteral("Type"), caption, identity));
    typeGroup->addLayout(typeRow);
    auto *groups = new QHBoxLayout;
    groups->setSpacing(12);
    groups->addLayout(nameGroup, 1);
    groups->addLayout(typeGroup, 1);
    identity->content()->addLayout(groups);

    SheetCard *options = card(QStringLiteral("Options"), form);
    options->setFixedSize(210, 148);
    m_nullable = new CheckBox(QStringLiteral("Nullable"), options);
    m_autoIncrement = new CheckBox(QStringLiteral("Auto Increment"), options);
    options->content()->addWidget(m_nullable);
    options->content()->addWidget(m_autoIncrement);
    options->content()->addStretch(1);

    SheetCard *defaults = card(QStringLiteral("Default"), form);
    // Same height as the options card beside it, so the two cards line up. Being fixed, it also
    // stays the same when the value controls below are hidden.
    defaults->setFixedHeight(148);
    QStringList modes;
    // The segments follow allCases order; the click handler and showDraft both convert between
    // index and mode through that same list, so the three must stay in step.
    for (const Mode mode : allCases<Mode>())
        modes.append(rawValue(mode));
    m_defaultMode = new SegmentedControl(modes, defaults);
    m_defaultValue = new QLineEdit(defaults);
    m_defaultValue->setPlaceholderText(QStringLiteral("Default value"));
    // Checkbox and menu share one parent widget, so showDraft can hide or show the pair with a
    // single call.
    m_expressionRow = new QWidget(defaults);
    m_expression = new CheckBox(QStringLiteral("Use as SQL function or expression"), m_expressionRow);
    m_expression->setFont(Typography::font(Typography::Style::caption2));
    m_expressions = menuButton(QStringLiteral("Common Expressions"), m_expressionRow);
    m_expressions->setFont(Typography::font(Typography::Style::caption2));
    for (const MySQLDefaultExpressionPreset preset : allCases<MySQLDefaultExpressionPreset>()) {
        const QString text = rawValue(preset);
        // A preset needs all three fields set together: the mode that uses a value, the flag that
        // marks it as an expression, and the text itself.
        QObject::connect(m_expressions->menu()->addAction(text), &QAction::triggered, this, [this, text] {
            m_draft.defaultMode = Mode::value;
            m_draft.defaultIsExpression = true;
            m_draft.defaultValue = text;
            showDraft();
        });
    }
    auto *expressionRow = new QHBoxLayout(m_expressionRow);
    expressionRow->setContentsMargins(0, 0, 0, 0);
    expressionRow->setSpacing(10);
    expressionRow->addWidget(m_expression);
    expressionRow->addStretch(1);
    expressionRow->addWidget(m_expressions);
    auto *defaultStack = new QVBoxLayout;
    defaultStack->setSpacing(8);
    defaultStack->addWidget(m_defaultMode, 0, Qt::AlignLeft);
    defaultStack->addWidget(m_defaultValue);
    defaultStack->addWidget(m_expressionRow);
    defaultStack->addStretch(1);
    defaults->content()->addLayout(defaultStack);

    auto *secondRow = new QHBoxLayout;
    secondRow->setSpacing(14);
    secondRow->addWidget(options, 0, Qt::AlignTop);
    secondRow->addWidget(defaults, 1, Qt::AlignTop);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(identity);
    layout->addLayout(secondRow);

    // Every control writes its one field of the draft.
    QObject::connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited is emitted for the user's edits but not for setText, so showDraft can fill
        // the fields without ending up back in these handlers.
        m_draft.name = text;
        showDraft();
    });
    QObject::connect(m_type, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_draft.type = text;
        showDraft();
    });
    // No showDraft here: neither flag affects canSubmit or the visibility of another control.
    // toggled also fires when showDraft calls setChecked, but then it writes back the value the
    // draft already has.
    QObject::connect(m_nullable, &QAbstractButton::toggled, this, [this](bool on) { m_draft.isNullable = on; });
    QObject::connect(m_autoIncrement, &QAbstractButton::toggled, this, [this](bool on) { m_draft.isAutoIncrement = on; });
    QObject::connect(m_defaultMode, &SegmentedControl::segmentClicked, this, [this](int index) {
        // An index outside the list falls back to no default.
        m_draft.defaultMode = allCases<Mode>().value(index, Mode::none);
        showDraft();
    });
    QObject::connect(m_defaultValue, &QLineEdit::textEdited, this, [this](const QString &text) { m_draft.defaultValue = text; });
    QObject::connect(m_expression, &QAbstractButton::toggled, this, [this](bool on) { m_draft.defaultIsExpression = on; });
    return form;
}

// Brings the controls in line with m_draft and m_submitting. Call it after any change to the draft
// made in code, and after edits that can affect the submit button or what is visible.
void ColumnEditorSheet::showDraft()
{
    // Only fields that differ are written, so a cursor in a field stays put.
    if (m_name->text() != m_draft.name)
        m_name->setText(m_draft.name);
    if (m_type->text() != m_draft.type)
        m_type->setText(m_draft.type);
    m_nullable->setChecked(m_draft.isNullable);
    m_autoIncrement->setChecked(m_draft.isAutoIncrement);
    m_defaultMode->setCurrentIndex(int(allCases<Mode>().indexOf(m_draft.defaultMode)));
    if (m_defaultValue->text() != m_draft.defaultValue)
        m_defaultValue->setText(m_draft.defaultValue);
    m_expression->setChecked(m_draft.defaultIsExpression);
    // Hidden, not cleared: switching back shows what was there.
    const bool value = m_draft.defaultMode == Mode::value;
    m_defaultValue->setVisible(value);
    m_expressionRow->setVisible(value);
    // Both conditions count: typing during a submission runs this method too, and a valid draft
    // alone would enable the button again.
    submitButton()->setEnabled(canSubmit(m_draft) && !m_submitting);
}

void ColumnEditorSheet::startWork(const QString &text)
{
    m_workText = text;
    // Room for the text and an hour of seconds: the header gives an
    // accessory no more than it asks for.
    m_workLabel->setMinimumWidth(m_workLabel->fontMetrics().horizontalAdvance(text + QStringLiteral(" 0000 s")));
    // The clock has to start before showWork reads it. Calling showWork directly at the end shows
    // "0 s" at once, not only after the first one-second tick.
    m_workTime.start();
    m_workTicks.start();
    m_workSpinner->show();
    m_workLabel->show();
    showWork();
}

void ColumnEditorSheet::endWork()
{
    // submit calls this after every answer, even when startWork was not used; stopping an idle
    // timer and hiding hidden widgets then changes nothing.
    m_workTicks.stop();
    m_workSpinner->hide();
    m_workLabel->hide();
}

void ColumnEditorSheet::showWork()
{
    // Integer division drops the fraction, so 2900 ms reads as "2 s".
    m_workLabel->setText(m_workText + u' ' + QString::number(m_workTime.elapsed() / 1000) + QStringLiteral(" s"));
}

QCoro::Task<> ColumnEditorSheet::submit()
{
    // Stops a second run while the first is waiting, whatever started it.
    if (m_submitting)
        co_return;
    // The sheet can be deleted during the wait, so everything used across it lives in the
    // coroutine: a guarded pointer to the sheet, and copies of the callback and the draft. Calling
    // the copy keeps the callable and its captures alive until it has answered, and later edits do
    // not reach the submitted draft.
    QPointer<ColumnEditorSheet> self(this);
    const Submit onSubmit = m_onSubmit;
    const ColumnDraft draft = m_draft;
    m_submitting = true;
    // Disables the button before the wait begins.
    showDraft();
    const bool succeeded = co_await onSubmit(draft);
    // No member may be touched before this check, since the sheet may be gone.
    if (!self)
        co_return;
    // Cleared before showDraft, which would otherwise leave the button disabled after a failure.
    // Closing comes last, when the sheet is back in its idle state.
    m_submitting = false;
    endWork();
    showDraft();
    if (succeeded)
        accept();
}
