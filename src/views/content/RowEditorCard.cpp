/*
 * Shows one column of the row editor as a card with a header, one input and a validation message.
 * The column's input kind decides which input is built, and the others are left out. Date and
 * one-line inputs write each edit to the shared RowEditorState at once, while the multi-line box
 * only marks itself as pending until commitPendingText() is called. In the other direction,
 * showValue() and showMessage() copy the state's text and error into the widgets.
 */
#include "views/content/RowEditorCard.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/CapsuleBadge.h"
#include "views/common/RawTextEdit.h"
#include "views/common/WrappedTextLabel.h"
#include "views/content/DateValueInput.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

CapsuleBadge *badge(const QString &text, CapsuleBadge::ColorRole color, QWidget *parent)
{
    auto *label = new CapsuleBadge(5, 2, 0.12, parent);
    label->setFont(Typography::font(Typography::Style::caption2));
    label->setColorRole(color);
    label->setText(text);
    return label;
}

QPushButton *cardSmallButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Inside a dialog a push button is auto-default, and Return in a field could then press it;
    // this turns that off.
    button->setAutoDefault(false);
    button->setFont(Typography::font(Typography::Style::subheadline));
    return button;
}

}

RowEditorCard::RowEditorCard(const ColumnInfo &column, RowEditorState &state, QWidget *parent)
    : RoundedPanel(10, &Appearance::controlBackground, parent)
    , m_column(column)
    , m_state(state)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    layout->addWidget(makeHeader());

    const RowEditorState::InputKind kind = RowEditorState::inputKind(column);
    // Exactly one input is made here. The methods that serve several kinds, such as showValue(),
    // test the input pointers to find out which one the card has.
    switch (kind) {
    case RowEditorState::InputKind::dateAndTime:
    case RowEditorState::InputKind::dateOnly:
    case RowEditorState::InputKind::timeOnly:
        layout->addWidget(makeDateInput(kind));
        break;
    case RowEditorState::InputKind::multiLine:
        layout->addWidget(makeTextEditor());
        break;
    case RowEditorState::InputKind::oneLine:
        layout->addWidget(makeLineEdit());
        break;
    }

    m_message = new WrappedTextLabel(this);
    m_message->setObjectName(QStringLiteral("columnMessage"));
    m_message->setFont(Typography::font(Typography::Style::caption2));
    m_message->setColorRole(&Appearance::destructive);
    // The label takes no room in the card until showMessage() has an error to show.
    m_message->hide();
    layout->addWidget(m_message);
}

QWidget *RowEditorCard::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    auto *name = new WrappedTextLabel(header);
    name->setObjectName(QStringLiteral("columnName"));
    name->setFont(Typography::systemFont(12, QFont::Medium));
    name->setMaxLines(1);
    name->setText(m_column.field);
    auto *type = new WrappedTextLabel(header);
    type->setObjectName(QStringLiteral("columnType"));
    type->setFont(Typography::font(Typography::Style::caption));
    type->setColorRole(&Appearance::secondaryLabel);
    type->setMaxLines(1);
    type->setText(m_column.type);
    // A short name or type stays whole; long ones share the width, each
    // keeping enough to be recognised.
    name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    type->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // The size hint depends on the text and font, so this must come after both are set. A name
    // that wants 90 pixels gets a minimum of 90 and is never squeezed; one that wants 400 may
    // shrink to 150.
    name->setMinimumWidth(qMin(name->sizeHint().width(), 150));
    type->setMinimumWidth(qMin(type->sizeHint().width(), 80));
    row->addWidget(name, 0, Qt::AlignVCenter);
    row->addWidget(type, 0, Qt::AlignVCenter);
    if (m_column.isNullable())
        row->addWidget(badge(QStringLiteral("nullable"), &Appearance::secondaryLabel, header), 0, Qt::AlignVCenter);
    if (RowEditorState::isPrimaryKey(m_column))
        row->addWidget(badge(QStringLiteral("PK"), &Appearance::accent, header), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return header;
}

