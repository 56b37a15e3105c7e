/*
 * Counts altered values as one submitted operation and hands the result back through a future.
 */
#include "service/DatabaseService.h"

#include "service/DatabaseServicePrivate.h"

QFuture<AlteredValues> DatabaseService::countAlteredValues(AlteredValuesCount::Request request,
                                                           std::shared_ptr<const std::atomic_bool> stop)
{
    return d->submit<AlteredValues>([d = d.get(), request = std::move(request), stop = std::move(stop)] {
        AlteredValues values;
        // Outside runCancelable, cancelRunningQuery() finds nothing executing and returns false.
        d->runCancelable([&] { values = AlteredValuesCount(*d, request, stop).run(); });
        return values;
    });
}
