#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

// A question put over a sheet before an action that cannot be undone.
struct GoAheadQuestion {
    QString objectName;
    QString title;
    QString message;
    QString goAheadTitle;  // the destructive button; the other is "Cancel"
};

// Asks over parent: true only for the go-ahead button; any other way of
// closing, or a parent gone, is false.
QCoro::Task<bool> askToGoAhead(QPointer<QWidget> parent, GoAheadQuestion question);
