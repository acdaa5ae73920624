// Morvane: the desktop window's start-up.

#include "Unit1.h"
#include "platform/Application.h"

// Sets the application up before its form is created; Run's result becomes the exit status.
int main(int argc, char* argv[])
{
    morvane::Application application(argc, argv);
    application.Initialize();
    application.SetTitle("Morvane");
    application.CreateForm(Form1);
    return application.Run();
}
