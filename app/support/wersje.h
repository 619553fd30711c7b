#pragma once

// Order of version texts ("3.0.140" < "3.0.141" < "3.1"): parts split at
// "."; a missing part counts as 0; two whole numbers compare as numbers,
// anything else as text; the first difference decides.

#include <QString>

namespace vardum::support {

// Negative, zero or positive as `a` is older than, equal to or newer than `b`.
int porownajWersje(const QString& a, const QString& b);

}  // namespace vardum::support
