// The app's side of the CSV import benchmark as a whole process.
//
//   csv_import_runner engine FILE DATABASE TABLE BATCH
//     connects a view model to the benchmark server, selects the table and
//     reads its columns while a pool thread loads the file
//     (CSVImportDocument::load: the import window parses a chosen file in
//     the background of an open connection, so neither waits for the
//     other), maps its columns by name as the import window does, and
//     imports it with importCSV in batches of BATCH rows, as the app does.
//   csv_import_runner loop FILE DATABASE TABLE BATCH
//     the floor under that: makes every batch the engine would send for the
//     same file and batch size before the clock starts (a bulk write's
//     statement and bound value arrays where the server runs them, as the
//     engine then sends them, else the statement text), then only sends them
//     one after the other over a plain Connector/C connection.
//
// csv_import_bench starts it afresh each time and reads from its standard
// output what only the process itself can see:
//   wait_us <engine: from main's start to importCSV's end (MainClock),
//            connecting and loading the file included; loop: 0>
//   send_us <engine: importCSV from its call to its end; loop: the loop alone>
//   max_stall_us <engine: the longest gap between two ticks of a 5 ms timer
//                 on the main thread during importCSV; loop: 0>
//   peak_kib <the process's peak resident memory (VmHWM) at the end>
#include "BenchMain.h"
#include "MainClock.h"
#include "ProcessStatus.h"
#include "TimerGaps.h"

#include "support/BenchmarkTable.h"
#include "support/TempAppStores.h"
#include "support/TestSavedConnection.h"
#include "service/BulkBinding.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/CSVColumnMapping.h"
#include "viewmodel/CSVImportStatement.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroTask>

#include <mysql.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct Request {
    QString path;
    SidebarItem table;
    int batchSize = 200;
};

// A view model connected to the benchmark server with the table selected
// and its columns read, as the Content mode leaves it.
std::unique_ptr<AppViewModel> connectedModel(TempAppStores &stores, const SidebarItem &table)
{
    auto model = std::make_unique<AppViewModel>(stores.stores());
    waitForTask(model->connect(savedConnectionTo(BenchmarkTable::server(), table.database)));
    if (!model->isConnected())
        throw std::runtime_error("cannot connect: " + model->errorMessage().value_or(QString()).toStdString());
    model->setSelectedItem(table);
    waitForTask(model->loadTableStructure(table));
    if (model->tableStructure().isEmpty())
        throw std::runtime_error("the table's columns did not load");
    return model;
}

CSVImportDocument loadedDocument(std::optional<CSVImportDocument> document)
{
    if (!document)
        throw std::runtime_error("the file did not load");
    return std::move(*document);
}

CSVImportDocument loadDocument(const QString &path)
{
    return loadedDocument(CSVImportDocument::load(path));
}

int runEngine(const Request &request)
{
    QFuture<std::optional<CSVImportDocument>> loading =
        QtConcurrent::run([path = request.path] { return CSVImportDocument::load(path); });
    TempAppStores stores;
    const std::unique_ptr<AppViewModel> model = connectedModel(stores, request.table);
    const CSVImportDocument document = loadedDocument(loading.takeResult());
    CSVImportOptions options;
    options.batchSize = request.batchSize;
    const QMap<int, QString> mapping =
        CSVColumnMapping::autoMap(&document, options.firstRowIsHeader, model->tableStructure());

    TimerGaps gaps;
    QElapsedTimer clock;
    clock.start();
    gaps.start();
    const CSVImportResult result = waitForTask(model->importCSV(document, mapping, options));
    gaps.stop();
    const qint64 sendMicros = clock.nsecsElapsed() / 1000;
    const long long waited = MainClock::elapsedMicroseconds();
    if (result.insertedRows != qint64(document.dataRowCount(options.firstRowIsHeader)))
        throw std::runtime_error("the import did not insert every row");
    std::printf("wait_us %lld\nsend_us %lld\nmax_stall_us %lld\npeak_kib %lld\n", waited,
                static_cast<long long>(sendMicros), static_cast<long long>(gaps.longestMicroseconds()),
                static_cast<long long>(statusKilobytes("VmHWM")));
    return 0;
}

// One batch of a bulk write, bound as the engine's connection binds it.
struct BulkBatch {
    BulkRows rows;
    BulkBinding binding;

