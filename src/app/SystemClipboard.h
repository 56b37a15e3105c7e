#pragma once

// Backs the view model's text pasteboard with the system clipboard.
namespace SystemClipboard {

// Needs the application object; call once it exists.
void installAsTextPasteboard();

}
