/*
 * Recovers the type of a stored exception by throwing it again and letting the first matching
 * handler supply the text. The handlers are tried from top to bottom, so the general ones have to
 * stay last.
 */
#include "viewmodel/ErrorDescription.h"

#include "model/AppError.h"
#include "model/ConnectionKeychainError.h"
#include "model/FileReadError.h"
#include "model/FileWriteError.h"
#include "model/OperationTimeoutError.h"
#include "service/DBError.h"
#include "viewmodel/AwaitFuture.h"

QString describeError(const std::exception_ptr &error)
{
    try {
        // The pointer must hold an exception: rethrowing a null one is undefined behaviour.
        std::rethrow_exception(error);
    } catch (const OperationTimeoutError &timeout) {
        return timeout.errorDescription();
    } catch (const ConnectionKeychainError &keychain) {
        return keychain.errorDescription();
    } catch (const AppError &app) {
        return app.errorDescription();
    } catch (const FileWriteError &write) {
        return write.errorDescription();
    } catch (const FileReadError &read) {
        return read.errorDescription();
    } catch (const OperationCancelledError &cancelled) {
        return cancelled.errorDescription();
    } catch (const std::exception &other) {
        return errorDescription(other);
    } catch (...) {
        // Reached by thrown types that are neither listed above nor derived from std::exception.
        return QStringLiteral("Unknown error.");
    }
}
