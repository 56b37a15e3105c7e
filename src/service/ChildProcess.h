#pragma once

#include <QList>

class QProcess;

// How the app starts its helper processes (the client tools, ssh): each
// dies with the app, also when the app is killed with SIGKILL, and inherits
// the descriptors named here besides its standard ones (all others are
// close-on-exec).
namespace ChildProcess {

// Sets the child modifier of a process not yet started. The death signal
// follows the thread that starts the process, so start it on one that lives
// as long as the app (ProcessThread).
void prepare(QProcess &process, const QList<int> &inheritedDescriptors = {});

}
