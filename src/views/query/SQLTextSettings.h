#pragma once

class QPlainTextEdit;

// The SQL editor's text settings: undo, the fixed-width system font at 13 px,
// an 8 px inset, lines wrapped at the view's width, a vertical scroll bar only
// when needed, no frame, the palette's own colours.
void applySQLTextSettings(QPlainTextEdit &view);