QWidget *RowEditorCard::makeDateInput(RowEditorState::InputKind kind)
{
    auto *input = new QWidget(this);
    auto *row = new QHBoxLayout(input);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    m_dateInput = new DateValueInput(dateKindOfColumnType(m_column.type), DateValueInput::Reading::lenient, input);
    m_dateInput->field()->setPlaceholderText(m_state.emptyHint(m_column));
    // Only the user's picks and typing emit edited, so showing a text from the state does not
    // write it back.
    QObject::connect(m_dateInput, &DateValueInput::edited, this,
                     [this](const QString &text) { m_state.setText(m_column.field, text); });
    row->addWidget(m_dateInput);

    // A column that cannot be NULL gets no Clear button, and m_clear is not assigned here.
    if (m_column.isNullable()) {
        m_clear = cardSmallButton(QStringLiteral("Clear"), input);
        m_clear->setObjectName(QStringLiteral("clearButton"));
        QObject::connect(m_clear, &QPushButton::clicked, this, [this] {
            // The state is changed first and the input then reloads from it, so the state remains
            // the one source of the value.
            m_state.clear(m_column);
            showPicker();
        });
        row->addWidget(m_clear);
    }
    // Only a pure time column says "Now"; a date and a date with time both say "Today", though all
    // three run the same setToNow().
    m_now = cardSmallButton(kind == RowEditorState::InputKind::timeOnly ? QStringLiteral("Now") : QStringLiteral("Today"),
                            input);
    m_now->setObjectName(QStringLiteral("nowButton"));
    QObject::connect(m_now, &QPushButton::clicked, this, [this] {
        m_state.setToNow(m_column);
        showPicker();
    });
    row->addWidget(m_now);
    row->addStretch(1);
    return input;
}

QWidget *RowEditorCard::makeTextEditor()
{
    auto *frame = new RoundedPanel(8, &Appearance::controlBackground, this);
    frame->setBorder(&Appearance::separator, 0.6);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(8, 6, 8, 6);
    m_textEdit = new RawTextEdit(frame);
    m_textEdit->setObjectName(QStringLiteral("textEditor"));
    m_textEdit->setFrameShape(QFrame::NoFrame);
    m_textEdit->setFont(Typography::systemFont(13));
    // The viewport paints no background of its own, so the panel behind it shows through.
    m_textEdit->viewport()->setAutoFillBackground(false);
    // The frame's layout already gives the inner spacing of 8 and 6 pixels, so the document adds
    // none.
    m_textEdit->document()->setDocumentMargin(0);
    // As in a one-line field: an empty box says what it stands for, so a
    // NULL is told apart from the empty text.
    m_textEdit->setPlaceholderText(m_state.emptyHint(m_column));
    layout->addWidget(m_textEdit);
    frame->setFixedHeight(96);
    // Copying the whole text into the state at each keystroke would be costly for long values, so
    // an edit only sets a flag. The old validation error goes at once, since it was about the text
    // before the edit.
    QObject::connect(m_textEdit, &RawTextEdit::userEdited, this, [this] {
        m_textPending = true;
        m_state.removeValidationError(m_column.field);
    });
    return frame;
}

QWidget *RowEditorCard::makeLineEdit()
{
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    // The default limit of 32,767 would cut a long VARCHAR value.
    m_lineEdit->setMaxLength(std::numeric_limits<int>::max());
    m_lineEdit->setPlaceholderText(m_state.emptyHint(m_column));
    // textEdited is emitted for the user's typing but not for setText(), so showValue() does not
    // write the value back to the state.
    QObject::connect(m_lineEdit, &QLineEdit::textEdited, this,
                     [this](const QString &text) { m_state.setText(m_column.field, text); });
    return m_lineEdit;
}

// Loads the column's text from the state into whichever input the card has. Text typed in the
// multi-line box but not yet committed is replaced, so commit it first if it must be kept.
void RowEditorCard::showValue()
{
    const QString text = m_state.text(m_column.field);
    if (m_lineEdit)
        m_lineEdit->setText(text);
    if (m_textEdit) {
        m_textEdit->setRawText(text);
        // The box now equals the state again, so a later commitPendingText() has nothing to write.
        m_textPending = false;
    }
    if (m_dateInput)
        showPicker();
}

// Null for a card without a date input, so callers must check the result.
QDateTimeEdit *RowEditorCard::picker() const
{
    return m_dateInput ? m_dateInput->picker() : nullptr;
}

// Needs a date input: showValue() checks for one, and the Clear and Now buttons exist only beside
// one.
void RowEditorCard::showPicker()
{
    m_dateInput->showText(m_state.text(m_column.field), m_column.type);
}

void RowEditorCard::showMessage()
{
    // A column without an error yields an empty string, which hides the label again.
    const QString message = m_state.validationErrors().value(m_column.field);
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

// Must run before the state's texts are read for a save, or the latest typing in a multi-line box
// would be missing. Calling it again without a new edit does nothing.
void RowEditorCard::commitPendingText()
{
    // The flag is set only by the multi-line box's edit handler, so past this check m_textEdit
    // exists. An untouched box never writes to the state.
    if (!m_textPending)
        return;
    m_state.setText(m_column.field, m_textEdit->rawText());
    m_textPending = false;
}
