#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringView>

#include <functional>

class QAbstractItemView;
class QPlainTextEdit;
class QScrollArea;
class QWidget;

// How big a sheet is: its designed size, grown towards what its content
// wants as far as the main window's room allows, and held to that room (see
// SheetPlacement). Every sheet over the window is sized this way, so a
// sheet with more to show than its designed size uses a larger window, and
// one in a small window scrolls instead of running off it.
//
// It applies itself whenever the sheet is shown (the window may have
// changed size since the sheet was made), placing the sheet at the top
// centre of its room; follow() applies again whenever a part of the sheet
// changes what it wants while it is shown.
class SheetGrowth : public QObject {
    Q_OBJECT

public:
    // A size the content wants; a component of 0 keeps the designed one.
    // A designed side of 0 takes the wanted one, room or not.
    using Wanted = std::function<QSize()>;

    SheetGrowth(QWidget *sheet, QSize designed, Wanted wanted = {});

    QSize designed() const { return m_designed; }
    void setDesigned(QSize designed);
    void setWanted(Wanted wanted);
    // Sizes the sheet now, keeping it at the top centre of its room while
    // it is shown.
    void apply();
    // Applies again, once per turn of the event loop, after content asks
    // for a new layout while the sheet is shown.
    void follow(QWidget *content);

    // What a sheet around a vertically scrolling area wants: the width of
    // the content's minimum and a scroll bar beside it, so nothing lies
    // under the bar, and the content's whole height, around everything
    // else the sheet shows at its present size.
    static QSize scrollContentWants(const QWidget *sheet, const QScrollArea *scroll);
    // What a sheet of the given width wants to show its layout whole:
    // wrapped lines are measured at that width, so one that wraps takes
    // its height from nothing else.
    static QSize layoutWants(const QWidget *sheet, int width);
    // What a sheet around a list wants to show every row of it, counted
    // only as far as room (a long history is not measured whole).
    static QSize listWants(const QWidget *sheet, const QAbstractItemView *list, int room);
    // What a sheet around a plain-text view wants to show all of text in
    // it, lines wrapped at the widest the window allows (TextExtent).
    static QSize plainTextWants(const QWidget *sheet, const QPlainTextEdit *view, QStringView text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void settleScrollBars();

    QPointer<QWidget> m_sheet;
    QSize m_designed;
    Wanted m_wanted;
    bool m_applyQueued = false;
};
