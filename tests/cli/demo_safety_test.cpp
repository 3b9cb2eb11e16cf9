// norvik-export demo destroys nothing, and no command shows a configured password.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_fixture.h"
#include "db/connection.h"
#include "support/test_support.h"

namespace norvik {
namespace {

namespace fs = std::filesystem;

using test::CliOutcome;

class DemoSafetyTest : public test::CliFixture {
  protected:
    std::shared_ptr<db::Connection> Database() {
        fs::create_directories(home());
        return db::Connection::Open("sqlite:" + home() + "/host.sqlite");
    }
    // The first column of a query's rows, one a line.
    std::string Rows(const std::string& sql) {
        auto rs = Database()->OpenRecordSet(sql);
        std::string rows;
        for (; !rs->Eof(); rs->MoveNext()) rows += std::get<std::string>(rs->Item(0)) + "\n";
        return rows;
    }
};

TEST_F(DemoSafetyTest, ASecondDemoRefusesAndForceReplaces) {
    ASSERT_EQ(Run({"demo"}).code, 0);
    const std::string original = test::ReadBytes(exports() + "KUNDEN.EXP");
    test::WriteBytes(exports() + "KUNDEN.EXP", "eigene Definition");

    const CliOutcome again = Run({"demo"});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err.rfind("norvik-export: demo überschreibt nichts: Es gibt schon die Tabellen "
                              "Kunden, Artikel, Sachkonten, Buchungen in der Datenbank sqlite:" +
                                  home() + "/host.sqlite und die Dateien ARTIKEL_FIX.EXP,",
                              0),
              0u)
        << again.err;
    EXPECT_EQ(test::ReadBytes(exports() + "KUNDEN.EXP"), "eigene Definition");

    const CliOutcome forced = Run({"demo", "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(test::ReadBytes(exports() + "KUNDEN.EXP"), original);
}

TEST_F(DemoSafetyTest, RefusesOnAnyTableOrFileOfTheDemosNames) {
    struct Case {
        const char* prepare;  // SQL, or a file of the export folder
        const char* table;    // the table the SQL made, or nullptr for a file
        const char* found;
    };
    const Case cases[] = {
        {"CREATE TABLE kunden (Name TEXT); INSERT INTO kunden VALUES ('eigen')", "kunden",
         "die Tabellen kunden in der Datenbank"},
        {"CREATE VIEW Buchungen AS SELECT 'eigen' AS Name", "Buchungen",
         "die Tabellen Buchungen in der Datenbank"},
        {"KONTENPLAN.EXP", nullptr, "die Dateien KONTENPLAN.EXP im Ordner "},
        {"FINANZBUCHHALTUNG.GDU", nullptr, "die Dateien FINANZBUCHHALTUNG.GDU im Ordner "},
    };
    for (const Case& c : cases) {
        fs::remove_all(home());
        const std::string prepare = c.prepare;
        const bool file = c.table == nullptr;
        if (file)
            test::WriteBytes(exports() + prepare, "eigen");
        else
            Database()->Execute(prepare);

        const CliOutcome r = Run({"demo"});
        EXPECT_EQ(r.code, 1) << prepare;
        EXPECT_NE(r.err.find(std::string("Es gibt schon ") + c.found), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(". Mit demo --force werden sie ersetzt; sonst bitte mit --home ein "
                             "anderes Verzeichnis angeben.\n"),
                  std::string::npos)
            << r.err;
        // Nothing of the demo was written, and what was there is unchanged.
        EXPECT_FALSE(fs::exists(exports() + (file ? "KUNDEN.EXP" : "KONTENPLAN.EXP"))) << prepare;
        if (file) {
            EXPECT_EQ(test::ReadBytes(exports() + prepare), "eigen");
        } else {
            EXPECT_EQ(Rows(std::string("SELECT Name FROM ") + c.table), "eigen\n");
        }
    }
}

TEST_F(DemoSafetyTest, AFailureMidwayKeepsTheOldTables) {
    // Both stop the demo after it dropped Artikel: a view cannot be dropped as a table, and an
    // index already holds the name of a table to create.
    const char* const obstacles[] = {
        "CREATE VIEW Sachkonten AS SELECT 1 AS Kontonummer",
        "CREATE TABLE Sonstiges (x INTEGER); CREATE INDEX Kunden ON Sonstiges (x)",
    };
    for (const char* obstacle : obstacles) {
        fs::remove_all(home());
        Database()->Execute(std::string("CREATE TABLE Artikel (Bezeichnung TEXT);"
                                        "INSERT INTO Artikel VALUES ('alter Bestand');") +
                            obstacle);
        const CliOutcome r = Run({"demo", "--force"});
        EXPECT_EQ(r.code, 1) << obstacle;
        EXPECT_NE(r.err.find("Die Demo-Daten konnten nicht angelegt werden, die Datenbank ist "
                             "unverändert: "),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(Rows("SELECT Bezeichnung FROM Artikel"), "alter Bestand\n") << obstacle;
    }
}

TEST_F(DemoSafetyTest, ServerDatabasesAreRefusedAndPasswordsNeverShown) {
    struct Case {
        const char* url;
        const char* shown;  // empty: the connection itself fails
    };
    const Case cases[] = {
        {"postgresql://anna:geheim@127.0.0.1:1/firma", "postgresql://anna:***@127.0.0.1:1/firma"},
        {"postgres://anna@127.0.0.1:1/firma?password=geheim",
         "postgres://anna@127.0.0.1:1/firma?password=***"},
        {"mysql://anna:geheim@localhost/firma", "mysql://anna:***@localhost/firma"},
        {"postgresql://anna:ge%ZZheim@127.0.0.1:1/firma", ""},
        {"postgresql://anna:ge heim@127.0.0.1:1/firma", ""},
    };
    for (const Case& c : cases) {
        test::WriteBytes(home() + "/norvik-export.ini",
                         std::string("[Datenbank]\nURL=") + c.url + "\n");
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"demo"}, {"demo", "--force"}, {"list"}}) {
            const CliOutcome r = Run(args);
            EXPECT_EQ(r.code, 1) << c.url << " " << args[0];
            EXPECT_EQ((r.out + r.err).find("heim"), std::string::npos) << r.out << r.err;
            if (args[0] == "demo" && *c.shown) {
                EXPECT_EQ(r.err, std::string("norvik-export: demo legt seine Tabellen nur in einer "
                                             "SQLite-Datenbank an, konfiguriert ist aber ") +
                                     c.shown +
                                     ". Bitte mit --home ein eigenes Demo-Verzeichnis angeben.\n");
            }
        }
        EXPECT_FALSE(fs::exists(exports())) << c.url;
    }
}

}  // namespace
}  // namespace norvik
