/*
 * Lays out an editor sheet around its banner and buttons, and leads both the submit button and the
 * keyboard shortcuts to the submitRequested() of the subclass.
 */
#include "views/content/EditorSheet.h"

#include "views/content/ErrorBanner.h"

#include <QPushButton>
#include <QShortcut>

EditorSheet::EditorSheet(AppViewModel &vm, QSize size, const QString &title, const QString &subtitle,
                         const QString &submitLabel, QWidget *parent)
    : SheetFrame(size, title, subtitle, parent)
    , m_banner(new ErrorBanner(vm, this))
{
    setHeaderLineLimits(2, 3);
    addDismissButton(QStringLiteral("Cancel"));
    QPushButton *submit = addPrimaryButton(submitLabel);
    setBanner(m_banner);

    QObject::connect(submit, &QPushButton::clicked, this, [this] { submitRequested(); });
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut.
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, this);
        QObject::connect(shortcut, &QShortcut::activated, this, [this] {
            // A shortcut belongs to the sheet and still fires while the button is disabled, so the
            // button's state is checked here.
            if (submitButton()->isEnabled())
                submitRequested();
        });
    }
}
