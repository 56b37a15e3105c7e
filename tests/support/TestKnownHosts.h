#pragma once

#include <QString>

// ssh takes the home folder from the password database, not from $HOME, so
// without a file of its own every tunnel a test opens would add its sshd's
// key to the real user's ~/.ssh/known_hosts. Each test program keeps one
// in its temporary folder instead.
namespace TestKnownHosts {

// The test program's known-hosts file; made on first use.
QString programFile();

// Points every tunnel at the program's file again (at start, and after a
// test that used a file of its own).
void restore();

}
