#include "HelperMain.h"

#include <unistd.h>

#include <string_view>

// The background agent: started by the service manager at load and every 60 seconds, it
// runs the due scheduled jobs and ends by itself.
int main() {
    using namespace korvessa::helper;
    HelperLog log;
    log("TempiroHelper binary launched");
    constexpr std::string_view started = "TempiroHelper: binary started\n";
    (void)::write(STDERR_FILENO, started.data(), started.size());
    return helperMain(AgentSettings::fromEnvironment(), log);
}
