// Morvane: the desktop window's start-up.

#include "system/Interrupts.h"
#include "window/Unit1.h"
#include "window/qt/Application.h"

int main(int argc, char* argv[])
{
    // A conversion that an interrupt or a logout ends leaves no temporary.
    morvane::InstallInterruptHandlers();
    morvane::Application application(argc, argv);
    application.Initialize();
    application.SetTitle("Morvane");
    application.CreateForm(Form1);
    return application.Run();
}
