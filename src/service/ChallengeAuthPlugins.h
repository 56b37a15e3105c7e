#pragma once

#include <QString>

// The client authentication plugins a server may ask for when it was not
// verified by TLS: only methods that never hand the server the password
// itself. The native password method is built into the client library;
// ed25519 is loaded from a private 0700 folder that holds nothing else, so
// a request for the clear-text, dialog, sha256 or caching_sha2 method (which
// send the password in clear or under the server's own RSA key) fails to
// load its plugin instead.
namespace ChallengeAuthPlugins {

// The folder, made once per process; empty when it could not be made.
QString folder();

// The method a failed connect's message says could not be loaded: the one
// the server asked for and the folder refused. Empty for other messages.
QString refusedMethod(const QString &libraryMessage);

// What the user reads for a refused method.
QString refusalText(const QString &method);

}
