#include "app/Startup.h"
#include "ui/shell/TQ817_MainWindow.h"

int main(int argc, char* argv[])
{
    return runApplication(argc, argv, [] { return std::make_unique<TQ817_MainWindow>(); });
}
