// Morvane: the desktop window's start-up.

#include "system/Interrupts.h"
#include "window/Application.h"
#include "window/CommandLine.h"
#include "window/Unit1.h"

int main(int argc, char* argv[])
{
    if (const std::optional<int> status = morvane::AnswerWithoutWindow(argc, argv))
        return *status;
    // A conversion that an interrupt or a logout ends leaves no temporary.
    morvane::InstallInterruptHandlers();
    morvane::Application application(argc, argv);
    application.Initialize();
    application.SetTitle("Morvane");
    application.CreateForm(Form1);
    // Files given on the command line convert once the window is up.
    if (std::vector<std::string> paths = application.Arguments(); !paths.empty())
        application.Post([paths = std::move(paths)] { Form1->OpenFiles(paths); });
    return application.Run();
}
