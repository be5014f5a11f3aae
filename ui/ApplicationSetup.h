#pragma once

class QApplication;

namespace orvik {

// What the program sets for the whole application before it builds a window: its style (the
// platform's own, with the changes of DeferredIconStyle and WidgetDirectionStyle), the id
// desktops know its windows by, and Qt's own texts in the user's language.
void setUpApplication(QApplication& app);

} // namespace orvik
