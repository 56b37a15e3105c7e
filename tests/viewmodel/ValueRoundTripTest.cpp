#include "TableFixture.h"
#include "Outcome.h"

#include "app/SystemClipboard.h"
#include "support/ClientOptionFile.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/TextPasteboard.h"
#include "support/TaskWait.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Every road by which rows leave the program as text.
enum class Road { wholeTable, tablePage, tablePageCopy, queryResult, queryResultCopy };

struct RoundTrip {
    Road road;
    QueryExportFormat format;
};

std::string roadName(Road road)
{
    switch (road) {
    case Road::wholeTable: return "WholeTable";
    case Road::tablePage: return "TablePage";
    case Road::tablePageCopy: return "TablePageCopy";
    case Road::queryResult: return "QueryResult";
    case Road::queryResultCopy: return "QueryResultCopy";
    }
    return "";
}

std::string tripName(const testing::TestParamInfo<RoundTrip> &info)
{
    const char *format = info.param.format == QueryExportFormat::csv    ? "Csv"
                         : info.param.format == QueryExportFormat::json ? "Json"
                                                                        : "Insert";
    return roadName(info.param.road) + format;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The columns of `every` a replay fills, and how a CSV or JSON value becomes
// the column's value: generated columns take none.
// floating: a number whose HEX() is that of its integer part only.
struct Column {
    const char *name;
    enum { text, floating, bits, bytes } form;
};

const Column columns[] = {
    {"id", Column::text},  {"ti", Column::text},  {"bu", Column::text},   {"de", Column::text},
    {"fl", Column::floating},  {"db", Column::floating},  {"b1", Column::bits},   {"b16", Column::bits},
    {"dt", Column::text},  {"dtm", Column::text}, {"tm", Column::text},   {"yr", Column::text},
    {"ch", Column::text},  {"tx", Column::text},  {"en", Column::text},   {"st", Column::text},
    {"js", Column::text},  {"vb", Column::bytes}, {"bl", Column::bytes},  {"bn", Column::bytes},
    {"g", Column::bytes},
};

// The value a CSV or JSON field v gives the column.
QString valueOf(const Column &column, const QString &v)
{
    switch (column.form) {
    case Column::bits:
        return QStringLiteral("CAST(") + v + QStringLiteral(" AS UNSIGNED)");
    case Column::bytes:
        return QStringLiteral("UNHEX(SUBSTR(") + v + QStringLiteral(", 3))");
    case Column::text:
    case Column::floating:
        break;
    }
    return v;
}

// How the check reads the column's value exactly: HEX() of its bytes, or a
// number's exact value as a DOUBLE, whose text the server writes with every
// digit it needs.
QString checkedValue(const Column &column)
{
    const QString name = QLatin1String(column.name);
    if (column.form == Column::floating)
        return QStringLiteral("CAST(") + name + QStringLiteral(" AS DOUBLE)");
    return QStringLiteral("HEX(") + name + u')';
}

// Every column of `every` as a query names it, a FLOAT as the DOUBLE that
// holds its value: the server writes a FLOAT itself with six digits.
QString exactQuery()
{
    QStringList items;
    for (const Column &column : columns) {
        const QString name = QLatin1String(column.name);
        items.append(name == u"fl" ? QStringLiteral("CAST(fl AS DOUBLE) AS fl") : name);
    }
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(", gv, gs FROM every ORDER BY id");
}

// LOAD DATA reads the CSV as a standard reader does: quoted fields are
// texts (a doubled quote one quote), the unquoted NULL is SQL NULL.
QByteArray csvReplay(const QString &csvPath)
{
    QStringList fields;
    QStringList sets;
    for (const Column &column : columns) {
        const QString name = QLatin1String(column.name);
        if (column.form == Column::text || column.form == Column::floating) {
            fields.append(name);
        } else {
            fields.append(u'@' + name);
            sets.append(name + QStringLiteral(" = ") + valueOf(column, u'@' + name));
        }
    }
    fields << QStringLiteral("@gv") << QStringLiteral("@gs");
    return (QStringLiteral("LOAD DATA LOCAL INFILE '") + csvPath
            + QStringLiteral("' INTO TABLE every CHARACTER SET utf8mb4 FIELDS TERMINATED BY ','"
                             " OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '' LINES TERMINATED BY X'0A' IGNORE 1 LINES (")
            + fields.join(QStringLiteral(", ")) + QStringLiteral(") SET ") + sets.join(QStringLiteral(", "))
            + QStringLiteral(";\n"))
        .toUtf8();
}

// JSON_TABLE reads the array: a JSON null is SQL NULL, a string its text.
QByteArray jsonReplay(const QByteArray &json)
{
    QStringList names;
    QStringList values;
    QStringList paths;
    for (const Column &column : columns) {
        const QString name = QLatin1String(column.name);
        names.append(name);
        values.append(valueOf(column, QStringLiteral("j.") + name));
        paths.append(name + QStringLiteral(" LONGTEXT PATH '$.") + name + u'\'');
    }
    return (QStringLiteral("SET @doc = CONVERT(X'") + QString::fromLatin1(json.toHex())
            + QStringLiteral("' USING utf8mb4);\nINSERT INTO every (") + names.join(QStringLiteral(", "))
            + QStringLiteral(") SELECT ") + values.join(QStringLiteral(", "))
            + QStringLiteral(" FROM JSON_TABLE(@doc, '$[*]' COLUMNS (") + paths.join(QStringLiteral(", "))
            + QStringLiteral(")) AS j;\n"))
        .toUtf8();
}

}

