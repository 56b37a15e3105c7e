// Speed, linearity and memory of the cell value formatters on generated
// values of 1 MB and 10 MB (in UTF-16 code units). Times are the CPU time of
// the running thread (user and system), so other work on this shared machine
// does not count; cache and page-fault costs do.
// - json_ratio: the JSON pretty printer against QJsonDocument parsing and
//   indenting the same text (then decoding its UTF-8 output), alternating,
//   15 rounds, median of the per-round ratios. The peer is handed the UTF-8
//   bytes and ours the text, each its natural input; neither conversion is
//   timed.
// - json_linearity: the printer's 10 MB time over its 1 MB time.
// - worst_linearity: the largest 10 MB over 1 MB time ratio over the nine
//   actions, on ordinary values of each kind and adversarial ones; each
//   ratio is the median over rounds that alternate the two sizes.
// - peak_mb: the largest growth of resident memory while one action runs on
//   a 10 MB value: each action runs once in a child process forked after the
//   input was made; the child's resident memory at the end (the heap never
//   shrinks, see main) less what it held at the start.
#include "ProcessStatus.h"

#include "model/CellFormatters.h"
#include "model/JSONPrettyPrinter.h"

#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QString>

#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr qsizetype smallSize = 1'000'000;
constexpr qsizetype largeSize = 10'000'000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

template<typename F>
double secondsOf(F &&run)
{
    const double start = threadCpuSeconds();
    run();
    return threadCpuSeconds() - start;
}

// Repeats piece(i) until the text is at least size long.
QString filled(qsizetype size, const std::function<QString(int)> &piece)
{
    QString text;
    text.reserve(size + 1024);
    for (int i = 0; text.size() < size; ++i)
        text += piece(i);
    return text;
}

QString minifiedJSON(qsizetype size)
{
    QRandomGenerator random(20);
    QString text = QStringLiteral("[");
    text += filled(size - 2, [&random](int i) {
        return QStringLiteral("{\"id\":%1,\"name\":\"Zo\\u00eb \\\"%2\\\" \u0436\u4e2d\\n\",\"price\":%3.50,"
                              "\"tags\":[\"a\",\"b\\\\c\",true,null,-0,1E+2],\"nested\":{\"x\":[%4,{}]}},")
            .arg(i)
            .arg(random.bounded(100000))
            .arg(random.bounded(1000))
            .arg(random.bounded(10));
    });
    text += QStringLiteral("{}]");
    return text;
}

// The growth of resident memory, in MiB, while run() goes in a child process.
// The child first hands its free heap pages back, and the heap never shrinks
// (see main), so what is resident at the end covers the action's peak.
template<typename F>
double peakGrowthMiB(F &&run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        const qint64 start = statusKilobytes("VmRSS");
        run();
        // Not VmHWM: the child inherits the parent's high-water mark.
        const qint64 growth = statusKilobytes("VmRSS") - start;
        const bool sent = write(fds[1], &growth, sizeof growth) == sizeof growth;
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    qint64 growth = -1;
    const bool received = read(fds[0], &growth, sizeof growth) == sizeof growth;
    close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !received)
        return -1;
    return growth / 1024.0;
}

// The median over rounds of the 10 MB time over the 1 MB time; each round
// times the small input three times and the large one once.
template<typename F>
double linearity(const QString &small, const QString &large, F &&action, double *largeSeconds = nullptr)
{
    std::vector<double> ratios;
    std::vector<double> largeTimes;
    for (int round = 0; round < 5; ++round) {
        double smallSeconds = 0;
        for (int run = 0; run < 3; ++run)
            smallSeconds += secondsOf([&] { action(small); });
        largeTimes.push_back(secondsOf([&] { action(large); }));
        ratios.push_back(largeTimes.back() / (smallSeconds / 3));
    }
    if (largeSeconds)
        *largeSeconds = median(largeTimes);
    return median(ratios);
}

struct Case {
    const char *name;
    std::function<QString(qsizetype)> input;
    std::function<CellFormatOutcome(const QString &)> action;
};

CellFormatOutcome csv(const QString &value)
{
    return CellFormatters::alignDelimitedColumns(value, u',', QStringLiteral("CSV"));
}

CellFormatOutcome tsv(const QString &value)
{
    return CellFormatters::alignDelimitedColumns(value, u'\t', QStringLiteral("TSV"));
}

