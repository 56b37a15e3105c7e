#pragma once

#include <QString>

#include <optional>

// The server keeps the comments of tables, columns, routines and events in
// 3-byte UTF-8 and stores a character beyond it (an emoji) as "?" without a
// word. Why comment cannot be stored as it is, naming its first such
// character; none when it can.
std::optional<QString> commentCharacterRefusal(const QString &comment);