// Every road out (whole-table export, page export, page copies, query
// result export and copies) in every format, replayed by the command-line
// client into the emptied table of every column type: each column's bytes
// (a number's exact value) and the table's checksum come back as they were.
// The rows hold bytes 00 and F0-FF, a CR LF, backslashes, the text NULL
// beside SQL NULL, FLOATs that need up to nine digits, a point and generated
// columns; the text is written in both backslash modes and replayed in both.
class ValueRoundTrip : public TableFixture, public testing::WithParamInterface<RoundTrip> {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        SystemClipboard::installAsTextPasteboard();
        m_database.exec(QStringLiteral(
            "CREATE TABLE every (id INT PRIMARY KEY, ti TINYINT NULL, bu BIGINT UNSIGNED NULL,"
            " de DECIMAL(30,10) NULL, fl FLOAT NULL, db DOUBLE NULL, b1 BIT(1) NULL, b16 BIT(16) NULL,"
            " dt DATE NULL, dtm DATETIME(6) NULL, tm TIME NULL, yr YEAR NULL, ch CHAR(10) NULL, tx TEXT NULL,"
            " en ENUM('a','b c') NULL, st SET('x','y') NULL, js JSON NULL, vb VARBINARY(20) NULL, bl BLOB NULL,"
            " bn BINARY(4) NULL, g GEOMETRY NULL, gv INT AS (id * 2) VIRTUAL,"
            " gs VARCHAR(30) AS (CONCAT('s', id)) STORED);"
            "INSERT INTO every (id, ti, bu, de, fl, db, b1, b16, dt, dtm, tm, yr, ch, tx, en, st, js, vb, bl, bn, g)"
            " VALUES"
            " (1, -5, 18446744073709551615, 12345678901234567890.0123456789, 0.1234567, 0.1, 1, 20, '2024-02-29',"
            "  '2024-01-02 03:04:05.123456', '-01:30:00', 2024, 'NULL', 'a\\r\\nb \\\\ c\\\\', 'b c', 'x,y',"
            "  '{\"a\": [1, \"x\\\\\"y\"]}', UNHEX('FF00F0'), UNHEX('00F0F1FEFF'), UNHEX('00FF'),"
            "  ST_GeomFromText('POINT(1 2)')),"
            " (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, NULL, NULL, NULL),"
            " (3, 0, 0, 0, 16777216, 0.30000000000000004, 0, 0, '2000-01-01', '2000-01-01 00:00:00', '00:00:00', 2000, '', 'NULL', 'a', '',"
            "  '[]', '', '', UNHEX('4E554C4C'), ST_GeomFromText('LINESTRING(0 0, 1 1)')),"
            " (4, 127, 1, -1.5, -127676.266, 1e300, 1, 65535, '1999-12-31', '1999-12-31 23:59:59', '838:59:59', 1999,"
            "  'O''Brien', 'tab\\there \\Z\\0 \"q\" ''s 😀 /,;', NULL, 'y', '{}', 'NULL', 'null', NULL, NULL)"));
        m_check = QStringLiteral("SELECT id");
        for (const Column &column : columns)
            m_check += QStringLiteral(", ") + checkedValue(column);
        m_check += QStringLiteral(", gv, gs FROM every ORDER BY id");
        m_stored = m_database.rows(m_check);
        m_checksum = m_database.rows(QStringLiteral("CHECKSUM TABLE every"));
        ASSERT_EQ(m_stored.size(), 4);
    }

    void TearDown() override
    {
        TextPasteboard::install({});
        TableFixture::TearDown();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The text the road writes for every row of `every`.
    QByteArray exported(const RoundTrip &trip)
    {
        const SidebarItem every = table(QStringLiteral("every"));
        const QString file = path(QStringLiteral("out"));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        switch (trip.road) {
        case Road::wholeTable: {
            run(m_model->selectSidebarItem(every));
            const Attempt<void> done = runToEnd(m_model->exportTableToFile(file, trip.format, std::nullopt));
            EXPECT_FALSE(done.error) << describeError(done.error).toStdString();
            return fileBytes(file);
        }
        case Road::tablePage:
        case Road::tablePageCopy: {
            m_model->storeActiveTab(ContentTab::content);
            run(m_model->selectSidebarItem(every));
            const bool shown = QTest::qWaitFor([this] {
                return m_model->tableData() && m_model->tableData()->rows.rowCount() == 4
                    && m_model->contentStructurePreloadTasks().isEmpty();
            }, 30'000);
            if (!shown)
                return "<no page>";
            const TableData page = *m_model->tableData();
            if (trip.road == Road::tablePageCopy) {
                const Attempt<void> done =
                    runToEnd(m_model->copyTableRows(trip.format, page.columns, page.rows, every));
                EXPECT_FALSE(done.error) << describeError(done.error).toStdString();
                return QGuiApplication::clipboard()->text().toUtf8();
            }
            const Attempt<QString> text =
                runToEnd(m_model->tableRowsExportText(page.columns, page.rows, trip.format, every));
            EXPECT_FALSE(text.error) << describeError(text.error).toStdString();
            return text.value.value_or(QString()).toUtf8();
        }
        case Road::queryResult:
        case Road::queryResultCopy:
            break;
        }
        const QueryResult result = waitForTask(awaitFuture(m_model->db().executeQuery(exactQuery())));
        EXPECT_FALSE(result.error.has_value());
        const QList<CellBytes> bytes = rawCellBytes(result);
        if (trip.road == Road::queryResult) {
            const Attempt<void> done = runToEnd(
                m_model->exportRowsToFile(file, result.columns, result.rows, nullptr, trip.format, every, bytes));
            EXPECT_FALSE(done.error) << describeError(done.error).toStdString();
            return fileBytes(file);
        }
        switch (trip.format) {
        case QueryExportFormat::csv:
            m_model->copyRowsAsCSV(result.columns, result.rows, std::nullopt, bytes);
            break;
        case QueryExportFormat::json:
            m_model->copyRowsAsJSON(result.columns, result.rows, std::nullopt, bytes);
            break;
        case QueryExportFormat::insertStatements: {
            const Attempt<void> done = runToEnd(
                m_model->copyRowsAsInsertStatements(result.columns, result.rows, every, std::nullopt, bytes));
            EXPECT_FALSE(done.error) << describeError(done.error).toStdString();
            break;
        }
        }
        return QGuiApplication::clipboard()->text().toUtf8();
    }

    // The statements that load the text into `every`.
    QByteArray replayOf(QueryExportFormat format, const QByteArray &text)
    {
        switch (format) {
        case QueryExportFormat::csv: {
            const QString csv = path(QStringLiteral("in.csv"));
            EXPECT_TRUE(writeFile(csv, text));
            return csvReplay(csv);
        }
        case QueryExportFormat::json:
            return jsonReplay(text);
        case QueryExportFormat::insertStatements:
            break;
        }
        return text + '\n';
    }

    // Runs the file with the command-line client in the fixture's database;
    // the client's error output, empty on success.
    QString replayWithClient(const QByteArray &sql)
    {
        const QString file = path(QStringLiteral("replay.sql"));
        if (!writeFile(file, sql))
            return QStringLiteral("cannot write the replay");
        const ClientOptionFile options(TestServers::plainMariaDb());
        QProcess client;
        client.setStandardInputFile(file);
        client.start(QStandardPaths::findExecutable(QStringLiteral("mariadb")),
                     {options.argument(), QStringLiteral("--batch"), QStringLiteral("--local-infile=1"),
                      m_database.name()});
        if (!client.waitForFinished(60'000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
            return QStringLiteral("client failed: ") + QString::fromUtf8(client.readAllStandardError())
                + client.errorString();
        return QString();
    }

    QTemporaryDir m_dir;
    QString m_check;
    QList<QStringList> m_stored;
    QList<QStringList> m_checksum;
};

TEST_P(ValueRoundTrip, ReplaysEveryColumnTypeExactly)
{
    const RoundTrip trip = GetParam();
    const QString defaultMode = QStringLiteral("SET SESSION sql_mode = DEFAULT");
    const QString noBackslashEscapes = QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
    for (const QString &exportMode : {defaultMode, noBackslashEscapes}) {
        SCOPED_TRACE("written after " + exportMode.toStdString());
        waitForTask(awaitFuture(m_model->db().executeQuery(exportMode)));
        const QByteArray text = exported(trip);
        for (const QString &replayMode : {defaultMode, noBackslashEscapes}) {
            SCOPED_TRACE("replayed after " + replayMode.toStdString());
            m_database.exec(QStringLiteral("DELETE FROM every"));
            const QByteArray sql = replayMode.toUtf8() + ";\n" + replayOf(trip.format, text);
            EXPECT_EQ(replayWithClient(sql), QString()) << text.toStdString();
            EXPECT_EQ(m_database.rows(m_check), m_stored) << text.toStdString();
            EXPECT_EQ(m_database.rows(QStringLiteral("CHECKSUM TABLE every")), m_checksum);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoadAndFormat, ValueRoundTrip,
    testing::ValuesIn([] {
        std::vector<RoundTrip> trips;
        for (const Road road : {Road::wholeTable, Road::tablePage, Road::tablePageCopy, Road::queryResult,
                                Road::queryResultCopy}) {
            for (const QueryExportFormat format :
                 {QueryExportFormat::csv, QueryExportFormat::json, QueryExportFormat::insertStatements})
                trips.push_back({road, format});
        }
        return trips;
    }()),
    tripName);

// Values whose text is easily taken for another: a leading byte order mark,
// zero-width and combining characters, a NUL, a lone CR, trailing blanks,
// the invalid ENUM value beside NULL, zero dates, the widest TIME, YEAR 0000,
// DECIMAL and DOUBLE at their limits, and the bytes of ASCII and Latin-1
// columns; written by the whole-table export and a query result's in every
// format, replayed by the command-line client under both backslash modes.
class HardValues : public ValueRoundTrip {};

TEST_F(HardValues, ReplayByteForByte)
{
    m_database.exec(QStringLiteral(
        "SET SESSION sql_mode = '';"
        "INSERT INTO every (id, de, db, dt, dtm, tm, yr, ch, tx, en, st, js) VALUES"
        " (5, -99999999999999999999.9999999999, 1.7976931348623157e308, '0000-00-00', '0000-00-00 00:00:00',"
        "  '-838:59:59', 0, 'x  ', CONCAT(X'EFBBBF', 'a', X'E2808B', 'e', X'CC81', CHAR(0), 'b  '), 'nope', 'x,y',"
        "  CONCAT('\"', X'EFBBBF', '\"')),"
        " (6, 0.0000000001, 4.9e-324, '9999-12-31', '9999-12-31 23:59:59.999999', '-00:00:01', 2155, '',"
        "  CONCAT(CHAR(13), 'NULL', CHAR(13)), '', '', 'null')"));
    ASSERT_EQ(m_database.rows(QStringLiteral("SELECT COUNT(*) FROM every")), (QList<QStringList>{{"6"}}));
    m_stored = m_database.rows(m_check);
    m_checksum = m_database.rows(QStringLiteral("CHECKSUM TABLE every"));
    const QString defaultMode = QStringLiteral("SET SESSION sql_mode = ''");
    const QString noBackslashEscapes = QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'");
    for (const Road road : {Road::wholeTable, Road::queryResult}) {
        for (const QueryExportFormat format :
             {QueryExportFormat::csv, QueryExportFormat::json, QueryExportFormat::insertStatements}) {
            const RoundTrip trip{road, format};
            SCOPED_TRACE(tripName(testing::TestParamInfo<RoundTrip>(trip, 0)));
            const QByteArray text = exported(trip);
            for (const QString &replayMode : {defaultMode, noBackslashEscapes}) {
                SCOPED_TRACE(replayMode.toStdString());
                m_database.exec(QStringLiteral("DELETE FROM every"));
                EXPECT_EQ(replayWithClient(replayMode.toUtf8() + ";\n" + replayOf(format, text)), QString())
                    << text.toStdString();
                EXPECT_EQ(m_database.rows(m_check), m_stored) << text.toStdString();
                EXPECT_EQ(m_database.rows(QStringLiteral("CHECKSUM TABLE every")), m_checksum);
            }
        }
    }
}

// The table of every column type, read once by each road.
class FloatValues : public ValueRoundTrip {};

// A table page shows each FLOAT by the fewest digits that give its value
// back, also on the table's first visit, before its columns are known.
TEST_F(FloatValues, PageShowsTheShortestDigitsOfTheValue)
{
    m_model->storeActiveTab(ContentTab::content);
    run(m_model->selectSidebarItem(table(QStringLiteral("every"))));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_model->tableData() && m_model->tableData()->rows.rowCount() == 4; },
                                30'000));
    const TableData page = *m_model->tableData();
    const qsizetype fl = page.columns.indexOf(QStringLiteral("fl"));
    QStringList shown;
    for (qsizetype row = 0; row < page.rows.rowCount(); ++row)
        shown.append(page.rows.isNull(row, fl) ? QStringLiteral("NULL") : page.rows.cell(row, fl));
    EXPECT_EQ(shown, (QStringList{"0.1234567", "NULL", "16777216", "-127676.266"}));
}

// ±FLT_MAX is written with digits that do not round past it (its shortest
// text, 3.4028235e+38, does, and a strict server refuses that for a FLOAT):
// every road replays under the default mode, and Add Row takes the shown
// text.
TEST_F(FloatValues, TheLargestFloatsReplayAndAreAddedAsShown)
{
    m_database.exec(QStringLiteral("UPDATE every SET fl = 3.4028234663852886e38 WHERE id = 1;"
                                   "UPDATE every SET fl = -3.4028234663852886e38 WHERE id = 3"));
    m_stored = m_database.rows(m_check);
    m_checksum = m_database.rows(QStringLiteral("CHECKSUM TABLE every"));
    const QString strict = QStringLiteral("SET SESSION sql_mode = DEFAULT");
    ASSERT_TRUE(m_database.rows(QStringLiteral("SELECT @@GLOBAL.sql_mode LIKE '%STRICT_TRANS_TABLES%'")).value(0)
                == QStringList{"1"});
    const RoundTrip trips[] = {{Road::wholeTable, QueryExportFormat::insertStatements},
                               {Road::wholeTable, QueryExportFormat::csv},
                               {Road::wholeTable, QueryExportFormat::json},
                               {Road::tablePageCopy, QueryExportFormat::insertStatements},
                               {Road::queryResultCopy, QueryExportFormat::insertStatements}};
    for (const RoundTrip &trip : trips) {
        SCOPED_TRACE(tripName(testing::TestParamInfo<RoundTrip>(trip, 0)));
        const QByteArray text = exported(trip);
        m_database.exec(QStringLiteral("DELETE FROM every"));
        EXPECT_EQ(replayWithClient(strict.toUtf8() + ";\n" + replayOf(trip.format, text)), QString()) << text.toStdString();
        EXPECT_EQ(m_database.rows(m_check), m_stored) << text.toStdString();
        EXPECT_EQ(m_database.rows(QStringLiteral("CHECKSUM TABLE every")), m_checksum);
    }

    m_model->storeActiveTab(ContentTab::content);
    run(m_model->selectSidebarItem(table(QStringLiteral("every"))));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_model->tableData() && m_model->tableData()->rows.rowCount() == 4; },
                                30'000));
    run(m_model->ensureQueryEditableStructure(table(QStringLiteral("every"))));
    const TableData page = *m_model->tableData();
    const qsizetype fl = page.columns.indexOf(QStringLiteral("fl"));
    for (const int row : {0, 2}) {
        const QString shown = page.rows.cell(row, fl);
        SCOPED_TRACE(shown.toStdString());
        const QString id = QString::number(10 + row);
        EXPECT_TRUE(waitForTask(m_model->insertRow({{QStringLiteral("id"), id}, {QStringLiteral("fl"), shown}})))
            << m_model->errorMessage().value_or(QString()).toStdString();
        EXPECT_EQ(m_database.rows(QStringLiteral("SELECT a.fl = b.fl FROM every a, every b WHERE a.id = %1 AND b.id = %2")
                                      .arg(id, page.rows.cell(row, 0))),
                  QList<QStringList>{{"1"}});
    }
}

// A query result's FLOAT column holds the server's six-digit rounding: no
// export or copy of it writes anything, each says why and what to do.
TEST_F(FloatValues, QueryResultRoundedByTheServerIsNeitherExportedNorCopied)
{
    const QString refusal = QStringLiteral(
        "The FLOAT column \u201Cfl\u201D came from the server rounded to six digits, so its values cannot be "
        "exported exactly. Select it as CAST(fl AS DOUBLE), or export the table itself.");
    const SidebarItem every = table(QStringLiteral("every"));
    const auto query = [this](const char *sql) {
        return waitForTask(awaitFuture(m_model->db().executeQuery(QString::fromLatin1(sql))));
    };
    const QueryResult rounded = query("SELECT id, fl FROM every ORDER BY id");
    ASSERT_EQ(rounded.rows.cell(0, 1), QStringLiteral("0.123457"));
    const QString file = path(QStringLiteral("rounded"));
    for (const QueryExportFormat format :
         {QueryExportFormat::csv, QueryExportFormat::json, QueryExportFormat::insertStatements}) {
        SCOPED_TRACE(int(format));
        const Attempt<void> exported = runToEnd(
            m_model->exportRowsToFile(file, rounded.columns, rounded.rows, nullptr, format, every, rawCellBytes(rounded)));
        EXPECT_EQ(describeError(exported.error), refusal);
        EXPECT_FALSE(QFile::exists(file));

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QString copyError;
        try {
            if (format == QueryExportFormat::csv)
                m_model->copyRowsAsCSV(rounded.columns, rounded.rows, std::nullopt, rawCellBytes(rounded));
            else if (format == QueryExportFormat::json)
                m_model->copyRowsAsJSON(rounded.columns, rounded.rows, std::nullopt, rawCellBytes(rounded));
            else
                copyError = describeError(runToEnd(m_model->copyRowsAsInsertStatements(
                    rounded.columns, rounded.rows, every, std::nullopt, rawCellBytes(rounded))).error);
        } catch (...) {
            copyError = describeError(std::current_exception());
        }
        EXPECT_EQ(copyError, refusal);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        // Only NULLs: nothing rounded to refuse.
        const QueryResult nulls = query("SELECT id, fl FROM every WHERE fl IS NULL");
        const Attempt<void> plain = runToEnd(
            m_model->exportRowsToFile(file, nulls.columns, nulls.rows, nullptr, format, every, rawCellBytes(nulls)));
        EXPECT_FALSE(plain.error) << describeError(plain.error).toStdString();
        QFile::remove(file);
    }
}
