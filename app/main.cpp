/*
 * Creates the application, ignores the file-size signal, installs dialog prompts and runs
 * start-up. It returns the event loop's code when running, 0 for a second instance and 1 on
 * failure.
 */
#include "app/KestrumApplication.h"
#include "app/KestrumStartup.h"
#include "common/ProcessSignals.h"
#include "common/ui/DialogPrompt.h"

#include <memory>

int main(int argc, char* argv[]) {
    ks::KestrumApplication app(argc, argv);
    ks::ignoreFileSizeSignal();
    ks::Prompt::install(std::make_unique<ks::DialogPrompt>());
    ks::KestrumStartup startup;
    switch (startup.start()) {
    case ks::KestrumStartup::Outcome::Running:
        return startup.exec();
    case ks::KestrumStartup::Outcome::SecondInstance:
        return 0;
    case ks::KestrumStartup::Outcome::Failed:
        break;
    }
    return 1;
}
