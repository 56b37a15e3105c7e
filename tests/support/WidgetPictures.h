#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QColor>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

// Pictures of widgets for a person to look at (offscreen grabs).
namespace WidgetPictures {

// Where a picture of that name goes: the folder SQLVEXEL_SCREENSHOT_DIR names
// when it is set (to keep and look at them), else a temporary folder of this
// test program's, removed when it ends.
inline QString path(const QString &name)
{
    static QTemporaryDir fallback;
    const QString folder = qEnvironmentVariable("SQLVEXEL_SCREENSHOT_DIR", fallback.path());
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

// A dark desktop palette over the given one.
inline QPalette darkPalette(QPalette dark)
{
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2E));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3E));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    return dark;
}

// Saves the widget as it looks under a dark palette, then restores its own.
inline void saveDark(QWidget *widget, const QString &path)
{
    const QPalette light = widget->palette();
    widget->setPalette(darkPalette(light));
    widget->grab().save(path);
    widget->setPalette(light);
}

namespace Detail {

inline QString partName(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += u' ' + widget->objectName();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        name += QStringLiteral(" \"") + label->text() + u'"';
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        name += QStringLiteral(" \"") + button->text() + u'"';
    return name;
}

// Whether a plain one-line label or a button has room for its whole text.
// Label kinds of the app's own (elided, badges) draw their text themselves.
inline bool showsWholeText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->metaObject() != &QLabel::staticMetaObject || label->wordWrap()
            || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            return true;
        const int room = label->contentsRect().width() - 2 * label->margin() - 2 * std::max(label->indent(), 0);
        for (const QString &line : label->text().split(u'\n')) {
            if (label->fontMetrics().horizontalAdvance(line) > room)
                return false;
        }
        return true;
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text().isEmpty() || button->sizeHint().width() <= button->width();
    return true;
}

// A scroll area's contents may be larger than its viewport: that is scrolling.
inline bool scrolls(const QWidget *parent)
{
    const auto *area = parent->parentWidget() ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

}

// What a person would see as broken in the widget's picture: a part cut off
// by the one it sits in, two parts on top of each other, or a plain label's
// or a button's text wider than its room. Empty when every visible part is
// drawn whole.
inline QStringList drawingFaults(const QWidget *widget)
{
    QStringList faults;
    QList<const QWidget *> shown;
    for (const QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisibleTo(widget) && !child->geometry().isEmpty())
            shown.append(child);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget *child = shown.at(i);
        if (!Detail::scrolls(widget) && !widget->rect().contains(child->geometry()))
            faults << Detail::partName(child) + QStringLiteral(" is cut off by ") + Detail::partName(widget);
        if (!Detail::showsWholeText(child))
            faults << Detail::partName(child) + QStringLiteral(" has no room for its text");
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            if (child->geometry().intersects(shown.at(j)->geometry()))
                faults << Detail::partName(child) + QStringLiteral(" overlaps ") + Detail::partName(shown.at(j));
        }
        faults << drawingFaults(child);
    }
    return faults;
}

}
