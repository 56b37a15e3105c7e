#pragma once

#include "service/SqlScanner.h"

#include <QString>
#include <QStringView>

#include <optional>

// Why a CREATE of a routine or event cannot go to the server as written: a
// top-level COMMENT literal the server would store otherwise (see
// commentCharacterRefusal). The text is read as the server reads it, under
// options. None when every such comment can be stored.
std::optional<QString> objectCommentRefusal(QStringView definition, SqlScanner::Options options);
