#include "model/OperationTimeoutError.h"

#include <cmath>
#include <limits>

QString OperationTimeoutError::errorDescription() const
{
    // No caller sets a limit that is not finite; name it rather than convert it.
    const double whole = std::trunc(seconds);
    const bool fits = std::isfinite(whole) && std::fabs(whole) < double(std::numeric_limits<qint64>::max());
    const QString amount = fits ? QString::number(qint64(whole)) : QString::number(seconds);
    return operation + QStringLiteral(" timed out after ") + amount + QStringLiteral(" seconds.");
}
