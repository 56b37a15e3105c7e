/*
 * Relays command names through one object, created on first use.
 */
#include "views/common/CommandCenter.h"

CommandCenter &CommandCenter::instance()
{
    static CommandCenter center;
    return center;
}

void CommandCenter::post(const QString &name)
{
    emit posted(name);
}
