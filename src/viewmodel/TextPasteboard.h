#pragma once

#include <QString>

#include <functional>

// Where the view model's copies put their text. The view-model layer has no
// GUI library, so the application installs the system clipboard here when it
// starts; until then a copy goes nowhere. Main thread only.
namespace TextPasteboard {

// Replaces whatever the pasteboard held with one plain text.
using Writer = std::function<void(const QString &text)>;

// Installs writer for the whole process (an empty one uninstalls).
void install(Writer writer);
void write(const QString &text);

}
