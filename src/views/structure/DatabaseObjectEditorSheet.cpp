/*
 * Connects the form's widgets to a DatabaseObjectEditorState, which holds the kind, name and
 * definition and decides whether they can be saved. User edits go into the state first, and then
 * the save button is updated from it; choosing a kind or resetting the template also writes the
 * state's new values back into the widgets. Saving hands those values to a coroutine that awaits
 * the callback and closes the sheet only on success.
 */
#include "views/structure/DatabaseObjectEditorSheet.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/RawTextEdit.h"
#include "views/common/RoundedPanel.h"
#include "views/structure/DatabaseObjectBrowserRules.h"
#include "views/structure/SecondaryLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ObjectKind = DatabaseObjectInfo::Kind;

// A caption over its field, 5 pixels apart.
QVBoxLayout *group(const QString &caption, QWidget *field, QWidget *parent)
{
    auto *label = new SecondaryLabel(caption, parent);
    label->setFont(Typography::font(Typography::Style::caption));
    auto *column = new QVBoxLayout;
    column->setSpacing(5);
    column->addWidget(label);
    column->addWidget(field);
    return column;
}

}

DatabaseObjectEditorSheet::DatabaseObjectEditorSheet(AppViewModel &vm, Mode mode, OnSave onSave, QWidget *parent)
    : SheetFrame(plainSize, QString(), QString(), parent)
    , m_state(std::move(mode))
    , m_onSave(std::move(onSave))
    , m_type(new QComboBox(this))
    , m_name(new QLineEdit(this))
    , m_definition(new RawTextEdit(this))
{
    setObjectName(QStringLiteral("databaseObjectEditor"));
    const bool editing = m_state.mode().isEdit();
    setTitleText(m_state.title());
    setSubtitleText(m_state.subtitle());
    addDismissButton(QStringLiteral("Cancel"));
    addPrimaryButton(m_state.saveTitle());
    showErrorsOf(vm, sizeWithError);

    m_type->setObjectName(QStringLiteral("objectTypePicker"));
    m_type->setAccessibleName(QStringLiteral("Type"));
    // The kind travels as item data, so finding a row and reading a choice back do not depend on
    // the order of the rows.
    for (const ObjectKind kind : DatabaseObjectBrowserRules::kinds)
        m_type->addItem(DatabaseObjectInfo::title(kind), int(kind));
    m_type->setCurrentIndex(m_type->findData(int(m_state.selectedKind())));
    m_type->setFixedWidth(160);
    // An edit keeps the kind and name of the existing object; only the definition can be changed.
    m_type->setEnabled(!editing);

    m_name->setObjectName(QStringLiteral("objectNameField"));
    m_name->setPlaceholderText(QStringLiteral("object_name"));
    m_name->setText(m_state.objectName());
    m_name->setEnabled(!editing);

    auto *fields = new QHBoxLayout;
    fields->setSpacing(12);
    fields->addLayout(group(QStringLiteral("Type"), m_type, this), 0);
    fields->addLayout(group(QStringLiteral("Name"), m_name, this), 1);
    if (!editing) {
        m_resetTemplate = textButton(QStringLiteral("Reset Template"), this);
        m_resetTemplate->setObjectName(QStringLiteral("resetTemplateButton"));
        auto *resetColumn = new QVBoxLayout;
        // The neighbouring fields sit below a caption and a gap of 5 pixels. The top margin lowers
        // the button, which has no caption, to about their level.
        resetColumn->setContentsMargins(0, 22, 0, 0);
        resetColumn->addWidget(m_resetTemplate);
        resetColumn->addStretch(1);
        fields->addLayout(resetColumn, 0);
    }

    m_definition->setObjectName(QStringLiteral("objectDefinitionEditor"));
    m_definition->setFont(Typography::monospacedFont(12));
    m_definition->setFrameShape(QFrame::NoFrame);
    m_definition->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab types a tab character into the SQL and does not move to the next field.
    m_definition->setTabChangesFocus(false);
    // With a transparent base and an unfilled viewport, the rounded panel behind shows through;
    // otherwise the editor would paint a square background over it.
    QPalette clear = m_definition->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_definition->setPalette(clear);
    m_definition->viewport()->setAutoFillBackground(false);
    auto *panel = new RoundedPanel(10, &Appearance::controlBackground, this);
    panel->setBorder(&Appearance::separator, 0.45);
    panel->setMinimumHeight(320);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    panelLayout->addWidget(m_definition);
    showDefinition();

    auto *form = new QVBoxLayout;
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(14);
    form->addLayout(fields);
    form->addLayout(group(QStringLiteral("Definition"), panel, this), 1);
    body()->addLayout(form, 1);

    // The activated signal comes only from a user's choice, so the setCurrentIndex call in
    // kindChosen does not trigger it again. The same holds for textEdited below, which setText
    // does not emit.
    QObject::connect(m_type, &QComboBox::activated, this, &DatabaseObjectEditorSheet::kindChosen);
    QObject::connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.setObjectName(text);
        followCanSave();
    });
    QObject::connect(m_definition, &RawTextEdit::userEdited, this, [this] {
        m_state.setDefinition(m_definition->rawText());
        followCanSave();
    });
    if (m_resetTemplate)
        QObject::connect(m_resetTemplate, &QPushButton::clicked, this, &DatabaseObjectEditorSheet::resetTemplate);
    QObject::connect(primaryButton(), &QPushButton::clicked, this, &DatabaseObjectEditorSheet::savePressed);
    // Sets the button for the initial content, before any edit has happened.
    followCanSave();
}

