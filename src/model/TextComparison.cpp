#include "model/TextComparison.h"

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
