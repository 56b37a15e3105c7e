// Speed and memory of the CSV loader. Each file is generated here and each
// load runs in a fresh child process (this program with --load), so its peak
// memory is its own.
#include "ProcessStatus.h"

#include "model/CSVImportDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <functional>

namespace {

constexpr qint64 mib = 1 << 20;

// Writes rows made by next until the file holds at least size bytes.
void writeFile(const QString &path, qint64 size, const std::function<QByteArray(qint64)> &next)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    QByteArray buffer;
    qint64 written = 0;
    for (qint64 row = 0; written < size; ++row) {
        buffer += next(row);
        if (buffer.size() >= mib || written + buffer.size() >= size) {
            file.write(buffer);
            written += buffer.size();
            buffer.clear();
        }
    }
}

// Like the million-row benchmark table as the CSV export writes it: every field quoted.
QByteArray tableRow(qint64 row)
{
    return "\"" + QByteArray::number(row) + "\",\"Jane Doe " + QByteArray::number(row % 977)
        + "\",\"jane.doe@example.com\",\"2024-05-17 12:34:56\",\"NULL\",\"42.50\","
          "\"a longer free-text note, with \"\"quotes\"\" and words\",\"1\"\r\n";
}

QByteArray plainRow(qint64 row)
{
    return QByteArray::number(row) + ",Jane Doe,jane.doe@example.com,2024-05-17 12:34:56,42.50,1\n";
}

QByteArray wideRow(qint64)
{
    QByteArray row = QByteArray("1,").repeated(100'000);
    row.back() = '\n';
    return row;
}

struct LoadFigures {
    double seconds = 0;
    double addedBytes = 0;
};

// Loads the file in a fresh child process each time; the run with the
// median time counts.
LoadFigures measure(const char *self, const QString &path, int runs = 3)
{
    std::vector<LoadFigures> figures;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.start(QString::fromLocal8Bit(self), {QStringLiteral("--load"), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            throw std::runtime_error("load failed: " + child.readAllStandardError().toStdString());
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        figures.push_back({fields.value(0).toDouble(), fields.value(1).toDouble()});
    }
    std::sort(figures.begin(), figures.end(), [](const auto &a, const auto &b) { return a.seconds < b.seconds; });
    return figures[figures.size() / 2];
}

int load(const QString &path)
{
    const qint64 before = statusKilobytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const std::optional<CSVImportDocument> document = CSVImportDocument::load(path);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 peak = statusKilobytes("VmHWM");
    if (!document || document->rowCount() == 0)
        return 1;
    std::printf("%.4f %.0f\n", seconds, double(peak - before) * 1024);
    return 0;
}

void figure(const char *name, double value, const char *target)
{
    std::printf("%s: %.2f%s\n", name, value, target);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--load")
        return load(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("table.csv"));
    writeFile(table, 127 * mib, tableRow);
    const qint64 tableSize = QFile(table).size();
    const LoadFigures tableLoad = measure(argv[0], table);
    QFile::remove(table);
    figure("csv_parse.mb_per_s", tableSize / double(mib) / tableLoad.seconds, " (target >= 100)");
    figure("csv_parse.peak_rss_ratio", tableLoad.addedBytes / tableSize, " (target <= 1.5)");

    const struct {
        const char *name;
        std::function<QByteArray(qint64)> row;
    } shapes[] = {
        {"csv_parse.scaling_rows", plainRow},
        {"csv_parse.scaling_field", [](qint64 row) { return row == 0 ? QByteArray("\"") : QByteArray(4096, 'x'); }},
        {"csv_parse.scaling_columns", wideRow},
    };
    for (const auto &shape : shapes) {
        double seconds[2] = {};
        for (const int size : {10, 100}) {
            const QString path = dir.filePath(QStringLiteral("shape.csv"));
            writeFile(path, size * mib, shape.row);
            seconds[size == 100] = measure(argv[0], path).seconds;
            QFile::remove(path);
        }
        figure(shape.name, seconds[1] / seconds[0], " (target <= 12)");
    }

    // A gigabyte: the sheet shows nothing before the whole file is read, so
    // what matters is that the document costs about the text and no more.
    const QString huge = dir.filePath(QStringLiteral("huge.csv"));
    writeFile(huge, 1024 * mib, tableRow);
    const qint64 hugeSize = QFile(huge).size();
    const LoadFigures hugeLoad = measure(argv[0], huge, 1);
    QFile::remove(huge);
    figure("csv_preview.gb_seconds", hugeLoad.seconds, " (target <= 15)");
    figure("csv_preview.gb_peak_rss_ratio", hugeLoad.addedBytes / hugeSize, " (target <= 1.5)");
    return 0;
}
