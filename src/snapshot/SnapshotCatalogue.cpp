// SPDX-License-Identifier: MIT
#include "snapshot/SnapshotCatalogue.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace corvix {

namespace {

// One argument of a definition: the three texts stored in that argument's ArgNName, ArgNRange and
// ArgNType columns.
struct Argument {
    const char* name;
    const char* range;
    const char* type;
};

// One [ParameterList] row. sources is the number of source channels the parameter takes. The
// schema has only Arg1 to Arg4, so at most four arguments fit.
struct Definition {
    const char* shortName;
    const char* verboseName;
    const char* description;
    int sources;
    std::vector<Argument> arguments;
};

// A result refers to its definition by short name; the name becomes a [ParameterID] only when the
// row is inserted. An empty source2 is used for one-source parameters.
struct StoredResult {
    const char* shortName;
    int runId;
    double value;
    const char* source1;
    const char* source2;
    std::vector<const char*> arguments;
};

// Arguments shared by several definitions. FALL lists Upper before Lower, so its Arg1 is Upper.
const Argument kLower{"Lower", "0 to 100 %", "Percent"};
const Argument kUpper{"Upper", "0 to 100 %", "Percent"};
const Argument kSlope1{"Slope1", "POS or NEG", "Keyword"};
const Argument kLevel1{"Level1", "0 to 100 %", "Percent"};
const Argument kSlope2{"Slope2", "POS or NEG", "Keyword"};
const Argument kLevel2{"Level2", "0 to 100 %", "Percent"};

// Built once, on the first call.
const std::vector<Definition>& definitions() {
    static const std::vector<Definition> table = {
        {"AMPL", "Amplitude", "Top minus base of the signal", 1, {}},
        {"BASE", "Base", "The lower level the signal dwells at longest", 1, {}},
        {"TOP", "Top", "The upper level the signal dwells at longest", 1, {}},
        {"MAX", "Maximum", "The highest sample", 1, {}},
        {"MIN", "Minimum", "The lowest sample", 1, {}},
        {"MEAN", "Mean", "The average of all samples", 1, {}},
        {"RMS", "Root mean square", "The root of the mean of the squared samples", 1, {}},
        {"PKPK", "Peak to peak", "Maximum minus minimum", 1, {}},
        {"FREQ", "Frequency", "Periods per second at the middle level", 1, {}},
        {"PER", "Period", "Mean time between rising crossings of the middle level", 1, {}},
        {"RISE",
         "Rise time",
         "Time a rising edge takes from the lower to the upper level",
         1,
         {kLower, kUpper}},
        {"FALL",
         "Fall time",
         "Time a falling edge takes from the upper to the lower level",
         1,
         {kUpper, kLower}},
        {"WID", "Width", "Width of the positive pulses at the middle level", 1, {}},
        {"DUTY", "Duty cycle", "Width as a percentage of the period", 1, {}},
        {"OVSP", "Positive overshoot", "Maximum above top, in percent of the amplitude", 1, {}},
        {"OVSN", "Negative overshoot", "Minimum below base, in percent of the amplitude", 1, {}},
        {"DDLY",
         "Delay between channels",
         "Time from the first rising edge of the first source to that of the second",
         2,
         {}},
        {"PHASE",
         "Phase",
         "Phase of the second source against the first",
         2,
         {{"Unit", "DEG, RAD or PCT", "Keyword"}}},
        {"DTLEV",
         "Delta time at level",
         "Time from a crossing of the first source to the next crossing of the second",
         2,
         {kSlope1, kLevel1, kSlope2, kLevel2}},
    };
    return table;
}

const std::vector<StoredResult>& storedResults() {
    static const std::vector<StoredResult> table = {
        {"AMPL", 1, 1.9961, "C1", "", {}},
        {"FREQ", 1, 999.87, "C1", "", {}},
        {"AMPL", 1, 0.99804, "C2", "", {}},
        {"RISE", 1, 8.1e-07, "C2", "", {"10", "90"}},
        {"PHASE", 1, -0.18, "C1", "C2", {"DEG"}},
        {"DTLEV", 1, 0.0004995, "C1", "C2", {"POS", "50", "NEG", "50"}},
    };
    return table;
}

// Every column is NOT NULL with a default, so inserts that name only some columns fill in the
// rest. Each key is INTEGER PRIMARY KEY, so SQLite assigns it. The two CREATE statements are run
// together by sqlite3_exec.
const char* kSchema =
    "CREATE TABLE [ParameterList] ("
    "[ParameterID] INTEGER PRIMARY KEY, [ShortName] VARCHAR(255) NOT NULL DEFAULT '',"
    "[VerboseName] TEXT NOT NULL DEFAULT '', [Description] TEXT NOT NULL DEFAULT '',"
    "[Sources] SMALLINT NOT NULL DEFAULT 1,"
    "[Arg1Name] TEXT NOT NULL DEFAULT '', [Arg1Range] TEXT NOT NULL DEFAULT '',"
    "[Arg1Type] TEXT NOT NULL DEFAULT '', [Arg2Name] TEXT NOT NULL DEFAULT '',"
    "[Arg2Range] TEXT NOT NULL DEFAULT '', [Arg2Type] TEXT NOT NULL DEFAULT '',"
    "[Arg3Name] TEXT NOT NULL DEFAULT '', [Arg3Range] TEXT NOT NULL DEFAULT '',"
    "[Arg3Type] TEXT NOT NULL DEFAULT '', [Arg4Name] TEXT NOT NULL DEFAULT '',"
    "[Arg4Range] TEXT NOT NULL DEFAULT '', [Arg4Type] TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE [ParameterResults] ("
    "[ValueID] INTEGER PRIMARY KEY, [ParameterID] INTEGER NOT NULL DEFAULT 0,"
    "[RunID] INTEGER NOT NULL DEFAULT 0, [FloatValue] DOUBLE NOT NULL DEFAULT 0,"
    "[StringValue] TEXT NOT NULL DEFAULT '', [Arg1] TEXT NOT NULL DEFAULT '',"
    "[Arg2] TEXT NOT NULL DEFAULT '', [Arg3] TEXT NOT NULL DEFAULT '',"
    "[Arg4] TEXT NOT NULL DEFAULT '', [Source1] TEXT NOT NULL DEFAULT '',"
    "[Source2] TEXT NOT NULL DEFAULT '', [State] TEXT NOT NULL DEFAULT '');";

// SQLite's own printf: %Q quotes text, and numbers never follow the process locale.
std::string sql(const char* format, auto... values) {
    // sqlite3_mprintf returns null when out of memory, which gives an empty string. The text is
    // copied into the std::string before sqlite3_free releases it.
    std::unique_ptr<char, decltype(&sqlite3_free)> text(sqlite3_mprintf(format, values...),
                                                        &sqlite3_free);
    return text ? text.get() : "";
}

// Column names and values grow in step. RISE, for example, gives "... [Sources], [Arg1Name],
// [Arg1Range], [Arg1Type], [Arg2Name], ...) VALUES ('RISE', 'Rise time', '...', 1, 'Lower', '0 to
// 100 %', 'Percent', 'Upper', ...);".
std::string definitionRow(const Definition& d) {
    std::string row =
        "INSERT INTO [ParameterList] ([ShortName], [VerboseName], [Description], [Sources]";
    std::string values =
        sql(") VALUES (%Q, %Q, %Q, %d", d.shortName, d.verboseName, d.description, d.sources);
    for (size_t i = 0; i < d.arguments.size(); ++i) {
        int n = static_cast<int>(i) + 1;
        row += sql(", [Arg%dName], [Arg%dRange], [Arg%dType]", n, n, n);
        const Argument& a = d.arguments[i];
        values += sql(", %Q, %Q, %Q", a.name, a.range, a.type);
    }
    return row + values + ");";
}

// INSERT ... SELECT looks up [ParameterID] by short name. If no definition has the name, the
// SELECT yields no row and nothing is inserted, with no error. Definitions must already be
// inserted.
std::string resultRow(const StoredResult& r) {
    std::string row =
        "INSERT INTO [ParameterResults] ([ParameterID], [RunID], [FloatValue], "
        "[Source1], [Source2], [State]";
    // 15 significant digits keep values such as 0.0004995 or 8.1e-07 as they are written in the
    // table. The state is always 'OK'.
    std::string values = sql(") SELECT [ParameterID], %d, %!.15g, %Q, %Q, 'OK'", r.runId, r.value,
                             r.source1, r.source2);
    for (size_t i = 0; i < r.arguments.size(); ++i) {
        row += sql(", [Arg%d]", static_cast<int>(i) + 1);
        values += sql(", %Q", r.arguments[i]);
    }
    return row + values + sql(" FROM [ParameterList] WHERE [ShortName] = %Q;", r.shortName);
}

}  // namespace

