// What the terminal sends, decoded: keys from a table of sequences, mouse
// reports of every button, and input split across reads.
#include "platform/console/console.h"
#include "platform/console/terminal_input.h"

#include "case_names.h"
#include <gtest/gtest.h>

namespace {

using Kind = DecodedInput::Kind;

// The decoded inputs as text: "K13" a key, "X72" an extended key,
// "M1@4,2" the buttons held and the cell of a mouse report, "W-1" the wheel.
std::string described(const std::vector<DecodedInput>& decoded) {
    std::string text;
    for (const DecodedInput& input : decoded) {
        if (!text.empty()) text += ' ';
        switch (input.kind) {
        case Kind::Key: text += "K" + std::to_string(input.code); break;
        case Kind::ExtendedKey: text += "X" + std::to_string(input.code); break;
        case Kind::Mouse:
            text += "M" + std::to_string(input.buttonsHeld) + "@" + std::to_string(input.column) + "," +
                    std::to_string(input.row);
            break;
        case Kind::Wheel: text += "W" + std::to_string(input.wheelSteps); break;
        }
    }
    return text;
}

// Feeds the bytes in one piece and then flushes, as when the escape delay has run out. A lone Esc
// needs the flush: until then it might be the start of a sequence.
std::string decodedAtOnce(const std::string& bytes) {
    InputDecoder decoder;
    std::vector<DecodedInput> decoded;
    feedInput(decoder, bytes, decoded);
    flushPendingInput(decoder, decoded);
    return described(decoded);
}

// The bytes are a std::string and not a C string, because one case begins with a NUL.
struct InputCase {
    const char* what;
    std::string bytes;
    const char* decoded;
};

// GoogleTest finds this function by the type of its argument and prints the case's name with it,
// instead of raw control bytes.
void PrintTo(const InputCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

class TerminalInput : public testing::TestWithParam<InputCase> {};

TEST_P(TerminalInput, DecodesAsTheKeyboardAndMouseOfAPc) {
    EXPECT_EQ(decodedAtOnce(GetParam().bytes), GetParam().decoded) << GetParam().what;
}

// K codes are characters, X codes the scan codes of a PC keyboard: 72, 80, 77 and 75 are Up, Down,
// Right and Left, and F1 is 59. An ESC inside an unfinished sequence drops that one and starts
// anew. A broken UTF-8 lead byte is dropped without the character after it, so the bracket still
// gives 40.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalInput,
    testing::Values(InputCase{"plain text", "ab1", "K97 K98 K49"},
                    InputCase{"Enter as CR, LF and keypad Enter", "\r\n\033OM", "K13 K13 K13"},
                    InputCase{"Backspace as DEL and BS", "\x7f\b", "K8 K8"},
                    InputCase{"lone Esc", "\033", "K27"},
                    InputCase{"Alt and Esc", "\033\033", "K27"},
                    InputCase{"arrows in both modes", "\033[A\033OB\033[C\033OD", "X72 X80 X77 X75"},
                    InputCase{"F1 in four forms", "\033OP\033[11~\033[[A", "X59 X59 X59"},
                    InputCase{"F2, F10, F12", "\033OQ\033[21~\033[24~", "X60 X68 X134"},
                    InputCase{"Home, End, PgUp, PgDn, Del", "\033[H\033[4~\033[5~\033[6~\033[3~", "X71 X79 X73 X81 X83"},
                    InputCase{"Alt+x is x", "\033x", "K120"},
                    InputCase{"Alt+Up is Up", "\033\033[A", "X72"},
                    InputCase{"unknown sequences are dropped whole", "\033[25~\033[99~\033[1;5Z\033[I\033[2;5A", ""},
                    InputCase{"xterm's Shift, Alt and Ctrl arrows are the arrows", "\033[1;2A\033[1;3B\033[1;5C\033[1;6D",
                              "X72 X80 X77 X75"},
                    InputCase{"modified Home, End, PgUp, PgDn", "\033[1;5H\033[1;2F\033[5;5~\033[6;3~", "X71 X79 X73 X81"},
                    InputCase{"modified F1 to F4", "\033[1;2P\033[1;5Q\033[1;3R\033[1;6S", "X59 X60 X61 X62"},
                    InputCase{"a sequence broken by ESC", "\033[12\033[B", "X80"},
                    InputCase{"UTF-8 letters in code page 437", "\xc3\xa9\xc3\x9f", "K130 K225"},
                    InputCase{"invalid UTF-8 gives nothing", "\xff\xc3(", "K40"},
                    InputCase{"NUL is no key", std::string(1, '\0') + "a", "K97"},
                    InputCase{"a flood of ESC bytes is dropped", std::string(1000000, '\033') + "a", "K97"}),
    NamedBy<&InputCase::what>{});

// SGR reports count cells from 1 and the decoder from 0, so 5;3 becomes 4,2. The held buttons are
// bits: left 1, right 2, middle 4, though the report numbers middle 1 and right 2. Ctrl adds 16 to
// the number (18 = 2 + 16) and motion 32. X10 reports add 32 to each value: a space is button 0,
// an exclamation mark is cell 1, and a hash sign is 3, the release.
INSTANTIATE_TEST_SUITE_P(
    Mouse, TerminalInput,
    testing::Values(InputCase{"left press and release", "\033[<0;5;3M\033[<0;5;3m", "M1@4,2 M0@4,2"},
                    InputCase{"right press with Ctrl", "\033[<18;70;10M", "M2@69,9"},
                    InputCase{"middle is held apart", "\033[<1;1;1M", "M4@0,0"},
                    InputCase{"motion while held", "\033[<0;2;2M\033[<32;3;2M", "M1@1,1 M1@2,1"},
                    InputCase{"wheel up and down", "\033[<64;9;9M\033[<65;9;9M", "W-1 W1"},
                    InputCase{"horizontal scroll is no button", "\033[<66;9;9M\033[<67;9;9M\033[<66;9;9m", ""},
                    InputCase{"buttons 8 to 11 are no button", "\033[<128;9;9M\033[<129;9;9M\033[<130;9;9M\033[<131;9;9M",
                              ""},
                    InputCase{"malformed SGR report", "\033[<0;5M\033[<0;;5M\033[<1;2;3;4M", ""},
                    InputCase{"X10 press and release", "\033[M !!\033[M#!!", "M1@0,0 M0@0,0"},
                    InputCase{"X10 button 6 is no button", "\033[M\x62!!", ""}),
    NamedBy<&InputCase::what>{});

TEST(TerminalInputSplit, WaitsForTheRestOfASequenceAcrossReads) {
    InputDecoder decoder;
    std::vector<DecodedInput> decoded;
    // One byte at a time is the hardest split: each sequence, and the two-byte letter, has to be
    // carried over in the decoder from call to call.
    for (char byte : std::string("\033[<2;7;8M\033OB\xc3\xa9")) feedInput(decoder, std::string(1, byte), decoded);
    EXPECT_EQ(described(decoded), "M2@6,7 X80 K130");
    EXPECT_FALSE(inputPending(decoder));
    feedInput(decoder, "\033[", decoded);
    // ESC and a bracket could still become a key, so they are held back and reported as pending.
    EXPECT_TRUE(inputPending(decoder));
    flushPendingInput(decoder, decoded); // the escape delay ran out: an unfinished sequence is dropped
    EXPECT_EQ(described(decoded), "M2@6,7 X80 K130");
}

TEST(TerminalInputSplit, ATerminalsOwnKeySequenceIsAddedWithoutChangingTheCommonOnes) {
    // The sequences are given without their ESC. The second entry claims the common Up sequence
    // for F1, yet Up still decodes as 72 below. The decoder points to this table, so the table has
    // to outlive it.
    const KeyTable own = buildKeyTable({{"[190~", SCAN_F1 + 1}, {"[A", SCAN_F1}});
    InputDecoder decoder;
    decoder.keys = &own;
    std::vector<DecodedInput> decoded;
    feedInput(decoder, "\033[190~\033[A", decoded);
    EXPECT_EQ(described(decoded), "X60 X72");
    // A decoder without the table does not know the sequence, so building one leaves the common
    // keys as they were.
    EXPECT_EQ(decodedAtOnce("\033[190~"), "");
}

} // namespace
