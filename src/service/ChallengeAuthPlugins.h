#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The client authentication methods a server may ask for. Over a verified
// path (TLS with a verified or pinned certificate) every method but the
// pre-4.1 one, whose answer a listener can turn back into the password.
// Otherwise only methods that never hand the server the password itself:
// native password and ed25519; a request for clear text, the PAM dialog,
// sha256 or caching_sha2 (the password in clear or under the server's own
// RSA key) is refused.
namespace ChallengeAuthPlugins {

// The pre-4.1 method: never allowed.
inline constexpr char oldPasswordMethod[] = "mysql_old_password";

// The list a connection's library is limited to (its restricted-auth
// option), decided per connection: the library keeps every plugin it loaded
// for the whole process, so what an earlier connection loaded must not
// widen a later one.
QByteArray allowedMethods(bool verifiedPath);

// A private 0700 folder that holds the ed25519 plugin alone, for the client
// tools: a tool is a process of its own, so naming this folder as its plugin
// folder keeps every other loadable method out of it. Made once per
// process; empty when it could not be made.
QString folder();

// The method a failed connect's message says was refused: not in the
// allowed list, or not loadable from the tools' folder; the name is as the
// server sent it. None for other messages.
std::optional<QString> refusedMethod(const QString &libraryMessage);

// What the user reads for a refused method: names it only when it is one of
// the methods this client knows, never words the server chose.
QString refusalText(const QString &method);

}
