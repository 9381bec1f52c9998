// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "comm/DeviceRegistry.h"
#include "shell/Strings.h"
#include "snapshot/CSnapshotDoc.h"
#include "support/TestContext.h"

using testing::HasSubstr;

namespace corvix {
namespace {

// Collects the first column of each row, the short name, so a test can compare the order of a
// rebuilt list in one line.
std::vector<std::string> shortNames(const std::vector<CSnapshotDoc::Row>& rows) {
    std::vector<std::string> names;
    for (const CSnapshotDoc::Row& row : rows) {
        names.push_back(row.columns[0]);
    }
    return names;
}

// Each test gets its own TestContext, whose data directory holds the database file; doc is
// declared after devices, which it takes, so the members are built in that order.
class SnapshotDatabaseTest : public testing::Test {
protected:
    std::string path() const { return context.data.file("data/Snapshot.db"); }

    // Runs sql on the file through a connection of its own, as another program would.
    void runElsewhere(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        // The statement runs outside any explicit transaction, so sqlite commits it before the
        // close and later connections see it.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    test::TestContext context;
    DeviceRegistry devices;
    CSnapshotDoc doc{devices};
};

// A first start finds the standard parameters and a few results to evaluate.
TEST_F(SnapshotDatabaseTest, AMissingDatabaseIsMadeWithTheCatalogue) {
    // open creates the missing file and fills the catalogue with nineteen definitions, in the
    // order checked below.
    ASSERT_TRUE(doc.open());
    EXPECT_EQ(doc.path(), path());
    std::vector<std::string> names;
    for (const CSnapshotDoc::Definition& definition : doc.definitions()) {
        names.push_back(definition.shortName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"AMPL", "BASE", "TOP", "MAX", "MIN", "MEAN", "RMS",
                                               "PKPK", "FREQ", "PER", "RISE", "FALL", "WID", "DUTY",
                                               "OVSP", "OVSN", "DDLY", "PHASE", "DTLEV"}));
    std::optional<CSnapshotDoc::Definition> dtlev = doc.definitionByName("DTLEV");
    ASSERT_TRUE(dtlev);
    EXPECT_EQ(dtlev->sources, 2);
    EXPECT_EQ(dtlev->arguments[3].name, "Level2");

    // rebuild(false) lists the stored results without asking an instrument: six are seeded, with
    // AMPL appearing twice.
    std::vector<CSnapshotDoc::Row> rows = doc.rebuild(false);
    EXPECT_EQ(shortNames(rows),
              (std::vector<std::string>{"AMPL", "FREQ", "AMPL", "RISE", "PHASE", "DTLEV"}));
    // The ten columns run short name, verbose name, value, state, two sources, then four
    // arguments, here DEG in the first.
    const CSnapshotDoc::Row& phase = rows[4];
    EXPECT_EQ(phase.columns, (std::array<std::string, 10>{"PHASE", "Phase", "-0.18", "OK", "C1",
                                                          "C2", "DEG", "", "", ""}));
    EXPECT_TRUE(context.ui.messages.empty());
    // Nothing of the unfinished file is left beside it.
    struct stat info {};
    // A non-zero stat result means no such path exists.
    EXPECT_NE(::stat((path() + ".part").c_str(), &info), 0);
}

TEST_F(SnapshotDatabaseTest, AddedAndRemovedResultsStayThatWay) {
    ASSERT_TRUE(doc.open());
    // addParameter returns the new result's id, or nothing when it could not be stored; without
    // sources it uses C1, a value of 0, an empty state and empty arguments, as the row checked
    // below shows.
    std::optional<long> added = doc.addParameter(doc.definitionByName("WID")->parameterId);
    ASSERT_TRUE(added);
    std::optional<long> second =
        doc.addParameter(doc.definitionByName("DDLY")->parameterId, "C2", "C3");
    ASSERT_TRUE(second);

    // A second document on the same file shows the additions reached the file, not only doc.
    CSnapshotDoc reopened(devices);
    ASSERT_TRUE(reopened.open());
    std::vector<CSnapshotDoc::Row> rows = reopened.rebuild(false);
    // The six seeded rows come first, then the two added ones in the order they were added.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[6].valueId, *added);
    EXPECT_EQ(rows[6].columns,
              (std::array<std::string, 10>{"WID", "Width", "0", "", "C1", "", "", "", "", ""}));
    EXPECT_EQ(rows[7].columns[5], "C3");

    // removeResults counts only ids that existed: the first seeded row and the WID result go, and
    // 9999 matches nothing, giving 2; doc then sees the change made through reopened.
    EXPECT_EQ(reopened.removeResults({rows[0].valueId, *added, 9999}), 2);
    EXPECT_EQ(shortNames(doc.rebuild(false)),
              (std::vector<std::string>{"FREQ", "AMPL", "RISE", "PHASE", "DTLEV", "DDLY"}));
}

TEST_F(SnapshotDatabaseTest, TheRemovalQuestionCountsTheSelection) {
    // The UI hands out the queued answers in order, and only Yes confirms: both No and Cancel
    // refuse.
    context.ui.answers = {Answer::Yes, Answer::No, Answer::Cancel};
    EXPECT_TRUE(CSnapshotDoc::confirmRemoval(1));
    EXPECT_FALSE(CSnapshotDoc::confirmRemoval(2));
    EXPECT_FALSE(CSnapshotDoc::confirmRemoval(5));
    // One selected row is asked about in the singular wording, and two or more in the plural one.
    EXPECT_EQ(context.ui.questions, (std::vector<std::string>{"Delete selected parameters",
                                                              "Delete all selected parameters.",
                                                              "Delete all selected parameters."}));
}

TEST_F(SnapshotDatabaseTest, PropertiesChangeTheResultAndItsDefinitionTogether) {
    ASSERT_TRUE(doc.open());
    long valueId = doc.rebuild(false)[0].valueId;
    // properties joins the result with its definition's fields, such as the verbose name and the
    // source count.
    std::optional<CSnapshotDoc::Properties> properties = doc.properties(valueId);
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->verboseName, "Amplitude");
    EXPECT_EQ(properties->sources, 1);
    // Changing parameterId turns the first result into a RISE measurement; the verbose name edited
    // here belongs to the definition, not only to this row.
    properties->parameterId = doc.definitionByName("RISE")->parameterId;
    properties->source1 = "C4";
    properties->args = {"20", "80", "", ""};
    properties->verboseName = "Rise time 20-80";
    ASSERT_TRUE(doc.saveProperties(*properties));
    // The stored value and state, 1.9961 and OK, stay as they were, while the name, source and
    // arguments take the new settings.
    std::vector<CSnapshotDoc::Row> rows = doc.rebuild(false);
    EXPECT_EQ(rows[0].columns, (std::array<std::string, 10>{"RISE", "Rise time 20-80", "1.9961",
                                                            "OK", "C4", "", "20", "80", "", ""}));
    // The stored rise time of C2 shows the definition's new name too.
    EXPECT_EQ(rows[3].columns[1], "Rise time 20-80");
}

// A file of another kind, or a database of another program, is left exactly as it was.
TEST_F(SnapshotDatabaseTest, ADatabaseThatIsNotOursIsLeftAlone) {
    // Each case builds a different unsuitable file from nothing and gives the reason the message
    // must name.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"text file", [this] { context.data.write("data/Snapshot.db", "Measurements\r\n"); },
         "file is not a database"},
        {"other tables",
         [this] { runElsewhere("CREATE TABLE Orders (Id INTEGER PRIMARY KEY, Item TEXT);"); },
         "its table ParameterList has no column ParameterID"},
        {"column missing",
         [this] {
             runElsewhere("CREATE TABLE ParameterList (ParameterID INTEGER, ShortName TEXT);");
         },
         "its table ParameterList has no column VerboseName"},
    };
    for (const Case& c : cases) {
        ::unlink(path().c_str());
        // The file was unlinked just before, so make writes the case's content into an empty path.
        c.make();
        // The bytes are kept to prove that open neither repairs nor rewrites the file.
        std::string before = context.data.read("data/Snapshot.db");
        context.ui.messages.clear();
        CSnapshotDoc other(devices);
        // open fails, an unopened document lists nothing, and exactly one message explains why.
        EXPECT_FALSE(other.open()) << c.name;
        EXPECT_TRUE(other.rebuild(false).empty()) << c.name;
        ASSERT_EQ(context.ui.messages.size(), 1u) << c.name;
        EXPECT_THAT(context.ui.messages[0].text, HasSubstr("is not a parameter snapshot database"));
        EXPECT_THAT(context.ui.messages[0].text, HasSubstr(c.reason)) << c.name;
        EXPECT_EQ(context.data.read("data/Snapshot.db"), before) << c.name;
    }
}

