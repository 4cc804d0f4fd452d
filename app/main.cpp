#include "app/Startup.h"
#include "log/MsgHandlerWapper.h"
#include "platform/ShutdownSignals.h"
#include "ui/shell/TQ817_MainWindow.h"

int main(int argc, char* argv[])
{
    // First, so no line is lost to the terminal and the log window has all
    // of them; then the signals, before any thread starts.
    MsgHandlerWapper::instance();
    platform::catchShutdownSignals();
    return runApplication(argc, argv, [] { return std::make_unique<TQ817_MainWindow>(); });
}