void DatabaseObjectEditorSheet::kindChosen(int index)
{
    m_state.changeKind(ObjectKind(m_type->itemData(index).toInt()));
    // The widgets are filled from the state after the change, not from the index chosen, so they
    // show whatever the state made of it, including a changed name or template.
    m_type->setCurrentIndex(m_type->findData(int(m_state.selectedKind())));
    m_name->setText(m_state.objectName());
    setTitleText(m_state.title());
    showDefinition();
    followCanSave();
}

void DatabaseObjectEditorSheet::resetTemplate()
{
    m_state.resetTemplate();
    showDefinition();
    followCanSave();
}

void DatabaseObjectEditorSheet::showDefinition()
{
    m_definition->setRawText(m_state.definition());
}

void DatabaseObjectEditorSheet::followCanSave()
{
    primaryButton()->setEnabled(m_state.canSave());
}

void DatabaseObjectEditorSheet::savePressed()
{
    // The flag is needed besides the button's own state: followCanSave looks at canSave alone, so
    // typing during a save can leave the button enabled.
    if (m_saving || !m_state.canSave())
        return;
    // Set before the call, because a QCoro task starts running at once. If the callback finished
    // without suspending, save would already have cleared the flag, and setting it afterwards
    // would block every later save.
    m_saving = true;
    save(this, m_onSave, m_state.selectedKind(), m_state.trimmedName(), m_state.definition());
}

// Static, with a guarded pointer in place of this, so that the code after the await can tell
// whether the sheet still exists.
QCoro::Task<> DatabaseObjectEditorSheet::save(QPointer<DatabaseObjectEditorSheet> self, OnSave onSave, ObjectKind kind,
                                              QString name, QString definition)
{
    // The callback and its arguments live in this task: the editor may be
    // closed while the save runs.
    QCoro::Task<bool> saving = onSave(kind, std::move(name), std::move(definition));
    const bool saved = co_await std::move(saving);
    // The sheet was destroyed during the wait: the result is dropped and no member is touched.
    if (!self)
        co_return;
    // Cleared on failure too, so the sheet stays open with its text and the user can try again.
    self->m_saving = false;
    if (saved)
        self->accept();
}
