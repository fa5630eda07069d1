// What a WAD needs, its levels' formats and entries, and its level names,
// from small fixtures through the report that --info prints.
#include "analysis_fixture.h"
#include "kerdal_harness.h"
#include "report/wad_report.h"
#include "zip_fixture.h"

#include "case_names.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the value low byte first, the order WAD records use: 0x3000 becomes 00 30. It overwrites
// in place and never grows the vector, so at + 1 must already lie inside it.
void putShort(Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The bytes are the characters alone, with no terminating zero. A literal passed here ends at its
// first zero character, so a fixture that needs zero bytes, such as the xNd4 nodes, lists its
// Bytes itself.
Bytes text(const std::string& characters) { return Bytes(characters.begin(), characters.end()); }

// The two vectors must be different objects: inserting a vector's own range into itself is
// undefined, because the insertion may move the storage being read.
void appendBytes(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

// The two linedef fields that the cases vary; the rest of the record stays zero.
struct Line {
    uint16_t flags;
    uint16_t special;
};

// Builds one 14-byte Doom linedef per Line, with flags at offset 4 and special at 6. Vertexes, tag
// and sides stay zero, so a special or a flag is the one thing in a record that can raise the
// verdict.
Bytes linedefs(std::initializer_list<Line> lines) {
    Bytes bytes;
    for (const Line& line : lines) {
        Bytes record(14, 0);
        putShort(record, 4, line.flags);
        putShort(record, 6, line.special);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// Builds 26-byte Doom sector records with only the special set, at offset 22. Heights, flat names,
// light and tag are zero.
Bytes sectors(std::initializer_list<uint16_t> specials) {
    Bytes bytes;
    for (uint16_t special : specials) {
        Bytes record(26, 0);
        putShort(record, 22, special);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// Bytes in one Doom-format seg record, so a SEGS lump of this size holds exactly one seg.
constexpr uint32_t SEG_SIZE = 12;

// A Doom-format level with a player start and the tree of one room (a seg,
// a subsector, no node), one of its lumps replaced.
std::vector<WadLump> doomLevel(const std::string& marker, const std::string& lump = "", Bytes data = {}) {
    std::vector<WadLump> lumps = levelLumps(marker, {{THING_PLAYER1}});
    for (WadLump& each : lumps) {
        // The default seg goes in before the replacement is tried, so a caller that names SEGS
        // still gets its own data. A name that matches no lump changes nothing and reports
        // nothing, so a misspelt one leaves a plain level.
        if (each.name == "SEGS") each.data = Bytes(SEG_SIZE, 0);
        if (each.name == lump) each.data = data;
    }
    return lumps;
}

// The TEXTMAP right after the marker is what makes the level UDMF, and ENDMAP closes it. With four
// entries a level, joined levels have their markers at entries 0, 4, 8 and so on, much closer
// together than in the Doom format.
std::vector<WadLump> udmfLevel(const std::string& marker, const std::string& textmap) {
    return {{marker, {}}, {"TEXTMAP", text(textmap)}, {"ZNODES", {}}, {"ENDMAP", {}}};
}

// A Hexen thing takes 20 bytes, with its type at offset 10 and its flags at 12. Flags of 7 set the
// three skill bits, so the start is present on every skill.
std::vector<WadLump> hexenLevel(const std::string& marker) {
    Bytes thing(20, 0);
    putShort(thing, 10, THING_PLAYER1);
    putShort(thing, 12, 7);
    std::vector<WadLump> lumps = levelLumps(marker, {});
    // Entry 0 is the marker and entry 1 is THINGS. The Doom-sized things have to give way to the
    // 20-byte record, since the format changes how the lump is cut into things.
    lumps[1].data = thing;
    // BEHAVIOR is what tells this level from a Doom-format one; the other lump names are the same
    // in both.
    lumps.push_back({"BEHAVIOR", {}});
    return lumps;
}

// Replaces data by lump name and keeps the number and order of the lumps. Each lump of a matching
// name is changed, a name that is not there is ignored, and a later replacement of the same name
// wins. The left side is taken by value, so the caller's level is untouched.
std::vector<WadLump> operator+(std::vector<WadLump> lumps, const std::vector<WadLump>& replacements) {
    for (const WadLump& replacement : replacements)
        for (WadLump& lump : lumps)
            if (lump.name == replacement.name) lump.data = replacement.data;
    return lumps;
}

// The lump of the tree emptied.
std::vector<WadLump> noTree(const std::string& lump) { return {{lump, {}}}; }

// Eight bytes are two 4-byte subsectors. Two leaves need at least one node to join them, so an
// empty NODES makes the tree incomplete, whereas the single subsector of a plain level needs none.
std::vector<WadLump> twoSubsectors() { return {{"SSECTORS", Bytes(8, 0)}, {"NODES", {}}}; }

std::vector<WadLump> extendedNodes() {
    // The line makes this a map that needs a tree at all, and the empty SEGS would then count as
    // missing nodes if the XNOD signature were not looked at first. The right operand spells out
    // its type because a braced list cannot stand as an operand of +.
    return doomLevel("MAP01", "LINEDEFS", linedefs({{0, 0}})) + std::vector<WadLump>{{"NODES", text("XNOD....")}, {"SEGS", {}}};
}

// Keeps the parts in the order given. That order matters to the cases: a level is its marker and
// the entries that follow, and the first signal of the winning family becomes the reason.
std::vector<WadLump> joined(std::vector<std::vector<WadLump>> parts) {
    std::vector<WadLump> lumps;
    for (auto& part : parts) appendLumps(lumps, part);
    return lumps;
}

// A level whose THINGS is not the entry after its marker.
std::vector<WadLump> thingsAfterLines() {
    // Type 888 is the telling thing: it is reported only if THINGS is looked up by name.
    std::vector<WadLump> lumps = doomLevel("MAP01", "THINGS", thingsLumpData({{THING_PLAYER1}, {888}}));
    // Entries 1 and 2 are THINGS and LINEDEFS, so after the swap the lines come directly behind
    // the marker.
    std::swap(lumps[1], lumps[2]);
    return lumps;
}

// Lines read in pieces of 64 KB: plain lines before the ones that tell,
// so that what tells lies past the first piece or across two.
std::vector<WadLump> afterPlainLines(const std::string& marker, size_t plain, const Bytes& telling) {
    // With 14-byte lines, a 64 KB piece has room for 4681 whole records, 65534 bytes. 5000 plain
    // lines take 70000 bytes and push the telling line into the second piece. 4660 plain lines
    // leave room for 21 of 65 scrollers in the first piece and 44 in the second, so neither piece
    // alone passes the limit of 64.
    Bytes lines;
    for (size_t i = 0; i < plain; ++i) appendBytes(lines, linedefs({{0, 0}}));
    appendBytes(lines, telling);
    return doomLevel(marker, "LINEDEFS", lines);
}
// Special 48 is Doom's scrolling wall. The original engine has room for 64 of them, so the cases
// use counts of 64 and 65.
Bytes manyScrollers(size_t count) {
    Bytes lines;
    for (size_t i = 0; i < count; ++i) appendBytes(lines, linedefs({{0, 48}}));
    return lines;
}

// Type 1 is the player 1 start. All five skills are switched on, so the thing adds a start without
// looking like a use of the skill settings.
const std::string PLAYER_START = "thing { x = 0; y = 0; type = 1; skill1 = true; skill2 = true; skill3 = true; "
                                 "skill4 = true; skill5 = true; }\n";

// Holds what the tests share: a temporary directory and a way to run lumps through the whole
// report. Suites with parameters add their parameter interface to it.
class Fixture : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override { resetTestRun(); }
    // Writes the lumps as c/T.WAD and reports on that path, replacing the WAD of an earlier call
    // in the same test. Files that should count beside it, such as T.TXT or t.BEX, share its stem
    // and must be written before the call, because the report is made during it. at(0) throws if
    // no entry came back.
    ReportEntry report(const std::vector<WadLump>& lumps) {
        tree.writeFile("c/T.WAD", buildWad(lumps));
        return reportOn({tree.path("c/T.WAD")}).at(0);
    }
};

// One WAD and the verdict expected for it.
struct NeedsCase {
    // The test's name is made from this text. gtest demands unique names within a suite, so each
    // case needs a text of its own.
    const char* what;
    std::vector<WadLump> lumps;
    const char* family;
    // -1 where the family has no complevel, as for zdoom and eternity. Vanilla and limit-removing
    // both give 2 for MAPxx levels and 3 for ExMy ones, so this number alone does not tell those
    // two apart.
    int complevel;
    // The first signal found for the winning family, or empty when nothing raised the WAD above
    // vanilla.
    const char* reason;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of NeedsCase.
// Without it a failing case would be printed as the raw bytes of the struct, pointers included.
void PrintTo(const NeedsCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

// Fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Needs : public Fixture, public testing::WithParamInterface<NeedsCase> {};

// All three parts are compared because a right family can come from a wrong signal: a level with
// two Boom signals would pass on family and complevel whichever was named.
TEST_P(Needs, NamesTheFamilyItsComplevelAndTheFirstReason) {
    ReportEntry entry = report(GetParam().lumps);
    EXPECT_STREQ(familyName(entry.details.needs.family), GetParam().family) << GetParam().what;
    EXPECT_EQ(entry.details.needs.complevel, GetParam().complevel) << GetParam().what;
    EXPECT_EQ(entry.details.needs.reason, GetParam().reason) << GetParam().what;
}

// Puts the usual first line of a DeHackEd patch before the lines under test, so each case shows
// only what matters to it.
std::string dehacked(const std::string& lines) { return "Patch File for DeHackEd v3.0\n" + lines; }

// Flag cases combine bits on purpose. Thing flags 0x87 are the skill bits 7 plus 0x80, which tells
// MBF; 0x127 has 0x20 but also 0x100, and then the high bits are disregarded. Line flags 0x9000
// are likewise ignored because 0x8000 is set. Reasons print specials in decimal, so 0x3000 reads
// 12288. In the case of the highest family, MAP01's special 242 comes first but is only boom;
// OPTIONS and MAP02's special 272 are both mbf, and OPTIONS stands earlier, so it is the reason.
INSTANTIATE_TEST_SUITE_P(
    Signals, Needs,
    testing::Values(
        NeedsCase{"a plain DOOM 2 level", doomLevel("MAP01"), "vanilla", 2, ""},
        NeedsCase{"a plain DOOM 1 level", doomLevel("E1M1"), "vanilla", 3, ""},
        NeedsCase{"UDMF", udmfLevel("MAP01", "namespace = \"zdoom\";\n" + PLAYER_START), "zdoom", -1, "MAP01: UDMF map"},
        NeedsCase{"UDMF for Eternity", udmfLevel("MAP01", "namespace = \"Eternity\";\n" + PLAYER_START), "eternity", -1,
                  "MAP01: UDMF map (namespace eternity)"},
        NeedsCase{"Hexen format", hexenLevel("MAP02"), "zdoom", -1, "MAP02: Hexen-format map"},
        NeedsCase{"DECORATE", joined({doomLevel("MAP01"), {{"DECORATE", {}}}}), "zdoom", -1, "lump DECORATE"},
        NeedsCase{"A_START", {{"A_START", {}}, {"A_END", {}}}, "zdoom", -1, "lump A_START"},
        NeedsCase{"EMAPINFO", {{"EMAPINFO", {}}}, "eternity", -1, "lump EMAPINFO"},
        NeedsCase{"Doom version 2021", {{"DEHACKED", text(dehacked("Doom version = 2021  \n"))}}, "mbf21", 21,
                  "DEHACKED: Doom version = 2021"},
        NeedsCase{"Doom version 2021 and more", {{"DEHACKED", text(dehacked("Doom version = 2021 x\n"))}}, "vanilla", 2, ""},
        NeedsCase{"an MBF21 key, indented, any case", {{"DEHACKED", text(dehacked("Thing 1\n\t  mbf21 bits = FORCERADIUSDMG\n"))}},
                  "mbf21", 21, "DEHACKED: MBF21 Bits"},
        NeedsCase{"a key without =", {{"DEHACKED", text(dehacked("Melee range 64\n"))}}, "vanilla", 2, ""},
        NeedsCase{"an MBF21 code pointer without A_", {{"DEHACKED", text(dehacked("[CODEPTR]\nFRAME 12 = jumpiftargetinsight\n"))}},
                  "mbf21", 21, "DEHACKED: code pointer A_JumpIfTargetInSight"},
        NeedsCase{"an MBF code pointer", {{"DEHACKED", text(dehacked("[CODEPTR]\r\nFrame 3 = A_Mushroom\r\n"))}}, "mbf", 11,
                  "DEHACKED: code pointer A_Mushroom"},
        NeedsCase{"a code pointer after the section", {{"DEHACKED", text(dehacked("[CODEPTR]\n[PARS]\nFRAME 3 = A_Mushroom\n"))}},
                  "boom", 9, "DEHACKED: [CODEPTR]"},
        NeedsCase{"only strings", {{"DEHACKED", text(dehacked("[STRINGS]\nHUSTR_1 = The Start\n"))}}, "vanilla", 2, ""},
        NeedsCase{"linedef special 271", doomLevel("MAP03", "LINEDEFS", linedefs({{0, 1}, {0, 271}})), "mbf", 11,
                  "MAP03: linedef special 271"},
        NeedsCase{"linedef special 242", doomLevel("MAP03", "LINEDEFS", linedefs({{0, 242}})), "boom", 9,
                  "MAP03: linedef special 242"},
        NeedsCase{"a special past the first 64 KB of lines", afterPlainLines("MAP03", 5000, linedefs({{0, 242}})), "boom", 9,
                  "MAP03: linedef special 242"},
        NeedsCase{"scrollers counted across two pieces of lines", afterPlainLines("MAP01", 4660, manyScrollers(65)),
                  "limit-removing", 2, "MAP01: 65 linedefs of special 48"},
        NeedsCase{"a generalised linedef", doomLevel("MAP03", "LINEDEFS", linedefs({{0, 0x3000}})), "boom", 9,
                  "MAP03: linedef special 12288"},
        NeedsCase{"linedef flag 0x2000", doomLevel("MAP01", "LINEDEFS", linedefs({{0x2001, 0}})), "mbf21", 21,
                  "MAP01: linedef flag 0x2000"},
        NeedsCase{"linedef flag 0x1000 beside 0x8000", doomLevel("MAP01", "LINEDEFS", linedefs({{0x9000, 0}})), "vanilla", 2, ""},
        NeedsCase{"linedef flag 0x200", doomLevel("MAP01", "LINEDEFS", linedefs({{0x200, 0}})), "boom", 9,
                  "MAP01: linedef flag 0x200"},
        NeedsCase{"sector special 0x1000", doomLevel("MAP01", "SECTORS", sectors({9, 0x1000})), "mbf21", 21,
                  "MAP01: sector special 4096"},
        NeedsCase{"sector special 33", doomLevel("MAP01", "SECTORS", sectors({17, 33})), "boom", 9, "MAP01: sector special 33"},
        NeedsCase{"thing type 888", levelLumps("MAP01", {{THING_PLAYER1}, {888}}), "mbf", 11, "MAP01: thing type 888"},
        NeedsCase{"thing flag 0x80", levelLumps("MAP01", {{THING_PLAYER1, 0x87}}), "mbf", 11, "MAP01: thing flag 0x80"},
        NeedsCase{"thing flag 0x20 with 0x100", levelLumps("MAP01", {{THING_PLAYER1, 0x127}}), "vanilla", 2, ""},
        NeedsCase{"thing type 5001", levelLumps("E1M1", {{THING_PLAYER1}, {5001}}), "boom", 9, "E1M1: thing type 5001"},
        NeedsCase{"SWITCHES", {{"SWITCHES", {}}}, "boom", 9, "lump SWITCHES"},
        NeedsCase{"OPTIONS", {{"OPTIONS", {}}}, "mbf", 11, "lump OPTIONS"},
        NeedsCase{"ZDoom extended nodes", doomLevel("MAP01", "NODES", text("ZNOD....")), "limit-removing", 2,
                  "MAP01: extended nodes (ZNOD)"},
        NeedsCase{"DeePBSP nodes", doomLevel("MAP01", "NODES", Bytes{'x', 'N', 'd', '4', 0, 0, 0, 0}), "limit-removing", 2,
                  "MAP01: extended nodes (xNd4)"},
        NeedsCase{"GL nodes in SSECTORS", doomLevel("E1M1", "SSECTORS", text("XGL3")), "limit-removing", 3,
                  "E1M1: extended nodes (XGL3)"},
        NeedsCase{"a ZNODES lump", joined({doomLevel("MAP01"), {{"ZNODES", {}}}}), "limit-removing", 2, "MAP01: ZNODES lump"},
        NeedsCase{"32768 vertexes", doomLevel("MAP01", "VERTEXES", Bytes(32768 * 4)), "limit-removing", 2,
                  "MAP01: 32768 vertexes"},
        NeedsCase{"65 scrollers", doomLevel("MAP01", "LINEDEFS", linedefs({{0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48},
                  {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48},
                  {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48},
                  {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48},
                  {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48},
                  {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}, {0, 48}})),
                  "limit-removing", 2, "MAP01: 65 linedefs of special 48"},
        NeedsCase{"the highest family wins, with its first reason",
                  joined({doomLevel("MAP01", "LINEDEFS", linedefs({{0, 242}})), {{"OPTIONS", {}}},
                          doomLevel("MAP02", "LINEDEFS", linedefs({{0, 272}}))}),
                  "mbf", 11, "lump OPTIONS"},
        NeedsCase{"a ZMAPINFO alone", joined({doomLevel("MAP01"), {{"ZMAPINFO", text("map MAP01 \"X\" {}")}}}), "vanilla", 2, ""},
        NeedsCase{"COMPLVL lowers", joined({doomLevel("MAP01", "LINEDEFS", linedefs({{0, 242}})), {{"COMPLVL", text(" Vanilla\r\n")}}}),
                  "vanilla", 2, "COMPLVL: Vanilla"},
        NeedsCase{"the last COMPLVL counts", {{"COMPLVL", text("boom")}, {"COMPLVL", text("mbf21\n")}}, "mbf21", 21, "COMPLVL: mbf21"},
        NeedsCase{"COMPLVL of another text", {{"COMPLVL", text("prboom")}}, "vanilla", 2, ""},
        NeedsCase{"COMPLVL never lowers ZDoom", joined({udmfLevel("MAP01", PLAYER_START), {{"COMPLVL", text("boom")}}}), "zdoom",
                  -1, "MAP01: UDMF map"},
        NeedsCase{"COMPLVL between control characters", {{"COMPLVL", text("\tmbf\r\n\x0b\x0c")}}, "mbf", 11, "COMPLVL: mbf"},
        NeedsCase{"lines without segs", doomLevel("MAP01", "LINEDEFS", linedefs({{0, 242}})) + noTree("SEGS"), "zdoom", -1,
                  "MAP01: no nodes"},
        NeedsCase{"two subsectors and no node", doomLevel("MAP01", "LINEDEFS", linedefs({{0, 0}})) + twoSubsectors(), "zdoom",
                  -1, "MAP01: no nodes"},
        NeedsCase{"a tree in ZDoom's extended format", extendedNodes(), "limit-removing", 2, "MAP01: extended nodes (XNOD)"},
        NeedsCase{"no whole line: no map to build nodes for", doomLevel("MAP01") + noTree("SEGS"), "vanilla", 2, ""},
        NeedsCase{"a Hexen-format level without nodes", hexenLevel("MAP02") + noTree("SSECTORS"), "zdoom", -1,
                  "MAP02: Hexen-format map"},
        NeedsCase{"TEXTURES", joined({doomLevel("MAP01"), {{"TEXTURES", {}}}}), "zdoom", -1, "lump TEXTURES"},
        NeedsCase{"TX_START", {{"TX_START", {}}, {"TX_END", {}}}, "zdoom", -1, "lump TX_START"},
        NeedsCase{"a ZDoom sky viewpoint", doomLevel("MAP01", "THINGS", thingsLumpData({{THING_PLAYER1}, {9080}})), "zdoom",
                  -1, "MAP01: thing type 9080"},
        NeedsCase{"a thing no port knows", doomLevel("MAP01", "THINGS", thingsLumpData({{THING_PLAYER1}, {32000}})), "boom",
                  9, "MAP01: thing type 32000"},
        NeedsCase{"a thing a DEHACKED gives",
                  joined({doomLevel("MAP01", "THINGS", thingsLumpData({{THING_PLAYER1}, {32000}})),
                          {{"DEHACKED", text(dehacked("Thing 1 (Player)\nID # = 32000\n"))}}}),
                  "vanilla", 2, ""},
        NeedsCase{"a dog after every start and the skill are known",
                  levelLumps("MAP01", {{THING_PLAYER1}, {THING_PLAYER2}, {THING_PLAYER3}, {THING_PLAYER4}, {THING_DEATHMATCH},
                                       {THING_DEATHMATCH}, {THING_DEATHMATCH}, {THING_DEATHMATCH}, {THING_SHOTGUN, 4}, {888}}),
                  "mbf", 11, "MAP01: thing type 888"},
        NeedsCase{"the type after DOOM 2's last", doomLevel("MAP01", "THINGS", thingsLumpData({{THING_PLAYER1}, {3007}})),
                  "boom", 9, "MAP01: thing type 3007"},
        NeedsCase{"a type far past DOOM 2's", doomLevel("MAP01", "THINGS", thingsLumpData({{THING_PLAYER1}, {4096}})), "boom", 9,
                  "MAP01: thing type 4096"},
        NeedsCase{"a Boom flag on the last thing", doomLevel("MAP01", "THINGS", thingsLumpData({{THING_PLAYER1}, {THING_SHOTGUN, 0x47}})),
                  "boom", 9, "MAP01: thing flag 0x40"},
        NeedsCase{"THINGS after LINEDEFS", thingsAfterLines(), "mbf", 11, "MAP01: thing type 888"},
        NeedsCase{"every DOOM 2 thing and type 0", doomLevel("MAP01", "THINGS", thingsLumpData({{0}, {1}, {89}, {2035}, {3006}})),
                  "vanilla", 2, ""},
        NeedsCase{"E4 is DOOM's own", joined({doomLevel("E1M1"), doomLevel("E4M1")}), "vanilla", 3, ""},
        NeedsCase{"MAP33", joined({doomLevel("MAP01"), doomLevel("MAP33")}), "boom", 9, "MAP33: level beyond MAP32"},
        NeedsCase{"E5M1", joined({doomLevel("E1M1"), doomLevel("E5M1")}), "boom", 9, "E5M1: level beyond episode 4"}),
    NamedBy<&NeedsCase::what>{});

// Each edge of the value rules: the value at the edge and the one beyond it.
struct BoundaryCase {
    // Used unchanged as the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<WadLump> lumps;
    // Only the family is compared here; complevels and reasons are left to the Needs cases.
    const char* family;
};

// A level with a single line, so the verdict rests on this one special.
std::vector<WadLump> lineSpecial(uint16_t special) { return doomLevel("MAP01", "LINEDEFS", linedefs({{0, special}})); }
std::vector<WadLump> sectorSpecial(uint16_t special) { return doomLevel("MAP01", "SECTORS", sectors({special})); }
// The count alone decides here: each line is vanilla by itself, and only their number can raise
// the level.
std::vector<WadLump> scrollers(size_t count) { return doomLevel("MAP01", "LINEDEFS", manyScrollers(count)); }

class ValueBoundary : public Fixture, public testing::WithParamInterface<BoundaryCase> {};

// Goes through a written WAD and the full report, so an edge also fails if the value is cut or
// sign-extended while the record is read, as 0x8000 could be.
TEST_P(ValueBoundary, FallsOnTheRightSide) {
    EXPECT_STREQ(familyName(report(GetParam().lumps).details.needs.family), GetParam().family);
}

// Values come in neighbouring pairs, so a range that is off by one fails on one side. Specials 78
// and 85 are single Boom numbers between vanilla neighbours. 142 and 269 are the ends of a Boom
// range, 270 falls in a gap, 271 and 272 are MBF, and 273 is outside again. Generalised lines run
// from 0x2F80 to 0x7FFF. Sector special 31 still fits in the low five bits, while 32 sets the next
// bit and is Boom; 0xFFF stays Boom because bit 0x1000, the MBF21 one, is clear.
INSTANTIATE_TEST_SUITE_P(
    Edges, ValueBoundary,
    testing::Values(BoundaryCase{"Line77", lineSpecial(77), "vanilla"}, BoundaryCase{"Line78", lineSpecial(78), "boom"},
                    BoundaryCase{"Line79", lineSpecial(79), "vanilla"}, BoundaryCase{"Line84", lineSpecial(84), "vanilla"},
                    BoundaryCase{"Line85", lineSpecial(85), "boom"}, BoundaryCase{"Line86", lineSpecial(86), "vanilla"},
                    BoundaryCase{"Line141", lineSpecial(141), "vanilla"}, BoundaryCase{"Line142", lineSpecial(142), "boom"},
                    BoundaryCase{"Line269", lineSpecial(269), "boom"}, BoundaryCase{"Line270", lineSpecial(270), "vanilla"},
                    BoundaryCase{"Line271", lineSpecial(271), "mbf"}, BoundaryCase{"Line272", lineSpecial(272), "mbf"},
                    BoundaryCase{"Line273", lineSpecial(273), "vanilla"},
                    BoundaryCase{"Line0x2F7F", lineSpecial(0x2F7F), "vanilla"},
                    BoundaryCase{"Line0x2F80", lineSpecial(0x2F80), "boom"},
                    BoundaryCase{"Line0x7FFF", lineSpecial(0x7FFF), "boom"},
                    BoundaryCase{"Line0x8000", lineSpecial(0x8000), "vanilla"},
                    BoundaryCase{"Sector31", sectorSpecial(31), "vanilla"}, BoundaryCase{"Sector32", sectorSpecial(32), "boom"},
                    BoundaryCase{"Sector0xFFF", sectorSpecial(0xFFF), "boom"},
                    BoundaryCase{"Scrollers64", scrollers(64), "vanilla"},
                    BoundaryCase{"Scrollers65", scrollers(65), "limit-removing"}),
    [](const testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.name); });

// A phrase an author might write in a text file, and the family it should be read as.
struct WordCase {
    const char* word;
    const char* family; // empty when it names nothing known
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.word)); }

// Calls the word parser directly and writes no files, so it does not need Fixture.
class AuthorsWord : public testing::TestWithParam<WordCase> {};

TEST_P(AuthorsWord, NamesAFamilyOrNothing) {
    PortFamily family = PortFamily::Vanilla;
    // The return value, not the family, says whether the word named anything. The family starts as
    // Vanilla, so looking at it alone could not tell an unknown word from a vanilla verdict.
    bool named = familyOfAuthorsWord(GetParam().word, family);
    EXPECT_EQ(named ? familyName(family) : "", std::string(GetParam().family)) << GetParam().word;
}

// Case and separators do not matter: "Limit Removing" and "limit-removing" read the same. Longer
// names must win over the shorter ones inside them: MBF21 is not MBF, and "dsda-doom -complevel
// 21" goes by its complevel. A bare "cl9" counts like "-complevel 9". The word "vanilla" gives
// nothing, just as "Any" and "None" do, since an author's word can only raise the verdict and
// vanilla is its floor.
INSTANTIATE_TEST_SUITE_P(
    Words, AuthorsWord,
    testing::Values(WordCase{"Limit Removing", "limit-removing"}, WordCase{"limit-removing", "limit-removing"},
                    WordCase{"Boom compatible", "boom"}, WordCase{"MBF", "mbf"}, WordCase{"MBF21", "mbf21"},
                    WordCase{"GZDoom", "zdoom"}, WordCase{"Eternity", "eternity"}, WordCase{"prboom-plus", "boom"},
                    WordCase{"dsda-doom -complevel 21", "mbf21"}, WordCase{"crispy-doom", "limit-removing"},
                    WordCase{"-complevel 9", "boom"}, WordCase{"cl9", "boom"}, WordCase{"None", ""}, WordCase{"N/A", ""},
                    WordCase{"-", ""}, WordCase{"vanilla", ""}, WordCase{"Any", ""}, WordCase{"Doom 2", ""}),
    NumberedBy<&WordCase::word>{});

TEST_F(Fixture, TheAuthorsWordInTheTextFileRaisesTheVerdictAndNeverLowersIt) {
    // The spaces around the colon and the carriage return must be trimmed, or they would show up
    // in the reason compared below.
    tree.writeFile("c/T.TXT", "Title : T\nAdvanced engine needed  :  Limit Removing\r\n");
    ReportEntry entry = report(doomLevel("MAP01"));
    EXPECT_STREQ(familyName(entry.details.needs.family), "limit-removing");
    EXPECT_EQ(entry.details.needs.reason, "text file: Limit Removing");
    // A different label and a word that names no family: the plain level keeps the verdict it has
    // from its lumps.
    tree.writeFile("c/T.TXT", "Source port: vanilla\n");
    EXPECT_STREQ(familyName(report(doomLevel("MAP01")).details.needs.family), "vanilla");
    tree.writeFile("c/T.TXT", "Engine : limit removing\n");
    // Special 242 makes the level boom, which ranks above the limit-removing of the text, so the
    // reason must stay the level's own and not the text file's.
    entry = report(doomLevel("MAP01", "LINEDEFS", linedefs({{0, 242}})));
    EXPECT_EQ(entry.details.needs.reason, "MAP01: linedef special 242");
}

// The author's word counts wherever the text comes from: beside the WAD,
// or beside it inside the same zip.
TEST_F(Fixture, TheAuthorsWordCountsInsideAZipToo) {
    // This local hides the text() helper, which is why the bytes are built from its iterators
    // further down.
    std::string text = "Title : Y\nAdvanced engine needed : Boom\n";
    Bytes wad = buildWad(doomLevel("MAP01"));
    // The two entries share the stem Y, which is what pairs the text with the WAD.
    tree.writeFile("c/a.zip", buildZip({{"Y.WAD", wad}, {"Y.TXT", Bytes(text.begin(), text.end())}}));
    // The path runs on through the zip as if it were a directory, with the WAD's entry name as its
    // last part.
    ReportEntry entry = reportOn({tree.path("c/a.zip/Y.WAD")}).at(0);
    EXPECT_STREQ(familyName(entry.details.needs.family), "boom");
    EXPECT_EQ(entry.details.needs.reason, "text file: Boom");
    EXPECT_EQ(entry.details.text.title, "Y");
}

// The panel's one byte keeps the low 8 bits of the count; --info the count.
TEST_F(Fixture, TheReportCountsEveryDeathmatchStart) {
    std::vector<Thing> arena;
    // 256 is the smallest count above zero whose low 8 bits are all zero: a value taken from the
    // panel's byte would read as no deathmatch starts at all.
    for (int i = 0; i < 256; ++i) arena.push_back({THING_DEATHMATCH});
    ReportEntry entry = report(levelLumps("MAP01", arena));
    EXPECT_EQ(entry.analysis.findings.deathmatchStarts, 0);
    EXPECT_EQ(entry.details.deathmatchStarts, 256u);
    // The comma after the number is part of the search, so that a longer number beginning with 256
    // cannot match.
    EXPECT_NE(jsonLine(entry).find("\"deathmatch_starts\":256,"), std::string::npos);
    // The index pins the position of the field in the plain output as well as its text.
    EXPECT_EQ(plainFields(entry)[7], "dm 256");
}

// The scan of the things has all the panel shows after the first eight:
// what follows them still counts in the report and in the verdict.
TEST_F(Fixture, ThingsPastAllThePanelShowsStillCount) {
    // Four player starts and a shotgun with only flag 4, the hard skill, make five things that
    // settle the co-op players and the use of skills.
    std::vector<Thing> things{{THING_PLAYER1}, {THING_PLAYER2}, {THING_PLAYER3}, {THING_PLAYER4}, {THING_SHOTGUN, 4}};
    // The third of these is the eighth thing. A scan that stopped there would count 3 deathmatch
    // starts and not 6, and would never reach the 888 behind them.
    for (int i = 0; i < 6; ++i) things.push_back({THING_DEATHMATCH});
    things.push_back({888});
    ReportEntry entry = report(levelLumps("MAP01", things));
    EXPECT_EQ(entry.details.deathmatchStarts, 6u);
    EXPECT_STREQ(familyName(entry.details.needs.family), "mbf");
    EXPECT_EQ(entry.details.needs.reason, "MAP01: thing type 888");
}

// Lines that run past the 4 GB a WAD can point to end there: the piece of
// them past it is not read from a 32-bit place near the file's start,
// where this file holds a Boom special.
TEST_F(Fixture, LinesRunningPastFourGigabytesAreNotReadFromTheFilesStart) {
    constexpr uint64_t FOUR_GIGABYTES = uint64_t{1} << 32;
    // PIECE is the 65534 bytes of whole 14-byte lines that fit in 64 KB. WRAPPED_TO is the offset
    // that the second piece would have if its address were cut to 32 bits.
    constexpr uint32_t PIECE = 65536 / 14 * 14, WRAPPED_TO = 0x8000;
    // Works out to 0xFFFF8002, which still fits a directory entry. Adding PIECE gives 0x100008000,
    // and the low 32 bits of that are 0x8000, exactly WRAPPED_TO.
    const uint32_t linesAt = static_cast<uint32_t>(FOUR_GIGABYTES + WRAPPED_TO - PIECE);
    std::vector<WadLump> lumps = doomLevel("MAP03");
    Bytes bytes = buildWad(lumps);
    // The small WAD must end before WRAPPED_TO, or the resize below would cut it short instead of
    // padding it. This also means the top byte of the directory offset is zero, so reading three
    // bytes of it is enough.
    ASSERT_LT(bytes.size(), WRAPPED_TO);
    const size_t directory = bytes[8] | bytes[9] << 8 | bytes[10] << 16;
    // Directory entries take 16 bytes: offset, size, then an 8-character name. LINEDEFS is entry
    // 2, after the marker and THINGS.
    const size_t linesEntry = directory + 16 * 2;
    // Guards the index before the entry is patched. LINEDEFS fills all eight characters, so no
    // zero padding gets into the comparison.
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&bytes[linesEntry + 8]), 8), "LINEDEFS");
    for (int i = 0; i < 4; ++i) {
        bytes[linesEntry + i] = static_cast<uint8_t>(linesAt >> (8 * i));
        // The size is one full piece and one line more, which forces a second read that starts
        // past 4 GB.
        bytes[linesEntry + 4 + i] = static_cast<uint8_t>((PIECE + 14) >> (8 * i));
    }
    Bytes boomLine = linedefs({{0, 242}});
    // Pads with zeros so that the Boom line lands at offset 0x8000 exactly, where a wrapped
    // address would find it.
    bytes.resize(WRAPPED_TO, 0);
    bytes.insert(bytes.end(), boomLine.begin(), boomLine.end());
    tree.writeFile("c/T.WAD", bytes);
    // Here truncate lengthens the file, and the added part reads as zeros. The file thus reaches
    // past the end of the lines, so a short read cannot hide a wrapped one, and the lines at their
    // true place carry special 0.
    ASSERT_EQ(truncate(tree.path("c/T.WAD").c_str(), static_cast<off_t>(FOUR_GIGABYTES + 2 * WRAPPED_TO)), 0);
    // Calls reportOn directly, since report() would write a fresh WAD over the patched one.
    ReportEntry entry = reportOn({tree.path("c/T.WAD")}).at(0);
    EXPECT_STREQ(familyName(entry.details.needs.family), "vanilla") << entry.details.needs.reason;
}

TEST_F(Fixture, ADehackedBesideTheWadCountsAsItsOwnLump) {
    // The stem differs from T.WAD in case and must still match. The patch carries both a signal
    // for the verdict and a level title, so the two uses of the file are checked together.
    tree.writeFile("c/t.BEX", dehacked("Thing 1\nMBF21 Bits = FORCERADIUSDMG\n[STRINGS]\nHUSTR_1 = Gate\n"));
    ReportEntry entry = report(doomLevel("MAP01"));
    EXPECT_EQ(entry.details.dehackedBeside, tree.path("c/t.BEX"));
    // The reason says DEHACKED, as for a lump, although the patch came from a file of another
    // name.
    EXPECT_EQ(entry.details.needs.reason, "DEHACKED: MBF21 Bits");
    EXPECT_EQ(entry.details.levelTitles.at("MAP01").name, "Gate");
}

TEST_F(Fixture, DemosTellTheirVersionTheirLevelAndWhetherTheyAreWhole) {
    // A DOOM 1.9 demo: version 109, then skill, episode and map 7, five option bytes, four player
    // flags, one 4-byte tic and the end marker 0x80.
    std::vector<uint8_t> vanilla{109, 2, 1, 7, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x80};
    // A Boom demo has its signature after the version byte, so skill, episode and map come later
    // than in the vanilla header; the 3 is the map.
    std::vector<uint8_t> boom{202, 0x1d, 'B', 'o', 'o', 'm', 0xe6, 9, 2, 1, 3, 0, 0, 0x80};
    // The same demo without its last byte, so the end marker is never met.
    std::vector<uint8_t> cut(vanilla.begin(), vanilla.end() - 1);
    ReportEntry entry = report(joined({doomLevel("MAP01"), {{"DEMO1", vanilla}, {"DEMO2", boom}, {"DEMO3", cut},
                                                             {"DEMO4", {42, 1, 2}}}}));
    const std::vector<DemoLump>& demos = entry.details.demos;
    // An assertion that stops the test, because the checks below index the list.
    ASSERT_EQ(demos.size(), 4u);
    // The problem is joined to the end, so the comparison also proves it empty: any problem text
    // would make the string longer.
    EXPECT_EQ(demos[0].versionText + " " + demos[0].level + demos[0].problem, "DOOM 1.9 MAP07");
    EXPECT_EQ(demos[1].versionText + " " + demos[1].level + demos[1].problem, "Boom 2.02 MAP03");
    EXPECT_EQ(demos[1].family, PortFamily::Boom);
    EXPECT_EQ(demos[2].problem, "truncated");
    EXPECT_EQ(demos[3].problem, "not a demo of a known version");
}

TEST_F(Fixture, EveryLevelAPortPlaysIsInTheMapsAndTheGridKeepsItsOwn) {
    // MAP33 lies beyond DOOM 2's last level, and START is not of the MAPxx or ExMy form; the
    // UMAPINFO declares START and gives its name.
    ReportEntry entry = report(joined({doomLevel("MAP01"), doomLevel("MAP33"), doomLevel("START"),
                                       {{"UMAPINFO", text("map START { levelname = \"Hub\" }")}}}));
    std::vector<std::string> maps;
    for (const LevelMap& map : entry.details.maps) maps.push_back(map.level);
    EXPECT_EQ(maps, (std::vector<std::string>{"MAP01", "MAP33", "START"}));
    // The same report keeps two lists: details.maps has all three levels, while analysis.levels
    // has only the one the grid can show.
    EXPECT_EQ(entry.analysis.levels, std::vector<std::string>{"MAP01"});
    // Entry 1 is MAP33: its things are read too, although the grid leaves the level out.
    EXPECT_TRUE(entry.details.maps[1].starts.player1);
    EXPECT_NE(jsonLine(entry).find("{\"level\":\"START\",\"format\":\"doom\",\"name\":\"Hub\""), std::string::npos);
}

// A run of lumps and the level entries that the directory walk should find in it.
struct LevelCase {
    const char* what;
    std::vector<WadLump> lumps;
    std::vector<std::string> levels; // level:format
    // Whether the TITLEPIC behind the level is noticed. It shows that the walk goes on at the
    // right entry after a level and does not take the graphic for part of it.
    bool graphics;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

class LevelEntries : public Fixture, public testing::WithParamInterface<LevelCase> {};

// Compares the list in directory order, so a level that is skipped, doubled or given the wrong
// format fails.
TEST_P(LevelEntries, AreFoundByFormatAndNeverHideTheNextMarker) {
    ReportEntry entry = report(GetParam().lumps);
    std::vector<std::string> levels;
    // Any format other than UDMF and Hexen is written as doom.
    for (const LevelMap& map : entry.analysis.maps)
        levels.push_back(map.level + ":" + (map.format == MapFormat::Udmf ? "udmf" : map.format == MapFormat::Hexen ? "hexen" : "doom"));
    EXPECT_EQ(levels, GetParam().levels) << GetParam().what;
    EXPECT_EQ(entry.analysis.findings.newGraphic == 1, GetParam().graphics) << GetParam().what;
    // An odd layout of levels is no damage: none of these WADs may be reported as a short read.
    EXPECT_EQ(entry.error, "") << GetParam().what;
}

// A level of six entries, without the lumps a node builder adds. Joined, the markers stand at
// entries 0, 6 and 12, so a walk that jumped over ten lumps after each marker would miss MAP02.
// The marker itself holds data here, and still has to count as a marker.
std::vector<WadLump> withoutNodes(const std::string& marker) {
    return {{marker, thingsLumpData({{THING_PLAYER1}})}, {"THINGS", thingsLumpData({{THING_PLAYER1}})},
            {"LINEDEFS", {}}, {"SIDEDEFS", {}}, {"VERTEXES", {}}, {"SECTORS", {}}};
}

// In the UDMF level with more lumps, ENDMAP is entry 11, behind names that belong to no fixed
// list, so the end must be found by ENDMAP and not by a count or by known names. Without ENDMAP
// the level stops at the next marker instead, or MAP02 would be swallowed. A Hexen level is one
// entry longer than a Doom one, which the doom level after it checks. The TITLEPIC after a
// Doom-format level must stay outside that level's ten entries.
INSTANTIATE_TEST_SUITE_P(
    Walk, LevelEntries,
    testing::Values(
        LevelCase{"UDMF levels one after another",
                  joined({udmfLevel("MAP01", PLAYER_START), udmfLevel("MAP02", PLAYER_START), udmfLevel("MAP03", PLAYER_START)}),
                  {"MAP01:udmf", "MAP02:udmf", "MAP03:udmf"}, false},
        LevelCase{"UDMF with more lumps before ENDMAP, then a graphic",
                  joined({{{"MAP01", {}}, {"TEXTMAP", text(PLAYER_START)}, {"BEHAVIOR", {}}, {"DIALOGUE", {}}, {"ZNODES", {}},
                           {"REJECT", {}}, {"BLOCKMAP", {}}, {"SCRIPTS", {}}, {"LEFTOVER", {}}, {"STUFF", {}}, {"MORE", {}},
                           {"ENDMAP", {}}},
                          {{"TITLEPIC", {0}}}}),
                  {"MAP01:udmf"}, true},
        LevelCase{"a UDMF level without ENDMAP stops before the next marker",
                  joined({{{"MAP01", {}}, {"TEXTMAP", text(PLAYER_START)}}, udmfLevel("MAP02", PLAYER_START)}),
                  {"MAP01:udmf", "MAP02:udmf"}, false},
        LevelCase{"levels saved without nodes", joined({withoutNodes("MAP01"), withoutNodes("MAP02"), withoutNodes("MAP03")}),
                  {"MAP01:doom", "MAP02:doom", "MAP03:doom"}, false},
        LevelCase{"a Hexen-format level", joined({hexenLevel("MAP01"), doomLevel("MAP02")}), {"MAP01:hexen", "MAP02:doom"}, false},
        LevelCase{"a Doom-format level keeps its ten entries", joined({doomLevel("MAP01"), {{"TITLEPIC", {0}}}}),
                  {"MAP01:doom"}, true}),
    NamedBy<&LevelCase::what>{});

TEST_F(Fixture, UdmfThingsGiveThePlayModesAndTheSkillUse) {
    // Keywords come in mixed case and numbers in decimal, hex and octal: 0x3 and 04 are the starts
    // of players 3 and 4, while 011 is 9 and must not be taken for a deathmatch start of type 11.
    // The comment behind it belongs to the map text and ends with its line, so the next thing
    // still counts. That leaves two deathmatch starts. The last thing has skills 3 and 4 but not
    // the easy ones, which is the use of skills looked for.
    std::string things = "namespace = \"zdoom\";\n"
                         "thing { type = 1; skill1 = true; skill2 = true; skill3 = true; skill4 = true; skill5 = true; }\n"
                         "THING { Type = 2; } thing { type = 0x3; } thing { type = 04; }\n"
                         "thing { type = 11; } thing { type = 011; } // octal 9: an ordinary thing\n"
                         "thing { type = 11; }\n"
                         "thing { type = 2001; skill3 = true; skill4 = TRUE; }\n";
    ReportEntry entry = report(udmfLevel("MAP01", things));
    // A reference into entry, so its values have to be checked before entry is given the second
    // report below.
    const WadFindings& findings = entry.analysis.findings;
    EXPECT_EQ(findings.singlePlayer, 1);
    EXPECT_EQ(findings.coopPlayers, 4);
    EXPECT_EQ(findings.deathmatchStarts, 2);
    EXPECT_EQ(findings.difficultyUsed, 1);
    EXPECT_EQ(entry.analysis.maps.at(0).nameSpace, "zdoom");
    // A thing on the easy skills is no sign of the skill's use.
    entry = report(udmfLevel("MAP01", "thing { type = 3004; skill2 = true; skill3 = true; }"));
    EXPECT_EQ(entry.analysis.findings.difficultyUsed, 0);
}

TEST_F(Fixture, ATextmapCutShortIsAShortReadWithWhatCameBefore) {
    // The text holds the start twice, so there are whole things to count before the point where
    // the data runs out.
    std::vector<WadLump> lumps = udmfLevel("MAP01", PLAYER_START + PLAYER_START);
    Bytes bytes = buildWad(lumps);
    // The TEXTMAP claims a kilobyte more than the file holds.
    uint32_t directory = bytes[8] | bytes[9] << 8 | bytes[10] << 16 | static_cast<uint32_t>(bytes[11]) << 24;
    // Entry 1 is the TEXTMAP, and its size field starts 4 bytes into the entry. Adding 0x10 to the
    // third byte of the little-endian size adds 0x10 << 16, or 1048576 bytes, far past the end of
    // this small file.
    bytes[directory + 16 + 4 + 2] += 0x10; // a megabyte more
    tree.writeFile("c/T.WAD", bytes);
    // The patched bytes are on disk already; report() would build an intact WAD in their place.
    ReportEntry entry = reportOn({tree.path("c/T.WAD")}).at(0);
    EXPECT_EQ(entry.error, "short read: the file ends inside what its directory describes");
    // The error does not throw away the level: the start that was read before the file ended still
    // counts.
    EXPECT_EQ(entry.analysis.findings.singlePlayer, 1);
}

TEST_F(Fixture, LevelNamesComeFromTheFirstLumpThatNamesThem) {
    std::vector<WadLump> lumps = joined({doomLevel("MAP01"), doomLevel("MAP02"), doomLevel("MAP03"), doomLevel("MAP04")});
    // MAP01 is named by two UMAPINFO lumps and by MAPINFO: the later UMAPINFO wins, and its quoted
    // braces and semicolon must not end the block. MAP02 comes from the numbered form "map 2" with
    // a comment behind the title. MAP03 is looked up in DEHACKED, where the backslash joins the
    // lines, the indent is dropped and the "level 3: " prefix goes, leaving "third". MAP04 has
    // only its DEHACKED string; "level 4" has no colon after it, so it is kept whole.
    appendLumps(lumps, {{"UMAPINFO", text("map map01 { LevelName = \"Old\" }")},
                        {"UMAPINFO", text("// the last counts\nMAP MAP01\n{\n  levelname = \"Gate {;}\"\n"
                                          "  author = \"Ann\"\n  intertext = \"a\", \"b\"\n}\n")},
                        {"MAPINFO", text("map MAP01 \"Not this\"\nmap 2 \"Second\" ; comment\n"
                                         "map MAP03 lookup HUSTR_3\n")},
                        {"DEHACKED", text("[STRINGS]\nHUSTR_3 = level 3: th\\\n  ird\nHUSTR_4 = level 4\n")}});
    ReportEntry entry = report(lumps);
    std::string json = jsonLine(entry);
    // The text from the opening bracket to the closing one is searched for as a whole, so an extra
    // level, another order or a stray field fails too.
    EXPECT_NE(json.find("\"maps\":[{\"level\":\"MAP01\",\"format\":\"doom\",\"name\":\"Gate {;}\",\"author\":\"Ann\",\"missing\":null},"
                        "{\"level\":\"MAP02\",\"format\":\"doom\",\"name\":\"Second\",\"author\":null,\"missing\":null},"
                        "{\"level\":\"MAP03\",\"format\":\"doom\",\"name\":\"third\",\"author\":null,\"missing\":null},"
                        "{\"level\":\"MAP04\",\"format\":\"doom\",\"name\":\"level 4\",\"author\":null,\"missing\":null}]"),
              std::string::npos)
        << json;
}

TEST_F(Fixture, TheTextFileGivesTitleAndAuthor) {
    // The first Title counts, so "second" must not replace it, and the line of equals signs has no
    // label to read. Labels match in any case, with padding before the colon and a space at the
    // start of the line.
    tree.writeFile("c/T.TXT", "===\nTitle                   : The Gate\r\nFilename : t.wad\n"
                              "AUTHOR: Ann \x8e\n Title: second\n");
    ReportEntry entry = report(doomLevel("MAP01"));
    EXPECT_EQ(entry.text.title, "The Gate");
    EXPECT_EQ(entry.text.author, "Ann \xc3\x84"); // code page 437's Ä
    std::string json = jsonLine(entry);
    // A verdict without a reason is written as null in the JSON, not as an empty string.
    EXPECT_NE(json.find("\"needs\":{\"family\":\"vanilla\",\"complevel\":2,\"reason\":null}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"title\":\"The Gate\",\"author\":\"Ann \xc3\x84\",\"progress\":null}"), std::string::npos) << json;
}

} // namespace
