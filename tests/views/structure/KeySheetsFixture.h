#pragma once

#include "support/QtPrinters.h"
#include "support/TempDatabase.h"
#include "support/WidgetPictures.h"
#include "support/TypedText.h"
#include "support/TestConnection.h"
#include "viewmodel/ViewModelFixture.h"

#include "service/SQLQuoting.h"
#include "views/common/AlertDialog.h"
#include "views/common/CommandRefusal.h"
#include "views/common/ErrorRow.h"
#include "views/common/TrashButton.h"
#include "views/common/WrappedTextLabel.h"
#include "views/structure/AddForeignKeySheet.h"
#include "views/structure/AddIndexSheet.h"
#include "views/structure/ForeignKeyManagerSheet.h"
#include "views/structure/IndexBadge.h"
#include "views/structure/IndexManagerSheet.h"
#include "views/structure/KeyListArea.h"
#include "views/structure/KeyListRow.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

// A connected view model in the Structure mode over a fresh database, and
// the two managers built and rebuilt from it as the Structure tab does:
// plain values, callbacks that run the view model's commands on the table
// selected when the sheet was built and answer the error they left, and the
// reloaded lists passed in again whenever the view model publishes them.
class KeySheetsFixture : public ViewModelFixture {
protected:
    // `items` carries the indexes, `nodes` the foreign keys (one to itself,
    // two to `parent` with the four rules between them); `other` is a second
    // table to reference.
    void SetUp() override
    {
        m_database.exec(QString::fromUtf8(
            "CREATE TABLE parent (id INT PRIMARY KEY, code INT NOT NULL, label VARCHAR(40), UNIQUE KEY uq_code (code));"
            "CREATE TABLE other (ref INT PRIMARY KEY, name VARCHAR(20));"
            "CREATE TABLE items (id INT NOT NULL, region INT NOT NULL, sku VARCHAR(20) NOT NULL, title VARCHAR(100),"
            " body TEXT, qty INT, PRIMARY KEY (id), KEY composite (region, sku), UNIQUE KEY uq_sku (sku),"
            " FULLTEXT KEY ft_body (body), KEY `i``d.'\xC3\xA9 x` (qty));"
            "CREATE TABLE nodes (id INT PRIMARY KEY, up_id INT NULL, parent_id INT NULL, parent_code INT NULL,"
            " other_ref INT NULL, `we``ird \xC3\xA9` VARCHAR(5),"
            " CONSTRAINT fk_self FOREIGN KEY (up_id) REFERENCES nodes (id) ON DELETE SET NULL ON UPDATE CASCADE,"
            " CONSTRAINT fk_parent FOREIGN KEY (parent_id) REFERENCES parent (id) ON DELETE CASCADE ON UPDATE RESTRICT,"
            " CONSTRAINT fk_code FOREIGN KEY (parent_code) REFERENCES parent (code)"
            " ON DELETE NO ACTION ON UPDATE SET NULL)"));
        m_vm = newViewModel();
        run(m_vm->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_vm->isConnected());
        run(m_vm->loadDatabaseObjectLists(m_database.name()));
        m_vm->storeActiveTab(ContentTab::structure);
    }

    void TearDown() override
    {
        m_indexes.reset();
        m_keys.reset();
        m_vm.reset();
    }

    SidebarItem table(const QString &name) const { return SidebarItem{m_database.name(), name, SidebarItem::Kind::table}; }

    void select(const QString &name)
    {
        run(m_vm->selectSidebarItem(table(name)));
        ASSERT_EQ(m_vm->errorMessage(), std::nullopt);
        ASSERT_FALSE(m_vm->tableStructure().isEmpty());
    }

    QStringList columnNames() const
    {
        QStringList names;
        for (const ColumnInfo &column : m_vm->tableStructure())
            names.append(column.field);
        return names;
    }
    QString tableLabel() const { return m_vm->selectedItem()->database + u'.' + m_vm->selectedItem()->name; }

    IndexManagerSheet *openIndexManager()
    {
        const SidebarItem item = *m_vm->selectedItem();
        AppViewModel *vm = m_vm.get();
        m_indexes = std::make_unique<IndexManagerSheet>(
            tableLabel(), columnNames(), vm->tableIndexes(),
            [vm, item](QString name, IndexManagerSheet::IndexKind kind, QStringList columns) {
                return refusalAfter(vm, [=](AppViewModel &model) {
                    return model.createIndex(item, name, IndexManagerSheet::rawValue(kind), columns);
                });
            },
            [vm, item](IndexInfo index) { vm->dropIndex(item, index); });
        IndexManagerSheet *sheet = m_indexes.get();
        QObject::connect(vm, &AppViewModel::tableIndexesChanged, sheet, [vm, sheet] { sheet->setIndexes(vm->tableIndexes()); });
        QObject::connect(vm, &AppViewModel::tableStructureChanged, sheet, [this, sheet] { sheet->setColumns(columnNames()); });
        show(sheet);
        return sheet;
    }

