#pragma once

#include "viewmodel/TableFixture.h"

#include "GridDriver.h"

#include "app/SystemClipboard.h"
#include "viewmodel/TextPasteboard.h"
#include "views/query/QueryEditorView.h"
#include "views/query/QueryResultActions.h"
#include "views/query/QueryResultsPane.h"
#include "views/query/SQLEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

// A Query view over a connected view model on a fresh database: `t` (an
// AUTO_INCREMENT key, numbers, texts, TEXT and JSON), `u` (a UNIQUE index
// over nullable columns), `j` (to join), `nokey`, the view `tv` over `t` and
// `we``ird` with a column `a"b`. Queries run from the editor as a user runs
// them; the grid is driven with the mouse.
class QueryResultViewFixture : public ViewModelFixture {
protected:
    static inline const QString oddTable = QStringLiteral("we`ird \u00e5");

    void SetUp() override
    {
        m_database.exec(QStringLiteral(
            "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, n INT NULL, name VARCHAR(400) NOT NULL DEFAULT '',"
            " note VARCHAR(400) NULL, body TEXT NULL, doc JSON NULL, d DATE NULL);"
            "INSERT INTO t (id, n, name, note, body, doc) VALUES (1, 10, 'ann', 'first', 'b1', '{\"k\": 1}'),"
            " (2, 20, 'bob', NULL, NULL, NULL), (3, 30, 'cy', 'x', 'b3', NULL);"
            "CREATE TABLE u (code VARCHAR(10) NULL, part INT NULL, v INT NULL, UNIQUE KEY (code, part));"
            "INSERT INTO u VALUES ('a', 1, 1), (NULL, 2, 2);"
            "CREATE TABLE j (id INT PRIMARY KEY, t_id INT, label VARCHAR(20));"
            "INSERT INTO j VALUES (1, 1, 'j1'), (2, 2, 'j2');"
            "CREATE TABLE nokey (a INT, b VARCHAR(10)); INSERT INTO nokey VALUES (1, 'x');"
            "CREATE VIEW tv AS SELECT id, name FROM t;"
            "CREATE TABLE `we``ird \u00e5` (id INT PRIMARY KEY, `a\"b` VARCHAR(40));"
            "INSERT INTO `we``ird \u00e5` VALUES (1, 'q')"));
        m_preferences.preferences().setValue(QueryResultsPane::pageSizeKey, 100);
        SystemClipboard::installAsTextPasteboard();
        m_vm = newViewModel();
        run(m_vm->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_vm->isConnected());
        run(m_vm->selectDatabase(m_database.name()));
        run(m_vm->loadDatabaseObjectLists(m_database.name()));
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new QueryEditorView(*m_vm, m_preferences.preferences(), m_window.get());
        layout->addWidget(m_view);
        m_window->resize(1100, 760);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_admin = std::make_unique<TestConnection>(TestServers::plainMariaDb());
        ASSERT_TRUE(m_admin->selectDatabase(m_database.name())) << m_admin->error().toStdString();
    }

    void TearDown() override
    {
        m_window.reset();
        m_vm.reset();
        TextPasteboard::install({});
    }

    // Runs sql from the editor and waits for its result, and for what the
    // editors need to know about its source table.
    QueryResult runSQL(const QString &sql)
    {
        const QUuid before = shownResult() ? shownResult()->refreshID : QUuid();
        m_view->editor()->setText(sql, SQLEditor::TextMode::freshHistory);
        m_view->runQueryFromEditor(QueryEditorView::RunKind::normal);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !m_vm->isRunningQuery() && shownResult() && shownResult()->refreshID != before;
        }, 20000)) << sql.toStdString();
        const QueryResult result = shownResult().value_or(QueryResult());
        EXPECT_EQ(result.error, std::nullopt) << sql.toStdString();
        if (result.sourceItem)
            run(m_vm->ensureQueryEditableStructure(*result.sourceItem));
        return result;
    }
    std::optional<QueryResult> shownResult() const
    {
        const std::optional<qsizetype> index = m_vm->selectedQueryTabIndex();
        return index ? m_vm->queryTabs().at(*index).result : std::nullopt;
    }

    QueryResultsPane *pane() const { return m_view->resultsPane(); }
    QueryResultActions &actions() const { return m_view->resultActions(); }
    GridDriver grid() const { return GridDriver{pane()->grid()}; }
    QString shown(qsizetype row, qsizetype column) const { return pane()->pageDisplayRows().cell(row, column); }
    QString stored(const QString &sql) const { return m_admin->value(sql); }
    // Every row of t, for checking that nothing else changed.
    QString tableT() const
    {
        return stored(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, n, name, IFNULL(note, 'N'), IFNULL(body, 'N'))"
                                     " ORDER BY id SEPARATOR ';') FROM t"));
    }

    // Double-clicks the cell, types text over it and presses Return.
    void editInline(int row, int column, const QString &text)
    {
        grid().doubleClick(row, column);
        QLineEdit *editor = inlineEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        type(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Types text key by key; letters beyond ASCII come as the text of an
    // unknown key, as an input method hands them over.
    static void type(QWidget *widget, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() >= 32 && c.unicode() < 127) {
                QTest::keyClick(widget, char(c.unicode()));
                continue;
            }
            const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
            i += length - 1;
        }
    }

    // The grid's open inline editor (the window may not hold the focus
    // right after a sheet closed).
    QLineEdit *inlineEditor() const
    {
        for (QLineEdit *editor : pane()->grid()->findChildren<QLineEdit *>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<QWidget> m_window;
    QueryEditorView *m_view = nullptr;
    std::unique_ptr<TestConnection> m_admin;
};
