#pragma once

// The Qt headers of every GUI source, precompiled once.
#include <QtWidgets>

// Qt's `forever` keyword would rewrite Core's enumerators of that name (the retention
// settings) in every source that includes them after Qt.
#undef forever
