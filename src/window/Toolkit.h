// The entry points each toolkit (qt/, win32/) gives the application object,
// besides its forms, controls, open dialog and shell. Only the window layer
// uses them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace morvane {

class Form;

namespace toolkit {

// Whether there is a display to open windows on; false only where the
// toolkit would abort for the lack of one.
bool HasDisplay();

// Starts the toolkit for the program; it may remove options of its own from
// argv. Stop ends it.
void Start(int& argc, char** argv);
void Stop();

// The program's arguments after its name, without the toolkit's options.
std::vector<std::string> Arguments(int argc, char** argv);

// Calls `handler` from the message loop, once it runs.
void Post(std::function<void()> handler);

// Runs the message loop until `mainForm` is closed; returns the exit code.
int RunMessageLoop(Form& mainForm);

// A modal box over `owner` (or over nothing) with the stop icon and OK.
void ShowStopBox(const Form* owner, const std::string& text, const std::string& caption);

} // namespace toolkit

} // namespace morvane
