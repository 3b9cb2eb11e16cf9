#pragma once
// Hiding passwords of connection strings before a text reaches the user.

#include <string>
#include <string_view>

namespace norvik::db {

// The text with the password of every connection string in it replaced by "***": URLs
// ("postgresql://user:secret@host/db", also "?password=secret"), libpq keyword strings
// ("password=secret", "password='a b'") and ODBC strings ("PWD=secret;", "PWD={a;b}").
// connection is the connection string the text was made from, when there is one: a driver's
// error may echo it or pieces of it, so its copies and its password values are hidden wherever
// they stand. RedactSecrets(url, url) gives a connection string itself fit to be shown.
std::string RedactSecrets(std::string_view text, std::string_view connection = {});

}  // namespace norvik::db
