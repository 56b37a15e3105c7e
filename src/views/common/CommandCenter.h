#pragma once

#include <QObject>
#include <QString>

#include <utility>

// The one application-wide channel of menu commands. A post is delivered
// synchronously, on the main thread, to the receivers connected at that moment.
class CommandCenter : public QObject {
    Q_OBJECT

public:
    static CommandCenter &instance();

    void post(const QString &name);

    // Runs `handler` for every post of `name` while `context` lives.
    template <typename Handler>
    static QMetaObject::Connection observe(const QObject *context, const QString &name, Handler handler)
    {
        return QObject::connect(&instance(), &CommandCenter::posted, context,
                                [name, handler = std::move(handler)](const QString &posted) {
                                    if (posted == name)
                                        handler();
                                });
    }

signals:
    void posted(const QString &name);

private:
    CommandCenter() = default;
};
