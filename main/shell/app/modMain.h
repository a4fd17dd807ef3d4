#pragma once
// The program's start: logging switch, language, the splash window, and the start-up run
// that the splash window's timer starts once the event loop is running.

class frmMain;

namespace modMain {

// The entry point: prepares the session and shows the splash window without waiting.
void StartApplication();
// Detects the platform, reads ProcessEvents and the machine's log switch. Always True.
bool InitLogging();
// The main window once the start-up run has loaded it; nullptr before, and after it unloaded.
frmMain* MainWindow();
// Exit code of the program: 0 after a normal end, 1 when the start failed.
int ExitCode();
// True once the start-up run has finished (with or without success).
bool StartupFinished();
// Releases the main window and the database (the end of the program, and between tests).
void Shutdown();

} // namespace modMain
