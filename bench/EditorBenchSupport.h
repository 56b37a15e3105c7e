#pragma once

#include "EventLoopMeasures.h"
#include "views/query/SQLEditor.h"
#include "views/query/SQLTextSettings.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>

#include <functional>

// What the SQL editor benchmarks share.

// The script they type into: 100,000 lines (about 5 MB)
// of mixed INSERT, SELECT, UPDATE and comment lines, each naming `users`
// once, with one marker line about 4 MB in.
inline constexpr int sqlBenchScriptLines = 100'000;
inline const QString sqlBenchFarWord = QStringLiteral("far_away_marker");

inline QString sqlBenchScript()
{
    QString text;
    text.reserve(5'500'000);
    for (int line = 0; line < sqlBenchScriptLines; ++line) {
        const QString n = QString::number(line);
        switch (line % 4) {
        case 0:
            text += QStringLiteral("-- step ") + n + QStringLiteral(": keep the users of this batch\n");
            break;
        case 1:
            text += QStringLiteral("INSERT INTO users (id, name) VALUES (") + n + QStringLiteral(", 'name ") + n
                + QStringLiteral("');\n");
            break;
        case 2:
            text += QStringLiteral("SELECT id, name, email FROM users WHERE id = ") + n + QStringLiteral(";\n");
            break;
        default:
            text += QStringLiteral("UPDATE users SET name = 'x' WHERE id = ") + n + QStringLiteral(";\n");
        }
        if (line == sqlBenchScriptLines * 4 / 5)
            text += QStringLiteral("SELECT ") + sqlBenchFarWord + QStringLiteral(";\n");
    }
    return text;
}

// From work's start until the event loop has run what it queued.
inline double msUntilSettled(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    settle();
    return clock.nsecsElapsed() / 1e6;
}

// The editor and the plain view it is measured against, the plain one given
// the editor's text settings, both shown at the same size.
inline void showSideBySide(SQLEditor &editor, QPlainTextEdit &plain)
{
    applySQLTextSettings(plain);
    for (QWidget *widget : {static_cast<QWidget *>(&editor), static_cast<QWidget *>(&plain)}) {
        widget->resize(900, 700);
        widget->show();
    }
}
