/*
 * Turns the argument list into one CommandLine value and holds the help and version texts. Parsing
 * goes in two steps: a loop sorts the arguments into options, which set the mode and the flags at
 * once, and operands, which are only collected; then, with the final mode known, flags and
 * operands are checked against it. Options and operands may therefore be mixed in any order.
 * Nothing here prints, exits or looks at the disk: a mistake comes back as a value with its
 * message, for the caller to act on.
 */
#include "cli/command_line.h"

namespace {

// Starts from a fresh CommandLine, so whatever the options before the mistake had set is dropped.
// The message is bare text, without the program's name or a line end.
CommandLine badUsage(const std::string& problem) {
    CommandLine line;
    line.mode = RunMode::BadUsage;
    line.problem = problem;
    return line;
}

// A lone "-" and an empty argument count as operands; anything longer that begins with a dash is
// an option, even -5 or -old.wad. A file of such a name has to follow "--" or be given as
// ./-old.wad.
bool isOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

} // namespace

// The list must not hold the program's own name: the first element is treated like the others and
// would become an operand. The loop returns at the first argument that settles the answer, so
// "--bogus --help" is bad usage while "--help --bogus" is help.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    // Kept apart from the result until the loop ends, because a later option may still change what
    // they mean: in "maps --info" the word maps is read before it is known to be a path for the
    // report and not the screen's directory.
    std::vector<std::string> operands;
    for (const std::string& argument : arguments) {
        // With optionsEnded tested first, everything after "--" is an operand, dashes or not:
        // "--search -- --json" looks for the word --json, and a second "--" is an operand itself.
        if (optionsEnded || !isOption(argument)) {
            operands.push_back(argument);
        } else if (argument == "--") {
            // The marker is not kept among the operands, so "--info --" still has none and is
            // refused further down.
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            // Leaves at once, past the checks after the loop, so help is given even beside options
            // that do not go together, as in "--index --json --help".
            line.mode = RunMode::Help;
            return line;
        } else if (argument == "--version") {
            // Returns as early as help does; of the two, the one given first wins.
            line.mode = RunMode::Version;
            return line;
        } else if (argument == "--info") {
            // A mode option replaces the one before it without complaint: "--info --search doom"
            // searches. With no mode option the mode stays as CommandLine starts it.
            line.mode = RunMode::Report;
        } else if (argument == "--index") {
            line.mode = RunMode::Index;
        } else if (argument == "--search") {
            line.mode = RunMode::Search;
        } else if (argument == "--idgames") {
            line.mode = RunMode::Idgames;
        } else if (argument == "--json") {
            // The flags are only noted in the loop. Whether they suit the mode cannot be told
            // before its end, since "--json --info x.wad" is as good as the other order.
            line.json = true;
        } else if (argument == "--exec") {
            line.exec = true;
        } else if (argument == "--fresh") {
            line.fresh = true;
        } else {
            // Options are compared whole and in exact case, so "--JSON", "--json=1" and "-hh" all
            // end here. Only the first unknown one is named.
            return badUsage("unknown option " + argument);
        }
    }
    // The flag checks stand before the operand checks, so "--index --json" without a directory is
    // told about --json, not about the directory.
    if (line.json && line.mode != RunMode::Report && line.mode != RunMode::Search && line.mode != RunMode::Idgames)
        return badUsage("--json goes with --info, --search or --idgames");
    // Only the screen passes this test, so --exec is refused beside --index, --search and
    // --idgames too.
    if (line.exec && line.mode != RunMode::Screen) return badUsage("--exec goes with the screen, not --info");
    // No mode satisfies both this check and the one before it, so --exec and --fresh together are
    // bad usage whatever else is given.
    if (line.fresh && line.mode != RunMode::Report) return badUsage("--fresh goes with --info");
    // The two modes share a branch because both need at least one operand and hand all of them on
    // in the order given; only the message differs. The operands themselves are not examined, so a
    // directory that does not exist passes here.
    if (line.mode == RunMode::Index || line.mode == RunMode::Search) {
        if (operands.empty())
            return badUsage(line.mode == RunMode::Index ? "--index needs a directory" : "--search needs a word");
        // For a search these are words: the one field serves each mode that takes a list.
        line.paths = operands;
        return line;
    }
    if (line.mode == RunMode::Idgames) {
        // The emptiness test has to come first, as operands[0] of an empty vector is undefined.
        // The number of words after search is not checked, so "--idgames search" alone passes.
        bool search = !operands.empty() && operands[0] == "search";
        // Exactly two operands, so one upload a run: "get" alone and "get a/x.zip b/y.zip" are
        // both refused. The size test also guards the index.
        bool get = operands.size() == 2 && operands[0] == "get";
        if (!search && !get) return badUsage("--idgames takes search WORD... or get DIR/FILENAME");
        // The word search or get stays in as paths[0]; what it applies to begins at paths[1].
        line.paths = operands;
        return line;
    }
    if (line.mode == RunMode::Report) {
        if (operands.empty()) return badUsage("--info needs a file or a directory");
        line.paths = operands;
        return line;
    }
    // The modes that take lists have returned by now, which leaves the screen. A *.wad that the
    // shell expands to two or more names is refused here instead of the first being picked.
    if (operands.size() > 1) return badUsage("one directory at most");
    // By the usage text the operand may also be a WAD file or a zip archive; telling these apart
    // is left to whoever takes the result. Without an operand the field keeps its initial value.
    if (!operands.empty()) line.directory = operands[0];
    return line;
}

