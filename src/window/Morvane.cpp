// Morvane: the desktop window's start-up.

#include "window/Unit1.h"
#include "window/qt/Application.h"

int main(int argc, char* argv[])
{
    morvane::Application application(argc, argv);
    application.Initialize();
    application.SetTitle("Morvane");
    application.CreateForm(Form1);
    return application.Run();
}
