/*
 * Installs a Qt message handler for its lifetime and keeps one category's messages in static
 * storage, which each new instance empties.
 */
#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <QtGlobal>

// The grid's log lines, caught while an instance lives.
class GridLogCapture {
public:
    GridLogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&GridLogCapture::handle);
    }
    ~GridLogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // Messages of other categories are dropped, not passed on to the previous handler.
        if (QByteArrayView(context.category) == "com.tallowmere.sqlvexel.grid")
            s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