// The pointer is to a string literal: it stays valid for the whole run and must not be freed. In a
// raw string quotes, backslashes and line breaks stand as written, and the first closing
// parenthesis directly followed by a double quote ends it, so those two must not meet inside the
// text. Nothing ties the text to parseCommandLine: an option added or changed there has to be
// entered here by hand.
const char* usageText() {
    return R"(Usage: kerdal [--exec] [DIRECTORY]
       kerdal [--exec] WADFILE
       kerdal --info [--json] [--fresh] PATH...
       kerdal --index DIRECTORY...
       kerdal --search [--json] WORD...
       kerdal --idgames [--json] search WORD...
       kerdal --idgames [--json] get DIR/FILENAME
       kerdal -h | --help | --version

A full-screen browser and launcher for DOOM and DOOM 2 add-on WAD files.
It lists the WAD files of DIRECTORY (else line 1 of KERDAL.CFG, else the
current directory), or the directory of WADFILE with that file highlighted,
shows what the highlighted file holds and starts the game on it. The WADs
inside the directory's zip archives are listed after its own files, in
cyan, read in place; Enter unpacks one into ~/.cache/kerdal/archives
(at most 2 GiB, the oldest first to go) and starts the game on it. A zip
archive given as WADFILE stands for its first WAD. A .pk3 is one entry of
its own, its levels the WADs of its maps/ folder, for ZDoom-family ports.

Options:
  -h, --help     print this help and exit
  --version      print the version and exit
  --info         print what each WAD file holds, one line per file, without
                 opening the screen (a directory stands for its WAD files,
                 a zip archive for the WADs inside it: x.zip/entry)
  --json         with --info: one JSON object per line, with the levels
                 finished with each file as "progress" and, for each level,
                 the textures and flats neither the file nor the IWAD here
                 has as "missing"; a file the index
                 of --index holds as it is now is not analysed again, and
                 each file analysed is kept in it
  --fresh        with --info: every file analysed anew, the index left aside
  --index        keep the index of every WAD (in zips too) and pk3 below the
                 directories, looked into recursively (links not followed,
                 one file system):
                 what is new or changed is analysed, what is gone dropped;
                 on a terminal a progress line, then "N files: a new, b
                 changed, c gone, d unreadable, T s"
  --search       the indexed files whose name, title, author or level names
                 hold every word (from its start; author:, level:, title:
                 and name: narrow a word to that field, family:boom the
                 files of that verdict, plays:here those a port installed
                 here plays), best first, a line
                 each, or their --info lines with --json
  --idgames      the idgames archive: search WORD... prints a line a
                 upload (folder and file, title, author, date, size,
                 rating and votes; author:, file: and text: choose what is
                 searched, the title otherwise), get DIR/FILENAME downloads
                 it below ~/.local/share/kerdal/idgames and prints the
                 --info line of each WAD in it; when the archive's API
                 answers no JSON (a challenge page), the mirrors' ls-laR.gz
                 is searched by file names instead; lines idgames-api URL,
                 idgames-mirrors URL... and idgames-downloads DIRECTORY of
                 your KERDAL.CFG name other places
  --exec         the game takes Kerdal's place, as on DOS (also KERDAL_EXEC=1,
                 or exec on a fifth line of your KERDAL.CFG); by default Kerdal
                 waits for the game and comes back to the screen it left,
                 saying how a game that failed ended, so the list is one
                 key away again

