// Unit1's form as Qt Designer stores it, in Unit1.ui.

#include "window/Unit1.h"
#include "window/qt/Widgets.h"

#include "ui_Unit1.h"

const morvane::FormDescription Unit1Form{[](QWidget& form) { Ui::TForm1().setupUi(&form); }};
