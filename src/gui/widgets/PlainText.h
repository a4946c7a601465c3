#pragma once

#include <QString>

namespace ostrel::gui {

// A tooltip that shows `text` exactly as it is. Qt renders a tooltip that looks like HTML
// ("<b>", "<img src=...>") as rich text, and a host name, a file name or a value from a device
// list can look like that; the text is therefore escaped and wrapped as rich text, in which the
// escapes read back as the original characters. Empty text gives an empty tooltip (none).
[[nodiscard]] QString PlainToolTip(const QString& text);

} // namespace ostrel::gui