Keys:
  Up, Down         previous / next file of the column
  Left, Right      one column left / right, scrolling at the edges
  F1, click row 2  edit the path line (type a path, Backspace erases, Del
                   clears, Down/Up browse subdirectories, Right enters,
                   Left goes up, Enter settles)
  F2               show the WAD's text file (Up, Down, PgUp, PgDn, Home,
                   End and the wheel scroll; Esc or F2 returns)
  F3               the level screen: levels, names, formats, starts, demos,
                   what the file needs; Up/Down/PgUp/PgDn/Home/End move, 1-5
                   choose the skill, P steps the port kept for the file
                   through the installed ports that play it and round to
                   the automatic choice, I likewise the IWAD through every
                   IWAD of its game found, Enter plays the level or its demo,
                   Space shows the level's map (Left/Right step, Space or
                   Esc returns), C continues from the newest save (the
                   first row, "Continue: ..."), Esc or F3 returns; levels
                   finished show a check mark and the best time
  F4               the WAD's own full-screen pictures (TITLEPIC, ...);
                   Left/Right step, F4 or Esc returns
  F5               in the list or on the level screen: the files played
                   last, newest first, with when, the
                   port, the level and whether the start failed; Enter
                   goes to the file, Esc or F5 returns
  F6               continue from the newest save of the highlighted file
                   (after the marks): the same files and IWAD, -loadgame in
                   a port that reads the save
  /                search the index of --index: each character searches
                   again; Up/Down move, Enter lists the file's directory
                   with it highlighted, Esc returns
  Tab              the file area as a list of long names, one file a row
                   with its title and needs, and back to the grid; Up/Down
                   move along the list; the choice is kept
  F7               in the list: sort by name, date, size, title, and back
                   to the listing's order
  F9               the idgames archive: type words, Enter searches (none:
                   the latest uploads), Enter again opens an upload's page
                   with its text file, F8 downloads it and lists the WAD
                   inside; Esc stops a download or a wait, Esc or F9 returns
  PgDn, PgUp, wheel  next / previous page
  Home, End        the first / last file of the directory
  typing           jump to the next file whose name begins with the text
  click a name     highlight it and show what it holds
  Space, Insert    mark or unmark the highlighted file
  Enter, right button
                   start the game on the highlighted file, after the marked
                   files in the order they were marked (Esc while many
                   marked files are read, here or for F3, stops the reading)
  click > or <     next / previous page (hold to keep paging)
  Esc              leave; the command that starts the game stays in the shell

Files:
  ./KERDAL.CFG, else $XDG_CONFIG_HOME/kerdal/KERDAL.CFG
  (~/.config/kerdal/KERDAL.CFG): four lines, the listing directory, the DOOM
  directory, the DOOM 2 directory, extra words for the game; a leading ~
  on the first three is the home directory. Your own file may add a fifth
  line, exec: the game takes Kerdal's place, as with --exec.
  ~/.doomport    a link to the source port of your choice
  Only your own ~/.config/kerdal/KERDAL.CFG can let a game directory hold
  a Linux program that Enter runs; DOOM.COM and DOOM.EXE always go to DOSBox.

