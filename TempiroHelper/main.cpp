#include "Foundation/AppConfiguration.h"
#include "Foundation/Logger.h"

int main() {
    using namespace korvessa;
    try {
        const AppConfiguration configuration = AppConfiguration::load(AppConfiguration::configFileURL());
        const std::size_t mappings = configuration.pathMappings ? configuration.pathMappings->size() : 0;
        Logger::shared().info("TempiroHelper: configuration loaded (" + std::to_string(mappings) +
                                  " path mappings); no scheduled jobs to run",
                              LogCategory::general);
        return 0;
    } catch (const KorvessaError& error) {
        Logger::shared().error("TempiroHelper: " + error.message(), LogCategory::config);
        return 1;
    }
}
