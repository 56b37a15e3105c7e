#pragma once

#include "viewmodel/TableFixture.h"

#include "support/TempDatabase.h"

#include "viewmodel/TextPasteboard.h"
#include "views/common/AlertDialog.h"
#include "views/common/SegmentedControl.h"
#include "views/common/TrashButton.h"
#include "views/common/RawTextEdit.h"
#include "views/structure/DatabaseObjectDefinitionPane.h"
#include "views/structure/DatabaseObjectEditorSheet.h"
#include "views/structure/DatabaseObjectList.h"
#include "views/structure/DatabaseObjectRow.h"
#include "views/structure/DatabaseObjectsSheet.h"
#include "views/structure/DatabaseObjectsSheetWiring.h"
#include "views/structure/ReadOnlyCodeView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <memory>

// The objects of the fixture database: triggers before and after inserts on
// orders (one with another account as its definer), a procedure and a
// function of one name, an enabled, a disabled and a replica-only event, and
// procedures with odd names.
inline const char *const databaseObjectsFixtureSQL =
    "CREATE TABLE orders (id INT PRIMARY KEY, created_at DATETIME NULL, total INT NULL);"
    "CREATE TABLE audit_log (id INT AUTO_INCREMENT PRIMARY KEY, note VARCHAR(100));"
    "CREATE DEFINER=`root`@`localhost` TRIGGER orders_bi BEFORE INSERT ON orders FOR EACH ROW"
    " SET NEW.total = COALESCE(NEW.total, 0);"
    "CREATE TRIGGER orders_ai AFTER INSERT ON orders FOR EACH ROW"
    " INSERT INTO audit_log (note) VALUES (CONCAT('order ', NEW.id));"
    "CREATE PROCEDURE twin() SELECT 'procedure twin' AS what;"
    "CREATE FUNCTION twin() RETURNS VARCHAR(20) DETERMINISTIC RETURN 'function twin';"
    "CREATE EVENT nightly_on ON SCHEDULE EVERY 1 DAY DO DELETE FROM audit_log WHERE id < 0;"
    "CREATE EVENT nightly_off ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM audit_log WHERE id < 0;"
    "CREATE EVENT replica_only ON SCHEDULE EVERY 1 DAY DISABLE ON SLAVE DO DELETE FROM audit_log WHERE id < 0;"
    "CREATE PROCEDURE `odd ``name`` \"q\" 'ü'`() SELECT 'odd' AS what;"
    "CREATE PROCEDURE `--lead`() SELECT 'lead' AS what";

// A connected view model with a database selected, a window to present
// sheets over, and the objects sheet as the Structure tab builds it.
class DatabaseObjectsFixture : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        run(m_model->selectDatabase(m_database.name()));
        TextPasteboard::install([this](const QString &text) { m_pasteboard = text; });
        m_window.resize(1000, 700);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    void TearDown() override
    {
        delete m_sheet;
        TextPasteboard::install({});
        TableFixture::TearDown();
        if (!m_account.isEmpty())
            m_database.exec(QStringLiteral("DROP USER '%1'@'%'").arg(m_account));
    }

    // A view model connected as a new account with grants on the fixture
    // database (and more statements run for it first, %1 its name), with
    // the database selected; the account is dropped after the test.
    std::unique_ptr<AppViewModel> otherAccount(const QString &grants, const QString &moreForIt = QString())
    {
        m_account = QStringLiteral("vx_other_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        m_database.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'otherpw'; GRANT %3 ON `%2`.* TO '%1'@'%'")
                            .arg(m_account, m_database.name(), grants));
        if (!moreForIt.isEmpty())
            m_database.exec(moreForIt.arg(m_account));
        SavedConnection connection = serverConnection(m_database.name());
        connection.user = m_account;
        connection.password = QStringLiteral("otherpw");
        std::unique_ptr<AppViewModel> model = newViewModel();
        run(model->connect(connection));
        EXPECT_TRUE(model->isConnected());
        run(model->selectDatabase(m_database.name()));
        return model;
    }

    void addFixtureObjects() { m_database.exec(QString::fromUtf8(databaseObjectsFixtureSQL)); }

    // Presents the sheet and waits for its first list and definition.
    DatabaseObjectsSheet *present(DatabaseObjectsSheet *sheet)
    {
        m_sheet = sheet;
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        waitIdle();
        return sheet;
    }
    DatabaseObjectsSheet *presentWired() { return present(makeDatabaseObjectsSheet(*m_model, &m_window)); }

    void waitIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            m_sheet && !m_sheet->isLoadingObjects() && !m_sheet->isLoadingDefinition() && !m_model->isLoading(), 20000);
    }

    // Chooses the kind's segment as the user does.
    void chooseKind(DatabaseObjectInfo::Kind kind)
    {
        QTest::mouseClick(m_sheet->kindPicker()->segment(int(kind)), Qt::LeftButton);
        waitIdle();
    }
    // Clicks the row of the object with id.
    void clickRow(const QString &id)
    {
        QListWidget *list = m_sheet->objectList()->list();
        const int index = m_sheet->objectList()->rowIDs().indexOf(id);
        ASSERT_GE(index, 0) << id.toStdString();
        const QRect rect = list->visualItemRect(list->item(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(20, rect.height() / 2));
    }
    QString selectedID() const
    {
        return m_sheet->selectedObject() ? m_sheet->selectedObject()->id() : QStringLiteral("(none)");
    }
    QString shownCode() const { return m_sheet->definitionPane()->codeView()->toPlainText(); }

    // A procedure of the fixture database as information_schema holds it;
    // "none" when there is none.
    QString routineBody(const QString &name, const char *type = "PROCEDURE")
    {
        const QList<QStringList> found = m_database.rows(
            QStringLiteral("SELECT ROUTINE_DEFINITION FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE()"
                           " AND ROUTINE_TYPE = '") +
            QString::fromUtf8(type) + QStringLiteral("' AND ROUTINE_NAME = '") +
            QString(name).replace(u'\'', QStringLiteral("''")) + u'\'');
        return found.isEmpty() ? QStringLiteral("none") : found.first().first();
    }

    QWidget m_window;
    QPointer<DatabaseObjectsSheet> m_sheet;
    QString m_pasteboard;
    QString m_account;
};