std::vector<Case> cases()
{
    return {
        {"json", minifiedJSON, CellFormatters::formatJSON},
        {"xml",
         [](qsizetype size) {
             return QStringLiteral("<r>")
                 + filled(size, [](int i) {
                       return QStringLiteral("<item id=\"%1\" note='a &amp; b'>Zo\u00eb &lt;%1&gt;<![CDATA[<x>]]>"
                                             "<!-- c --><b>t</b></item>")
                           .arg(i);
                   })
                 + QStringLiteral("</r>");
         },
         CellFormatters::formatXML},
        {"html",
         [](qsizetype size) {
             return filled(size, [](int) {
                 return QStringLiteral("<div class=\"x\"><p>Hello <b>world</b> a <> b</p><br><img src=x/></div>");
             });
         },
         CellFormatters::formatHTML},
        {"sql",
         [](qsizetype size) {
             return filled(size, [](int i) {
                 return QStringLiteral("select a, b from t%1 inner join u on x where x = 1 group by a "
                                       "order by b limit 10;\n")
                     .arg(i);
             });
         },
         CellFormatters::formatSQL},
        {"url",
         [](qsizetype size) {
             return filled(size, [](int i) { return QStringLiteral("a%1=1&b=%20x%C3%A9+&").arg(i); });
         },
         CellFormatters::decodeURL},
        {"base64",
         [](qsizetype size) {
             const QByteArray encoded =
                 QByteArray(size * 3 / 4 / 57 * 57, 'z').toBase64();  // whole groups of 57 bytes
             QString text;
             for (qsizetype i = 0; i < encoded.size(); i += 76)
                 text += QString::fromLatin1(encoded.mid(i, 76)) + u'\n';
             return text;
         },
         CellFormatters::decodeBase64},
        {"jwt",
         [](qsizetype size) {
             return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
                 + QString::fromLatin1(minifiedJSON(size * 3 / 4).toUtf8().toBase64(
                     QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
                 + QStringLiteral(".sig");
         },
         CellFormatters::decodeJWT},
        {"csv",
         [](qsizetype size) {
             return filled(size, [](int i) { return QStringLiteral("%1,name %2,Zo\u00eb,%3\n").arg(i).arg(i * 7).arg(i % 13); });
         },
         csv},
        {"tsv",
         [](qsizetype size) {
             return filled(size, [](int i) { return QStringLiteral("%1\tname %2\tx\u0301\t%3\n").arg(i).arg(i * 7).arg(i % 13); });
         },
         tsv},
        {"html_nested", [](qsizetype size) { return QStringLiteral("<a>").repeated(size / 3); },
         CellFormatters::formatHTML},
        {"json_brackets",
         [](qsizetype size) { return QString(size / 2, u'[') + QString(size / 2, u']'); },
         CellFormatters::formatJSON},
        {"html_unclosed_lt", [](qsizetype size) { return QStringLiteral("a<").repeated(size / 2); },
         CellFormatters::formatHTML},
        {"json_deep",
         [](qsizetype size) {
             const qsizetype depth = 100'000;
             return QString(depth, u'[') + QStringLiteral("1,").repeated((size - 2 * depth) / 2) + u'1'
                 + QString(depth, u']');
         },
         CellFormatters::formatJSON},
        {"xml_deep",
         [](qsizetype size) {
             const qsizetype depth = 100'000;
             return QStringLiteral("<a>").repeated(depth) + QString(size - 7 * depth, u'x')
                 + QStringLiteral("</a>").repeated(depth);
         },
         CellFormatters::formatXML},
        {"csv_wide_cell",
         [](qsizetype size) {
             return QString(size / 2, u'w') + QStringLiteral(",x\n") + QStringLiteral("a,b\n").repeated(size / 8);
         },
         csv},
        {"sql_commas", [](qsizetype size) { return QString(size, u','); }, CellFormatters::formatSQL},
    };
}

void printFigure(const char *name, double value, const char *target)
{
    std::printf("cell_format.%s: %.2f  (target: %s)\n", name, value, target);
    std::fflush(stdout);
}

} // namespace

int main()
{
    // glibc hands blocks above 32 MB back to the kernel as soon as they are
    // freed, so only 10 MB runs would pay for fresh pages every time. Freed
    // memory stays in the heap for every run alike, ours and the peer's.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    // The JSON printer against QJsonDocument.
    const QString large = minifiedJSON(largeSize);
    const QByteArray largeBytes = large.toUtf8();
    std::vector<double> ratios;
    for (int round = 0; round < 15; ++round) {
        const auto ours = [&large] { JSONPrettyPrinter::prettyPrinted(large); };
        const auto peer = [&largeBytes] {
            const QByteArray indented = QJsonDocument::fromJson(largeBytes).toJson(QJsonDocument::Indented);
            const QString text = QString::fromUtf8(indented);
        };
        double oursSeconds = 0;
        double peerSeconds = 0;
        if (round % 2 == 0) {
            oursSeconds = secondsOf(ours);
            peerSeconds = secondsOf(peer);
        } else {
            peerSeconds = secondsOf(peer);
            oursSeconds = secondsOf(ours);
        }
        ratios.push_back(oursSeconds / peerSeconds);
        std::fprintf(stderr, "json round %d: ours %.3f s, QJsonDocument %.3f s\n", round + 1, oursSeconds,
                     peerSeconds);
    }
    printFigure("json_ratio", median(ratios), "at most 1.0");

    const QString small = minifiedJSON(smallSize);
    printFigure("json_linearity", linearity(small, large, [](const QString &text) {
                    JSONPrettyPrinter::prettyPrinted(text);
                }),
                "at most 12");

    double worst = 0;
    double peakMiB = 0;
    for (const Case &c : cases()) {
        const QString smallInput = c.input(smallSize);
        const QString largeInput = c.input(largeSize);
        const CellFormatOutcome outcome = c.action(largeInput);
        std::fprintf(stderr, "%s: %s\n", c.name,
                     outcome.kind == CellFormatOutcome::Kind::newValue ? "formatted" : qPrintable(outcome.text.left(60)));
        double largeSeconds = 0;
        const double ratio = linearity(smallInput, largeInput, c.action, &largeSeconds);
        const double growth = peakGrowthMiB([&] { c.action(largeInput); });
        std::fprintf(stderr, "%s: 10 MB in %.3f s, ratio %.2f, peak growth %.0f MiB\n", c.name, largeSeconds, ratio,
                     growth);
        worst = std::max(worst, ratio);
        peakMiB = std::max(peakMiB, growth);
    }
    printFigure("worst_linearity", worst, "at most 15");
    printFigure("peak_mb", peakMiB, "at most 512");
    return 0;
}
