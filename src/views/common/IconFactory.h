#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

// Every icon of the program, drawn with QPainter: no image files, crisp at any
// scale, coloured by the caller so it follows the palette.
class IconFactory {
public:
    enum class Symbol {
        plus,
        xmark,
        tableCells,
        terminal,
        squareGrid3x2,
        gearshape,
        folder,
        folderBadgePlus,
        tray,
        trash,
        externalDrive,
        chevronUpDown,
        checkmark,
        checkmarkCircleFill,
        xmarkCircleFill,
        circle,
        plusCircle,
        questionmarkCircle,
        lockShield,
        magnifyingglass,
        cylinder,
        cylinderSplit1x2,
        shippingbox,
        star,
        starFill,
        eye,
        document,
        line3HorizontalDecreaseCircle,
        exclamationmarkTriangleFill,
        line3HorizontalDecreaseCircleFill,
        pencil,
        minus,
        arrowClockwise,
        chevronLeft,
        chevronRight,
        squareAndArrowDown,
        squareAndArrowUp,
        playFill,
        stopFill,
        bookmark,
        booksVertical,
        clockArrowCirclepath,
        sliderHorizontal3,
        chevronDown,
        shieldExclamationmark,
        textAlignleft,
        exclamationmarkTriangle,
        keyFill,
        arrowUpRightDiamond,
        line3Horizontal,
        listBulletRectangle,
        docTextMagnifyingglass,
        link,
        point3ConnectedTrianglepathDotted,
        infoCircle,
        checkmarkCircle,
        arrowTriangleMerge,
    };

    // Draws the symbol centred in `rect` (a square fits best) with strokes of
    // `lineWidth` pixels.
    static void paint(QPainter &painter, const QRectF &rect, Symbol symbol, const QColor &color, qreal lineWidth);

    // A square picture of `size` logical pixels for the given device pixel ratio.
    static QPixmap pixmap(Symbol symbol, const QColor &color, int size, qreal devicePixelRatio = 1.0);

    // An icon whose normal and disabled looks are the given colour and a faded one.
    static QIcon icon(Symbol symbol, const QColor &color, int size = 16);
};
