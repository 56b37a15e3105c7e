#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class AppViewModel;

// One workspace tab: its identity, the caption it falls back to, and the view
// model it holds for its whole life.
class WorkspaceTab : public QObject {
    Q_OBJECT

public:
    WorkspaceTab(QString fallbackTitle, std::unique_ptr<AppViewModel> vm);
    ~WorkspaceTab() override;

    const QUuid &id() const;
    const QString &fallbackTitle() const;
    AppViewModel &vm() const;

    // The caption of the strip: the connection's name and the selected
    // database ("Prod · shop"), so tabs on two servers' databases of one
    // name are told apart; else whichever of them there is, else the
    // connected host, else the fallback title.
    QString title() const;
    static QString title(const std::optional<QString> &selectedDatabase, const std::optional<QString> &connectionName,
                         const QString &connectedHost, const QString &fallbackTitle);

signals:
    // The caption or the connection state may have changed.
    void changed();

private:
    QUuid id_;
    QString fallbackTitle_;
    std::unique_ptr<AppViewModel> vm_;
};