    // The loader the Structure tab hands over, unless the test wraps it.
    ForeignKeyManagerSheet::LoadColumns realLoader() const
    {
        AppViewModel *vm = m_vm.get();
        const QString database = m_vm->selectedItem()->database;
        return [vm, database](QString table) { return vm->loadReferencedColumns(table, database); };
    }

    ForeignKeyManagerSheet *openForeignKeyManager(ForeignKeyManagerSheet::LoadColumns loader = {})
    {
        const SidebarItem item = *m_vm->selectedItem();
        AppViewModel *vm = m_vm.get();
        m_keys = std::make_unique<ForeignKeyManagerSheet>(
            tableLabel(), columnNames(), vm->tablesForDatabase().value(item.database), vm->tableForeignKeys(),
            loader ? loader : realLoader(),
            [vm, item](QString name, QString column, QString referencedTable, QString referencedColumn,
                       ForeignKeyManagerSheet::ActionRule onDelete, ForeignKeyManagerSheet::ActionRule onUpdate) {
                return refusalAfter(vm, [=](AppViewModel &model) {
                    return model.createForeignKey(item, name, column, referencedTable, referencedColumn,
                                                  ForeignKeyManagerSheet::rawValue(onDelete),
                                                  ForeignKeyManagerSheet::rawValue(onUpdate));
                });
            },
            [vm, item](ForeignKeyInfo key) { vm->dropForeignKey(item, key); });
        ForeignKeyManagerSheet *sheet = m_keys.get();
        QObject::connect(vm, &AppViewModel::tableForeignKeysChanged, sheet,
                         [vm, sheet] { sheet->setForeignKeys(vm->tableForeignKeys()); });
        show(sheet);
        return sheet;
    }

    static void show(QDialog *sheet)
    {
        sheet->open();
        activate(sheet);
    }
    // Keyboard shortcuts work only in the active window. A sheet counts as
    // active (QWindow::isActive) while its parent sheet is, so the wait is
    // for the application's own active window.
    static void activate(QWidget *sheet)
    {
        sheet->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([sheet] { return QApplication::activeWindow() == sheet; }, 5000));
    }

    // Each listed index as "title|badge|columns".
    static QStringList shownIndexes(IndexManagerSheet *sheet)
    {
        QStringList shown;
        for (QWidget *row : sheet->list()->rows())
            shown.append(row->findChild<WrappedTextLabel *>(QStringLiteral("indexTitle"))->text() + u'|' +
                         row->findChild<IndexBadge *>(QStringLiteral("indexBadge"))->text() + u'|' +
                         row->findChild<WrappedTextLabel *>(QStringLiteral("indexColumns"))->text());
        return shown;
    }
    // Each listed key as "name|reference|rules".
    static QStringList shownForeignKeys(ForeignKeyManagerSheet *sheet)
    {
        QStringList shown;
        for (QWidget *row : sheet->list()->rows())
            shown.append(row->findChild<WrappedTextLabel *>(QStringLiteral("foreignKeyName"))->text() + u'|' +
                         row->findChild<WrappedTextLabel *>(QStringLiteral("foreignKeyReference"))->text() + u'|' +
                         row->findChild<WrappedTextLabel *>(QStringLiteral("foreignKeyRules"))->text());
        return shown;
    }
    static KeyListRow *rowAt(KeyListArea *list, qsizetype i) { return qobject_cast<KeyListRow *>(list->rows().value(i)); }

    // Index name|column|non-unique|type per row of SHOW INDEX, in order.
    QStringList serverIndexes(const QString &name)
    {
        QStringList rows;
        for (const QStringList &row : m_database.rows(QStringLiteral("SHOW INDEX FROM ") + quoteIdentifier(name)))
            rows.append(QStringList{row.value(2), row.value(4), row.value(1), row.value(10)}.join(u'|'));
        return rows;
    }
    // name|delete rule|update rule|referenced table per key of the table.
    QStringList serverForeignKeys(const QString &name)
    {
        QStringList rows;
        for (const QStringList &row : m_database.rows(
                 QStringLiteral("SELECT CONCAT_WS('|', CONSTRAINT_NAME, DELETE_RULE, UPDATE_RULE, REFERENCED_TABLE_NAME)"
                                " FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE()"
                                " AND TABLE_NAME = '") +
                 name + QStringLiteral("' ORDER BY CONSTRAINT_NAME")))
            rows.append(row.value(0));
        return rows;
    }

    // Types as a user does; characters outside ASCII arrive as text.
    static void type(QWidget *target, const QString &text) { typeText(target, text); }
    static void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A check box takes clicks on its box and label, not across its width.
    static void tick(QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    // Waits until the view model's last command ended.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!m_vm->isLoading(), 20000); }

    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<IndexManagerSheet> m_indexes;
    std::unique_ptr<ForeignKeyManagerSheet> m_keys;
};
