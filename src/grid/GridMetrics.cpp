#include "grid/GridMetrics.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

constexpr double maximumColumnWidth = 400;
constexpr qsizetype measuredRows = 200;

// Characters beyond which a name or a cell is past the maximum width anyway.
constexpr qsizetype nameCharacterLimit = qsizetype((maximumColumnWidth - 24) / 8.5) + 1;
constexpr qsizetype cellCharacterLimit = qsizetype((maximumColumnWidth - 16) / 7.5) + 1;

// User-perceived characters of a text, counting no further than `limit`.
// `complete` false means the text may be cut inside its last character,
// which then is not counted.
qsizetype graphemeCount(const QString &text, qsizetype limit, bool complete)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (count < limit && finder.toNextBoundary() != -1) {
        if (!complete && finder.position() == text.size())
            break;
        ++count;
    }
    return count;
}

// The same for a cell of any size, decoding only a prefix long enough to
// reach the limit: a cell of a megabyte costs a few hundred bytes here.
qsizetype graphemeCount(QByteArrayView utf8, qsizetype limit)
{
    for (qsizetype window = 256;; window *= 2) {
        const bool whole = window >= utf8.size();
        const qsizetype count = graphemeCount(QString::fromUtf8(utf8.first(std::min(window, utf8.size()))),
                                              limit, whole);
        if (whole || count >= limit)
            return count;
    }
}

}  // namespace

double estimatedColumnWidth(const QString &name, qsizetype column, const ResultRows &rows)
{
    const double header = double(graphemeCount(name, nameCharacterLimit, true)) * 8.5 + 24;
    double content = 0;
    const qsizetype measured = std::min(rows.rowCount(), measuredRows);
    for (qsizetype row = 0; row < measured; ++row) {
        if (column < rows.cellCount(row))
            content = std::max(content, double(graphemeCount(rows.cellBytes(row, column), cellCharacterLimit)) * 7.5 + 16);
    }
    return std::min(maximumColumnWidth, std::max({minimumColumnWidth, header, content}));
}

double rowHeaderWidth(qint64 rowNumberOffset, qint64 rowCount)
{
    const qint64 highest = std::max<qint64>(1, rowNumberOffset + std::max<qint64>(1, rowCount));
    const qsizetype digits = QString::number(highest).size();
    return std::min(100.0, std::max(46.0, double(digits + 1) * 8.5 + 10));
}

QString headerTitle(const QString &name, const std::optional<QString> &sortColumn, bool sortAscending)
{
    if (sortColumn != name)
        return name;
    return name + (sortAscending ? QStringLiteral(" ↑") : QStringLiteral(" ↓"));
}