    explicit BulkBatch(BulkRows from)
        : rows(std::move(from))
        , binding(rows)
    {
    }

    // On stmt, the statement prepared once, as the engine's connection keeps it.
    void send(MYSQL_STMT *stmt)
    {
        unsigned int arraySize = binding.rowCount();
        mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &arraySize);
        if (mysql_stmt_bind_param(stmt, binding.binds()) || mysql_stmt_execute(stmt) != 0)
            throw std::runtime_error(std::string("a bulk write failed: ") + mysql_stmt_error(stmt));
    }
};

int runLoop(const Request &request)
{
    // The columns and the SQL mode come from the view model's own reading,
    // so the batches are the engine's, byte for byte.
    TempAppStores stores;
    std::unique_ptr<AppViewModel> model = connectedModel(stores, request.table);
    const bool bulk = model->db().offersBulkWrites();
    const CSVImportDocument document = loadDocument(request.path);
    CSVImportOptions options;
    options.batchSize = request.batchSize;
    const QMap<int, QString> mapping =
        CSVColumnMapping::autoMap(&document, options.firstRowIsHeader, model->tableStructure());
    const CSVImportStatement statement(request.table,
                                       CSVColumnMapping::resolvedColumns(mapping, model->tableStructure()), options);
    const SQLQuoting quoting;
    const QByteArray bulkStatement = statement.bulkStatement();
    QList<QByteArray> statements;
    std::vector<BulkBatch> batches;
    document.readPieces(options.firstRowIsHeader, request.batchSize, [&](const CSVImportDocument &piece) {
        if (bulk)
            batches.emplace_back(statement.bulkRows(piece, piece.dataRows(false)));
        else
            statements.append(statement.sql(piece, piece.dataRows(false), quoting));
        return true;
    });
    model.reset();

    const TestServer server = BenchmarkTable::server();
    MYSQL *mysql = mysql_init(nullptr);
    const std::unique_ptr<MYSQL, void (*)(MYSQL *)> closer(mysql, mysql_close);
    const mysql_protocol_type protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(mysql, server.host.toUtf8().constData(), server.user.toUtf8().constData(),
                            server.password.toUtf8().constData(), nullptr, unsigned(server.port), nullptr, 0))
        throw std::runtime_error(std::string("cannot connect: ") + mysql_error(mysql));
    QElapsedTimer clock;
    clock.start();
    if (!batches.empty()) {
        MYSQL_STMT *stmt = mysql_stmt_init(mysql);
        const std::unique_ptr<MYSQL_STMT, my_bool (*)(MYSQL_STMT *)> stmtCloser(stmt, mysql_stmt_close);
        if (mysql_stmt_prepare(stmt, bulkStatement.constData(), static_cast<unsigned long>(bulkStatement.size())) != 0)
            throw std::runtime_error(std::string("the bulk statement did not prepare: ") + mysql_stmt_error(stmt));
        for (BulkBatch &batch : batches)
            batch.send(stmt);
    }
    for (const QByteArray &sql : statements) {
        if (mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
            throw std::runtime_error(std::string("a statement failed: ") + mysql_error(mysql));
    }
    std::printf("wait_us 0\nsend_us %lld\nmax_stall_us 0\npeak_kib %lld\n", static_cast<long long>(clock.nsecsElapsed() / 1000),
                static_cast<long long>(statusKilobytes("VmHWM")));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    MainClock::start();
    return runBenchmark<QCoreApplication>(argc, argv, "csv_import_runner", [] {
        QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel*.info=false"));
        const QStringList arguments = QCoreApplication::arguments();
        bool isNumber = false;
        const int batch = arguments.size() == 6 ? arguments[5].toInt(&isNumber) : 0;
        if (!isNumber || batch < 1 || (arguments[1] != QLatin1String("engine") && arguments[1] != QLatin1String("loop")))
            throw std::runtime_error("usage: csv_import_runner engine|loop FILE DATABASE TABLE BATCH");
        const Request request{arguments[2], SidebarItem{arguments[3], arguments[4], SidebarItem::Kind::table}, batch};
        return arguments[1] == QLatin1String("engine") ? runEngine(request) : runLoop(request);
    });
}
