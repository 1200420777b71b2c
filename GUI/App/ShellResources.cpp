#include "App/ShellResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerShellResources() {
    Q_INIT_RESOURCE(shell);
}

namespace korvessa::gui {

void initializeShellResources() {
    static const bool registered = [] {
        registerShellResources();
        return true;
    }();
    (void)registered;
}

}  // namespace korvessa::gui
