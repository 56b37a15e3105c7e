#pragma once

#include "views/common/AlertDialog.h"
#include "views/common/CheckBox.h"
#include "views/common/ErrorRow.h"
#include "views/common/MenuLabelButton.h"
#include "views/common/TrashButton.h"
#include "support/WidgetPictures.h"
#include "views/content/TableFilterSheetFixture.h"
#include "views/structure/AddUniqueConstraintSheet.h"
#include "views/structure/ColumnChecklist.h"
#include "views/structure/PrimaryKeyCard.h"
#include "views/structure/StorageOptionsCard.h"
#include "views/structure/TableOptionsSheet.h"
#include "views/structure/UniqueConstraintRow.h"
#include "views/structure/UniqueConstraintsCard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Driving the table options sheet and its nested sheets as a user does.
namespace OptionsDriving {

using SheetDriving::click;

// Replaces a field's text as typing does: the old text erased by keys, the
// new one in one key event carrying it (any letters, as an input method
// sends them).
inline void type(QLineEdit *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    if (text.isEmpty())
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

// Presses Ctrl+Escape where the keyboard focus is, as a user does.
inline void pressCtrlEscape()
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Escape, Qt::ControlModifier);
}

inline void tick(ColumnChecklist *checklist, const QString &column)
{
    CheckBox *box = checklist->checkBox(column);
    ASSERT_NE(box, nullptr) << column.toStdString();
    box->ensurePolished();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

inline QPushButton *alertButton(AlertDialog *alert, const QString &text)
{
    for (QPushButton *button : alert->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Opens the nested sheet with "Add Unique" and waits for it.
inline AddUniqueConstraintSheet *openAddUnique(TableOptionsSheet &sheet)
{
    click(sheet.uniqueConstraintsCard()->addButton());
    AddUniqueConstraintSheet *nested = sheet.addUniqueSheet();
    EXPECT_NE(nested, nullptr);
    if (nested) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(nested));
    }
    return nested;
}

// Clicks the trash button of the row of the constraint named name and
// returns the confirmation it opened.
inline AlertDialog *askToDrop(TableOptionsSheet &sheet, const QString &name)
{
    for (UniqueConstraintRow *row : sheet.uniqueConstraintsCard()->rows()) {
        if (row->index().name == name) {
            click(row->trashButton());
            AlertDialog *alert = sheet.dropConfirmation();
            EXPECT_NE(alert, nullptr);
            return alert;
        }
    }
    ADD_FAILURE() << "no row " << name.toStdString();
    return nullptr;
}

inline QStringList listedConstraints(const TableOptionsSheet &sheet)
{
    QStringList names;
    for (UniqueConstraintRow *row : sheet.uniqueConstraintsCard()->rows())
        names.append(row->index().name + u':' + row->index().columns.join(u','));
    return names;
}

}
