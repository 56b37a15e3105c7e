/*
 * Ties the primary button to the name field and passes the trimmed name to the submit callback
 * through saveThenClose.
 */
#include "views/sidebar/TableNameSheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TableNameSheet::TableNameSheet(const QString &title, const QString &subtitle, const QString &primaryTitle, QSize size,
                               const QString &currentName, const QString &firstName,
                               Submit onSubmit, QWidget *parent)
    : SidebarSheet(title, subtitle, primaryTitle, size, parent)
    , m_currentName(currentName)
    , m_onSubmit(std::move(onSubmit))
    , m_name(textField(QStringLiteral("table_name"), firstName))
{
    m_name->setObjectName(QStringLiteral("tableNameField"));
    form()->setSpacing(12);
    form()->addWidget(m_name);
    QObject::connect(m_name, &QLineEdit::textChanged, this, [this] { primaryButton()->setEnabled(canSubmit()); });
    // The seeded text was set before the connection above, so it sent no signal here and needs a
    // first check.
    primaryButton()->setEnabled(canSubmit());
}

bool TableNameSheet::canSubmit() const
{
    const QString name = m_name->text().trimmed();
    // With "users" as the present name, "users " is trimmed to the same text and refused.
    return !name.isEmpty() && name != m_currentName;
}

void TableNameSheet::primaryPressed()
{
    if (m_onSubmit)
        saveThenClose([onSubmit = m_onSubmit, name = m_name->text().trimmed()] { return onSubmit(name); });
}