// Runs check as a user that may not write the file: root may write any file, so a test run
// as root hands the check to a child process that gives up its rights first.
bool asUserWithoutWriteAccess(const std::function<bool()>& check) {
    // Without root, the user cannot write the read-only file anyway, so the check runs in this
    // process.
    if (::geteuid() != 0) {
        return check();
    }
    // The child drops the group before the user, because setgid is refused once the user is no
    // longer root; a failed drop counts as a failed check.
    pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    // The result is true only when the child started, was waited for and exited with status 0.
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(SnapshotDatabaseTest, AReadOnlyDatabaseIsListedButNotChanged) {
    ASSERT_TRUE(doc.open());
    // 0444 forbids writing the file, and 0755 lets the nobody user enter and read the directory
    // but not create files in it.
    ASSERT_EQ(::chmod(path().c_str(), 0444), 0);
    ASSERT_EQ(::chmod(context.data.path().c_str(), 0755), 0);
    bool kept = asUserWithoutWriteAccess([this] {
        CSnapshotDoc readOnly(devices);
        // The seeded six rows must still be listed through the read-only file.
        if (!readOnly.open() || readOnly.rebuild(false).size() != 6) {
            return false;
        }
        long first = readOnly.rebuild(false)[0].valueId;
        // Both the add and the removal must be refused, each with the read-only message naming the
        // path, and the list must keep its six rows.
        bool refused = !readOnly.addParameter(1) && readOnly.removeResults({first}) == 0;
        std::string expected = formatText(text(StringId::SnapshotReadOnly), path().c_str());
        std::vector<std::string> messages = context.ui.messageTexts();
        return refused && messages == std::vector<std::string>(2, expected) &&
               readOnly.rebuild(false).size() == 6;
    });
    EXPECT_TRUE(kept);
    // Back in the test's own process, the file still lists six rows.
    EXPECT_EQ(doc.rebuild(false).size(), 6u);
}

TEST_F(SnapshotDatabaseTest, ADatabaseLockedByAnotherProgramIsNotChanged) {
    ASSERT_TRUE(doc.open());
    // A second connection holding an exclusive transaction blocks any write by doc.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // addParameter fails while the lock is held and reports the file as in use.
    EXPECT_FALSE(doc.addParameter(1));
    ASSERT_EQ(context.ui.messages.size(), 1u);
    EXPECT_THAT(context.ui.messages[0].text, HasSubstr("is in use by another program"));
    // Once the lock is released, the six seeded rows remain, so the failed add left nothing
    // behind.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(doc.rebuild(false).size(), 6u);
}

}  // namespace
}  // namespace corvix
