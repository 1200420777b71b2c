#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace korvessa::testing {

// Lets several Qt Test classes share one test program: each registers itself, and the
// program's main runs them all in the order registered.
using GuiTestFactory = std::function<std::unique_ptr<QObject>()>;

bool registerGuiTest(GuiTestFactory factory);

}  // namespace korvessa::testing

#define KORVESSA_GUI_TEST(Class)                                   \
    [[maybe_unused]] static const bool korvessaRegistered##Class = \
        korvessa::testing::registerGuiTest([] { return std::make_unique<Class>(); })
