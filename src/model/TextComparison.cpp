#include "model/TextComparison.h"

#include "model/HexDigit.h"

#include <QCollator>
#include <QLocale>

namespace {

// A collator is costly to set up; keep one per thread and renew it only when
// the default locale changes.
QCollator &caseInsensitiveCollator()
{
    thread_local QCollator collator = [] {
        QCollator fresh{QLocale()};
        fresh.setCaseSensitivity(Qt::CaseInsensitive);
        return fresh;
    }();
    if (collator.locale() != QLocale()) {
        collator.setLocale(QLocale());
        collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
    return collator;
}

}  // namespace

int localizedCaseInsensitiveCompare(const QString &a, const QString &b)
{
    return caseInsensitiveCollator().compare(a, b);
}

namespace {

// The end of the run that starts at `from`: all digits or no digits.
qsizetype runEnd(QStringView text, qsizetype from)
{
    const bool digits = isDecimalDigit(text[from].unicode());
    qsizetype end = from + 1;
    while (end < text.size() && isDecimalDigit(text[end].unicode()) == digits)
        ++end;
    return end;
}

// Two runs of ASCII digits by their value, of any length.
int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}

int localizedStandardCompare(QStringView left, QStringView right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        const qsizetype leftEnd = runEnd(left, i);
        const qsizetype rightEnd = runEnd(right, j);
        const QStringView leftRun = left.mid(i, leftEnd - i);
        const QStringView rightRun = right.mid(j, rightEnd - j);
        int order = 0;
        if (isDecimalDigit(leftRun.front().unicode()) && isDecimalDigit(rightRun.front().unicode()))
            order = compareNumbers(leftRun, rightRun);
        else
            order = caseInsensitiveCollator().compare(leftRun, rightRun);
        if (order != 0)
            return order < 0 ? -1 : 1;
        i = leftEnd;
        j = rightEnd;
    }
    if (i < left.size())
        return 1;
    if (j < right.size())
        return -1;
    return 0;
}

int plainTextCompare(const QString &a, const QString &b)
{
    const QString left = a.normalized(QString::NormalizationForm_C);
    const QString right = b.normalized(QString::NormalizationForm_C);
    // UTF-16 order differs from code-point order only where a surrogate meets
    // a unit above the surrogate range, so compare scalar values.
    const QList<uint> l = left.toUcs4();
    const QList<uint> r = right.toUcs4();
    const auto [li, ri] = std::mismatch(l.cbegin(), l.cend(), r.cbegin(), r.cend());
    if (li == l.cend())
        return ri == r.cend() ? 0 : -1;
    if (ri == r.cend())
        return 1;
    return *li < *ri ? -1 : 1;
}
