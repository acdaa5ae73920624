// Resource numbers, shared by Morvane.rc and the code that loads them.
#pragma once

#define MORVANE_ICON 1
