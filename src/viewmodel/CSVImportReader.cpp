#include "viewmodel/CSVImportReader.h"

#include "viewmodel/AwaitFuture.h"

#include <QtConcurrent/QtConcurrentRun>

#include <thread>

CSVImportReader::CSVImportReader(const CSVImportDocument &document, bool firstRowIsHeader, qsizetype rowsPerBatch)
    : m_queue(std::make_shared<BoundedQueue<Item>>(batchesAhead))
{
    // A thread apart from the pool, which builds and takes the batches; it
    // owns its share of the queue, so it may outlive this reader.
    std::thread([queue = m_queue, document, firstRowIsHeader, rowsPerBatch] {
        Item last;
        try {
            document.readPieces(firstRowIsHeader, rowsPerBatch, [&queue](CSVImportDocument piece) {
                return queue->put(Item{std::make_shared<const CSVImportDocument>(std::move(piece)), nullptr});
            });
        } catch (...) {
            last.error = std::current_exception();
        }
        queue->putLast(std::move(last));
    }).detach();
}

CSVImportReader::~CSVImportReader()
{
    m_queue->abort();
}

QCoro::Task<CSVImportReader::Batch> CSVImportReader::next()
{
    QFuture<std::optional<Item>> taking = QtConcurrent::run([queue = m_queue] { return queue->take(); });
    const std::optional<Item> item = co_await awaitFuture(std::move(taking));
    if (!item)
        co_return Batch();
    if (item->error)
        std::rethrow_exception(item->error);
    co_return item->batch;
}
