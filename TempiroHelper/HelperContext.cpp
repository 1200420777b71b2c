/*
 * Loads the configuration once for the executor's host. Only a KorvessaError is caught, and it
 * leaves both the configuration and the server name empty.
 */
#include "HelperContext.h"

namespace korvessa::helper {

HelperContext::HelperContext(TempiroStore& store) : store_(store) {
    try {
        configuration_ = AppConfiguration::load(AppConfiguration::configFileURL());
        currentServerName_ = configuration_->defaultServerName;
    } catch (const KorvessaError&) {
        configuration_.reset();
    }
}

}  // namespace korvessa::helper
