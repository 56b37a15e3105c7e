#pragma once

#include <QWidget>

class FadingLabel;
class QLabel;

// The trailing end of the workspace header: Fennick's head and, while the
// wisdom preference is on, the "Vexel Wisdom" caption over one aphorism.
class MascotHeader : public QWidget {
    Q_OBJECT

public:
    explicit MascotHeader(QWidget *parent = nullptr);

    void setCaptionShown(bool shown);
    bool isCaptionShown() const;
    void setAphorism(const QString &text, bool animated);
    QString aphorism() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QWidget *caption_;
    QLabel *title_;
    FadingLabel *aphorism_;
};
