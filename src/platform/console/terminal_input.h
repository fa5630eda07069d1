// What a terminal sends, decoded into the keys of the PC keyboard and the
// mouse: UTF-8 characters, the escape sequences of function keys, and the
// SGR and X10 mouse reports. Sequences it does not know are dropped whole;
// Alt (ESC before a key) is the key alone.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DecodedInput {
    enum class Kind { Key, ExtendedKey, Mouse, Wheel } kind;
    uint8_t code = 0;     // Key: the code page 437 code; ExtendedKey: the scan code
    uint16_t buttonsHeld = 0; // Mouse: the buttons held after the report (MOUSE_LEFT, MOUSE_RIGHT, middle)
    int column = 0;       // Mouse and Wheel: the cell, counted from 0
    int row = 0;
    int wheelSteps = 0;   // Wheel: -1 up, +1 down
};

struct KeySequence {
    std::string afterEscape; // the bytes after the leading ESC
    uint8_t scanCode;        // 0 for Enter
};

// The key sequences a terminal sends, sorted for a look-up in one step:
// those every terminal of the xterm, VT220, rxvt and Linux console families
// sends, and those its own description names. Built once per terminal and
// never changed.
struct KeyTable {
    std::vector<KeySequence> sequences;
};

KeyTable buildKeyTable(const std::vector<KeySequence>& terminalsOwn);
// The table of the common sequences alone.
const KeyTable& commonKeyTable();

struct InputDecoder {
    std::string pending;      // the start of an input whose end has not arrived
    uint16_t heldButtons = 0; // as the mouse reports have left them
    const KeyTable* keys = nullptr; // null for the common sequences alone
};

// Decodes every complete input of the bytes that came after the pending ones.
void feedInput(InputDecoder& decoder, std::string_view bytes, std::vector<DecodedInput>& decoded);
// No more bytes came within the escape delay: a lone ESC is the Esc key,
// and any other unfinished input is dropped.
void flushPendingInput(InputDecoder& decoder, std::vector<DecodedInput>& decoded);
bool inputPending(const InputDecoder& decoder);
