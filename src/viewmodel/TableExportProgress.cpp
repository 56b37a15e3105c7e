/*
 * Turns the phase of a table export into one line of text, with row numbers written by the default
 * locale.
 */
#include "viewmodel/TableExportProgress.h"

#include <QLocale>

QString TableExportProgress::displayText() const
{
    switch (phase) {
    case Phase::preparing:
        return QStringLiteral("Preparing export from ") + tableName + QChar(0x2026);
    case Phase::loadingRows: {
        const QLocale locale;
        QString text = QStringLiteral("Loaded ") + locale.toString(loadedRows);
        // Without a known total the text is just "Loaded 1,200 rows".
        if (totalRows)
            text += QStringLiteral(" of ") + locale.toString(*totalRows);
        return text + QStringLiteral(" rows");
    }
    case Phase::writingFile:
        return QStringLiteral("Writing ") + outputFileName + QChar(0x2026);
    }
    return {};
}
