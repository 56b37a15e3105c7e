/*
 * Builds the sentence shown after a row write by comparing each sent value with the row read back
 * and adding the server's warnings. text() collects the differences, then picks the wording by
 * whether there are differences, warnings, both or neither; neither gives an empty string. It
 * formats values through shown() and takes the warning part from warnings().
 */
#include "viewmodel/ServerChangeNote.h"

#include "model/ResultRows.h"

#include <QStringList>

namespace {

// A value longer than this is cut in the note: the page shows it whole.
constexpr qsizetype shownLength = 40;

}

QString ServerChangeNote::warnings(const WriteResult &write)
{
    QStringList messages;
    for (const WriteWarning &warning : write.warnings)
        messages.append(warning.message);
    // The count may exceed the messages kept: count 3 with one message gives "3 warnings: first;
    // …".
    if (write.warningCount > write.warnings.size())
        messages.append(QStringLiteral("…"));
    const QString count = QString::number(write.warningCount);
    return count + (write.warningCount == 1 ? QStringLiteral(" warning: ") : QStringLiteral(" warnings: "))
        + messages.join(QStringLiteral("; "));
}

QString ServerChangeNote::shown(const QString &text, bool isNull)
{
    // NULL goes out without quotes, which sets it apart from a text of the same letters.
    if (isNull)
        return nullCellText();
    const QString cut = text.size() > shownLength ? text.left(shownLength) + QStringLiteral("…") : text;
    return u'\'' + cut + u'\'';
}

// Without warnings: "The server stored `v` = 'ABC' (typed 'abc')." where a
// value differs (a trigger set it, a fraction was cut), else nothing.
QString ServerChangeNote::text(const QList<Written> &written, const std::optional<QHash<QString, Stored>> &stored,
                               const WriteResult &write)
{
    QStringList changed;
    for (const Written &value : written) {
        // A column that was not read back is passed over, not reported as changed.
        if (!stored || !stored->contains(value.column))
            continue;
        const Stored now = stored->value(value.column);
        // Two NULLs match whatever their texts hold. Otherwise the comparison is exact, so a typed
        // 1.5 stored as 1.50 is reported.
        if (now.isNull == value.asNull && (now.isNull || now.text == value.typed))
            continue;
        changed.append(u'`' + value.column + QStringLiteral("` = ") + shown(now.text, now.isNull)
                       + QStringLiteral(" (typed ") + shown(value.typed, value.asNull) + u')');
    }
    if (write.warningCount == 0) {
        if (changed.isEmpty())
            return QString();
        return QStringLiteral("The server stored ") + changed.join(QStringLiteral(", ")) + u'.';
    }
    if (changed.isEmpty())
        return QStringLiteral("The server left ") + warnings(write);
    return QStringLiteral("The server stored ") + changed.join(QStringLiteral(", ")) + QStringLiteral(", with ")
        + warnings(write);
}