Environment:
  KERDAL_DRIVES  DOS drives, e.g. C=/srv/dos;D=/media/cdrom (default C=/)
  DOOMPORT       the source port to start (a name on the PATH, or a path);
                 else ~/.doomport, else the first of doom, odamex, gzdoom,
                 uzdoom, lzdoom, zandronum, qzdoom, eternity, crispy-doom,
                 chocolate-doom, prboom-plus, dsda-doom, woof, nugget-doom
                 that plays what the file needs (absolute PATH entries
                 only), then the Flatpaks of UZDoom and Zandronum
  DOOMWADDIR, DOOMWADPATH
                 where the game's IWAD is looked for (doom.wad, doomu.wad,
                 doom1.wad, freedoom1.wad; doom2.wad, doom2f.wad, tnt.wad,
                 plutonia.wad, freedoom2.wad, freedm.wad), after the game
                 directory and before the XDG data places; last, base/ and
                 rerelease/ of the games of every Steam library
                 (~/.steam/steam, ~/.local/share/Steam,
                 ~/.var/app/com.valvesoftware.Steam/.local/share/Steam and
                 the libraries their steamapps/libraryfolders.vdf lists),
                 then the game folders below ~/GOG Games
  XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CACHE_HOME
                 the configuration, data and cache directories (~/.config,
                 ~/.local/share; /usr/local/share:/usr/share for IWADs;
                 ~/.cache for demos copied for a port and WADs unpacked
                 from archives)
  COLORTERM      truecolor or 24bit: F4 draws pictures in 24-bit colour
  ESCDELAY       milliseconds a lone Esc waits for the rest of a key (100)
  KERDAL_SAVES   where each WAD's save directory is made (default
                 ~/.local/share/kerdal/saves; NAME-HASH for a file, the
                 names joined by + for a marked set; empty: none)
  KERDAL_EXEC    1: as --exec
  XDG_STATE_HOME where the last of what each game printed is kept
                 (~/.local/state/kerdal/logs/NAME.log), what was played
                 and the levels finished (~/.local/state/kerdal/kerdal.sqlite),
                 and where a port writes its level statistics
                 (~/.local/state/kerdal/runs/NAME)
  KERDAL_STATE   the file that remembers what was played, in place of
                 that one; empty: nothing is remembered
  KERDAL_INDEX   the index of --index and --search, in place of
                 ~/.cache/kerdal/index.sqlite; empty: none
  KERDAL_INDEX_WORKERS    how many processes --index reads the folders in
                 (default: the processors, at most 4; at most 8)
  KERDAL_IDGAMES_API      the archive's API, in place of
                 https://www.doomworld.com/idgames/api/api.php
  KERDAL_IDGAMES_MIRRORS  the mirrors the files come from, blank- or
                 comma-separated, first tried first

Exit status:
  0      Enter with no WAD file listed; --info when every file was read;
         --index done; --search or --idgames that found a file;
         --idgames get that downloaded it
  1      Esc in the list or at the game question; --info when a file could
         not be read; --search when nothing matched or there is no index;
         --idgames when nothing was found or the download failed;
         --index when the index cannot be had; a write to standard output
         that failed
  2      bad usage, a directory that cannot be listed, a file that is
         neither a directory nor a WAD file, or no usable terminal
  3      with --exec, the game's program could not be run once it was
         chosen (a refused start keeps Kerdal running)
  128+N  ended by signal N, the terminal restored first; 129 also when the
         terminal goes away
  With --exec, once the game starts it takes Kerdal's place: the status
  is the game's.
)";
}

// The std::string on the left is what makes + join the texts; two plain character pointers could
// not be added. No line end is appended.
std::string versionText() { return std::string("kerdal ") + KERDAL_VERSION; }
