#pragma once

#include <QWidget>

class EditorPaneDivider;

// The work area of the Query mode: the editor at the height it is given, the
// 8 px divider handle, and the results section (a line over the results pane)
// in the rest. When the height is short the results give way to the editor
// down to the editor's minimum, then the editor gives way.
class QueryWorkArea : public QWidget {
    Q_OBJECT

public:
    QueryWorkArea(QWidget *editor, QWidget *results, QWidget *parent = nullptr);

    EditorPaneDivider *divider() const { return divider_; }
    QWidget *resultsSection() const { return section_; }
    void setEditorHeight(double height);
    double editorHeight() const { return editorHeight_; }

signals:
    void availableHeightChanged(double height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QWidget *editor_;
    EditorPaneDivider *divider_;
    QWidget *section_;
    double editorHeight_ = 210;
};