// These lists must match kSchema's columns: hasOurSchema checks a file against them, and each list
// puts the key first, as Recordset needs.
const std::vector<SnapshotCatalogue::Table>& SnapshotCatalogue::tables() {
    static const std::vector<Table> list = {
        {"ParameterList",
         {"ParameterID", "ShortName", "VerboseName", "Description", "Sources", "Arg1Name",
          "Arg1Range", "Arg1Type", "Arg2Name", "Arg2Range", "Arg2Type", "Arg3Name", "Arg3Range",
          "Arg3Type", "Arg4Name", "Arg4Range", "Arg4Type"}},
        {"ParameterResults",
         {"ValueID", "ParameterID", "RunID", "FloatValue", "StringValue", "Arg1", "Arg2", "Arg3",
          "Arg4", "Source1", "Source2", "State"}},
    };
    return list;
}

// Runs schema, definitions, then results, as one script inside BEGIN/COMMIT; results must follow
// definitions so their short names can be found. sqlite3_exec stops at the first failing
// statement, leaving COMMIT unrun.
bool SnapshotCatalogue::create(sqlite3* db) {
    std::string script = std::string("BEGIN;") + kSchema;
    for (const Definition& definition : definitions()) {
        script += definitionRow(definition);
    }
    for (const StoredResult& result : storedResults()) {
        script += resultRow(result);
    }
    script += "COMMIT;";
    return sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace corvix
