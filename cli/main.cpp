#include "Console.h"
#include "InstalledCatalogue.h"
#include "LazyHidBackend.h"
#include "Pause.h"
#include "Qorvanectl.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    enableUtf8ConsoleOutput();
    useInstalledCatalogue();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        LazyHidBackend backend(makeSystemHidBackend);
        backend.setWarningSink([](const std::string &message) { std::cerr << "qorvanectl: " << message << '\n'; });
        return runQorvanectl(arguments, backend, realPause, StickTurn::Wait{}, HostEnvironment::system(), std::cout,
                             std::cerr);
    } catch (const std::exception &error) {
        std::cerr << "qorvanectl: " << error.what() << '\n';
        return 1;
    }
}
