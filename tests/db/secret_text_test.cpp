// Passwords of connection strings never reach a message.

#include "db/secret_text.h"

#include "backend_fixture.h"

namespace norvik::db::test {
namespace {

TEST(RedactSecrets, HidesThePasswordsOfConnectionStrings) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        // URLs
        {"postgresql://anna:geheim@db.example/firma", "postgresql://anna:***@db.example/firma"},
        {"postgres://anna:geheim@db.example:5432/firma?sslmode=require",
         "postgres://anna:***@db.example:5432/firma?sslmode=require"},
        {"postgresql://anna@db.example/firma?password=geheim&sslmode=require",
         "postgresql://anna@db.example/firma?password=***&sslmode=require"},
        {"postgresql://db.example/firma?user=anna&PASSWORD=geheim",
         "postgresql://db.example/firma?user=anna&PASSWORD=***"},
        {"postgresql://anna:ge%40heim@h/db", "postgresql://anna:***@h/db"},
        {"postgresql://anna:ge@h/eim@h/db", "postgresql://anna:***@h/db"},
        {"postgresql://anna:ge?heim@h/db", "postgresql://anna:***@h/db"},
        {"Unbekannte Datenbank-URL: mysql://root:geheim@localhost/db (bitte prüfen)",
         "Unbekannte Datenbank-URL: mysql://root:***@localhost/db (bitte prüfen)"},
        {"URI: \"postgresql://anna:geheim@[::1/db\"", "URI: \"postgresql://anna:***@[::1/db\""},
        // libpq keyword strings
        {"host=db.example password=geheim dbname=firma",
         "host=db.example password=*** dbname=firma"},
        {"host=h password = 'a b\\' c' dbname=firma", "host=h password = *** dbname=firma"},
        {"password=geheim", "password=***"},
        {"sslpassword=geheim host=h", "sslpassword=*** host=h"},
        {"host=h password=ge heim", "host=h password=***"},
        // ODBC strings
        {"Driver={PostgreSQL};Server=h;UID=anna;PWD=geheim;Database=firma",
         "Driver={PostgreSQL};Server=h;UID=anna;PWD=***;Database=firma"},
        {"DSN=firma;Uid=anna;Pwd={ge;he}}im};", "DSN=firma;Uid=anna;Pwd=***;"},
        {"Server=h;Password=ge heim;Database=firma", "Server=h;Password=***;Database=firma"},
        // nothing to hide
        {"postgresql://anna@db.example:5432/firma", "postgresql://anna@db.example:5432/firma"},
        {"postgresql://anna@h:5432/db?application_name=a@b",
         "postgresql://anna@h:5432/db?application_name=a@b"},
        {"postgresql://anna:@h/db", "postgresql://anna:@h/db"},
        {"sqlite:/srv/daten/host.sqlite", "sqlite:/srv/daten/host.sqlite"},
        {"Passwörter: passwords=3 user_password=x", "Passwörter: passwords=3 user_password=x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RedactSecrets(c.text), c.expected) << c.text;
}

TEST(RedactSecrets, HidesWhatADriverEchoesOfTheConnectionString) {
    struct Case {
        std::string text;
        std::string connection;
        std::string expected;
    };
    const Case cases[] = {
        {"invalid percent-encoded token: \"ge%ZZheim\"", "postgresql://anna:ge%ZZheim@h/db",
         "invalid percent-encoded token: \"***\""},
        {"missing \"=\" after \"b\" in connection info string", "host=h password=a b",
         "missing \"=\" after \"***\" in connection info string"},
        {"unexpected spaces found in \"postgresql://anna:ge heim@h/db\", use %20",
         "postgresql://anna:ge heim@h/db",
         "unexpected spaces found in \"postgresql://anna:***@h/db\", use %20"},
        {"postgresql://anna:ge heim@h/db", "postgresql://anna:ge heim@h/db",
         "postgresql://anna:***@h/db"},
        {"connection refused", "postgresql://anna:geheim@h/db", "connection refused"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RedactSecrets(c.text, c.connection), c.expected) << c.text;
}

TEST(RedactSecrets, ConnectionFailuresShowNoPassword) {
    // libpq's own messages: syntax errors echo pieces of the URL, a refused connection does not.
    const std::string urls[] = {
        "mysql://anna:geheim@localhost/db",
        "postgresql://anna:ge%ZZheim@127.0.0.1:1/db",
        "postgresql://anna:geheim@[::1/db",
        "postgresql://anna:geheim@127.0.0.1:1/db?password",
        "postgresql://anna@127.0.0.1:1/db?password=geheim&x=1",
        "postgresql://anna:ge heim@127.0.0.1:1/db",
        "postgresql://anna:geheim@127.0.0.1:1/db",
    };
    for (const std::string& url : urls) {
        const std::string error = ErrorOf([&] { Connection::Open(url); });
        EXPECT_FALSE(error.empty()) << url;
        EXPECT_EQ(error.find("heim"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace norvik::db::test
