#pragma once

#include "model/BoundedQueue.h"
#include "model/CSVImportDocument.h"

#include <QCoroTask>

#include <exception>
#include <memory>

// The rows of a CSV import's batches, in file order, read on a thread of
// their own at most a few batches ahead of the one asked for: an import
// holds a few batches of the file at a time, never the whole file.
class CSVImportReader {
public:
    // One batch's rows: dataRows(false) of the piece are all of them.
    using Batch = std::shared_ptr<const CSVImportDocument>;

    CSVImportReader(const CSVImportDocument &document, bool firstRowIsHeader, qsizetype rowsPerBatch);
    // Stops the reading; the thread ends on its own at the next batch.
    ~CSVImportReader();
    CSVImportReader(const CSVImportReader &) = delete;
    CSVImportReader &operator=(const CSVImportReader &) = delete;

    // The next batch, none after the last; rethrows the reading's error
    // (FileReadError when the file changed since it was loaded).
    QCoro::Task<Batch> next();

    // Batches read ahead at most.
    static constexpr qsizetype batchesAhead = 4;

private:
    struct Item {
        Batch batch;
        std::exception_ptr error;
    };
    std::shared_ptr<BoundedQueue<Item>> m_queue;
};
