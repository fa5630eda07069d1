#include "platform/console/terminal_input.h"

#include "platform/console/console.h"
#include "platform/text/cp437.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char ESC = '\033';
constexpr unsigned char CSI_PARAMETER_FIRST = 0x20; // parameters and intermediates: 20h to 3Fh
constexpr unsigned char CSI_PARAMETER_LAST = 0x3F;
constexpr unsigned char CSI_FINAL_FIRST = 0x40;
constexpr unsigned char CSI_FINAL_LAST = 0x7E;
constexpr size_t X10_MOUSE_LENGTH = 5; // "[M" and three bytes, after the ESC
constexpr int X10_OFFSET = 32;
constexpr int X10_RELEASE = 3;
constexpr int MOUSE_BUTTON_MASK = 3;
constexpr int MOUSE_MOTION_BIT = 32;
constexpr int MOUSE_WHEEL_BIT = 64;
constexpr int MOUSE_EXTRA_BUTTON_BIT = 128;
constexpr uint16_t MOUSE_MIDDLE = 4;
constexpr uint8_t DELETE_CODE = 127;
// A sequence longer than this is no key: it is dropped as it grows.
constexpr size_t LONGEST_SEQUENCE = 32;
constexpr int SCREEN_COORDINATE_LIMIT = 9999;

// Views, not strings: the table costs nothing at the start of a run that
// reads no keys.
struct CommonSequence {
    std::string_view afterEscape;
    uint8_t scanCode;
};
constexpr CommonSequence COMMON_SEQUENCES[] = {
        {"[A", SCAN_UP},       {"[B", SCAN_DOWN},     {"[C", SCAN_RIGHT},    {"[D", SCAN_LEFT},
        {"OA", SCAN_UP},       {"OB", SCAN_DOWN},     {"OC", SCAN_RIGHT},    {"OD", SCAN_LEFT},
        {"[H", SCAN_HOME},     {"[F", SCAN_END},      {"OH", SCAN_HOME},     {"OF", SCAN_END},
        {"[1~", SCAN_HOME},    {"[4~", SCAN_END},     {"[7~", SCAN_HOME},    {"[8~", SCAN_END},
        {"[2~", SCAN_INSERT},  {"[3~", SCAN_DELETE},  {"[5~", SCAN_PAGE_UP}, {"[6~", SCAN_PAGE_DOWN},
        {"[Z", SCAN_SHIFT_TAB}, {"OM", 0},
        {"OP", SCAN_F1},       {"OQ", SCAN_F1 + 1},   {"OR", SCAN_F1 + 2},   {"OS", SCAN_F1 + 3},
        {"[11~", SCAN_F1},     {"[12~", SCAN_F1 + 1}, {"[13~", SCAN_F1 + 2}, {"[14~", SCAN_F1 + 3},
        {"[15~", SCAN_F1 + 4}, {"[17~", SCAN_F1 + 5}, {"[18~", SCAN_F1 + 6}, {"[19~", SCAN_F1 + 7},
        {"[20~", SCAN_F1 + 8}, {"[21~", SCAN_F10},    {"[23~", SCAN_F11},    {"[24~", SCAN_F12},
        {"[[A", SCAN_F1},      {"[[B", SCAN_F1 + 1},  {"[[C", SCAN_F1 + 2},  {"[[D", SCAN_F1 + 3},
        {"[[E", SCAN_F1 + 4},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// xterm's modified keys, Shift, Alt or Ctrl held: "[1;5A" for the arrows,
// Home, End and F1 to F4, "[5;2~" for the keys numbered so. Either is the
// plain key, "[A" or "OP", "[5~"; any other sequence is itself.
std::string withoutModifier(std::string_view afterEscape) {
    if (afterEscape.size() < 5 || afterEscape[0] != '[') return std::string(afterEscape);
    size_t separator = afterEscape.find(';');
    if (separator == std::string_view::npos) return std::string(afterEscape);
    std::string_view number = afterEscape.substr(1, separator - 1);
    std::string_view modifier = afterEscape.substr(separator + 1, afterEscape.size() - separator - 2);
    char final = afterEscape.back();
    if (!allDigits(number) || !allDigits(modifier)) return std::string(afterEscape);
    if (final == '~') return "[" + std::string(number) + "~";
    if (number != "1") return std::string(afterEscape);
    if (std::string_view("ABCDHF").find(final) != std::string_view::npos) return std::string("[") + final;
    if (std::string_view("PQRS").find(final) != std::string_view::npos) return std::string("O") + final;
    return std::string(afterEscape);
}

const KeySequence* knownSequence(const KeyTable& table, std::string_view afterEscape) {
    std::string plain = withoutModifier(afterEscape);
    auto found = std::lower_bound(table.sequences.begin(), table.sequences.end(), plain,
                                  [](const KeySequence& entry, const std::string& key) { return entry.afterEscape < key; });
    return found != table.sequences.end() && found->afterEscape == plain ? &*found : nullptr;
}

bool isFinalByte(unsigned char byte) { return byte >= CSI_FINAL_FIRST && byte <= CSI_FINAL_LAST; }
bool isParameterByte(unsigned char byte) { return byte >= CSI_PARAMETER_FIRST && byte <= CSI_PARAMETER_LAST; }

// How many bytes after the ESC the escape sequence at the start of text
// takes: 0 while it is unfinished. A sequence broken by a byte that
// cannot stand in it ends before that byte.
size_t escapeSequenceLength(std::string_view afterEscape) {
    if (afterEscape.empty()) return 0;
    char introducer = afterEscape[0];
    if (introducer == 'O') return afterEscape.size() >= 2 ? 2 : 0;
    if (introducer != '[') return 0;
    if (afterEscape.size() < 2) return 0;
    if (afterEscape[1] == '[') return afterEscape.size() >= 3 ? 3 : 0; // Linux console F1 to F5
    if (afterEscape[1] == 'M') return afterEscape.size() >= X10_MOUSE_LENGTH ? X10_MOUSE_LENGTH : 0;
    for (size_t i = 1; i < afterEscape.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(afterEscape[i]);
        if (isFinalByte(byte)) return i + 1;
        if (!isParameterByte(byte)) return i;
    }
    return 0;
}

uint16_t buttonBit(int button) {
    switch (button) {
    case 0: return MOUSE_LEFT;
    case 1: return MOUSE_MIDDLE;
    case 2: return MOUSE_RIGHT;
    default: return 0;
    }
}

int clampedCell(int oneBased) { return std::clamp(oneBased, 1, SCREEN_COORDINATE_LIMIT) - 1; }

// One mouse report: the button code as the terminal encodes it (SGR, or
// X10 less its offset), the cell counted from 1, and press or release.
void decodeMouse(InputDecoder& decoder, int code, int column, int row, bool press, bool x10,
                 std::vector<DecodedInput>& decoded) {
    DecodedInput input{DecodedInput::Kind::Mouse};
    input.column = clampedCell(column);
    input.row = clampedCell(row);
    // The wheel, horizontal scrolling and buttons 8 and up are never a button that is held.
    if (code & (MOUSE_WHEEL_BIT | MOUSE_EXTRA_BUTTON_BIT)) {
        bool wheel = (code & MOUSE_EXTRA_BUTTON_BIT) == 0 && (code & MOUSE_BUTTON_MASK) <= 1;
        if (!wheel || !press || (code & MOUSE_MOTION_BIT)) return;
        input.kind = DecodedInput::Kind::Wheel;
        input.wheelSteps = (code & MOUSE_BUTTON_MASK) == 0 ? -1 : 1;
        decoded.push_back(input);
        return;
    }
    int button = code & MOUSE_BUTTON_MASK;
    if (code & MOUSE_MOTION_BIT) {
        // Motion only moves the pointer.
    } else if (x10 && button == X10_RELEASE) {
        decoder.heldButtons = 0;
    } else if (press) {
        decoder.heldButtons |= buttonBit(button);
    } else {
        decoder.heldButtons &= static_cast<uint16_t>(~buttonBit(button));
    }
    input.buttonsHeld = decoder.heldButtons;
    decoded.push_back(input);
}

// "[<b;x;yM" or "m": the numbers, false when they are not three.
bool sgrNumbers(std::string_view parameters, int numbers[3]) {
    int count = 0;
    int value = -1;
    for (char c : parameters) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > SCREEN_COORDINATE_LIMIT * 10) return false;
        } else if (c == ';' && value >= 0 && count < 2) {
            numbers[count++] = value;
            value = -1;
        } else {
            return false;
        }
    }
    if (value < 0 || count != 2) return false;
    numbers[2] = value;
    return true;
}

void decodeEscapeSequence(InputDecoder& decoder, std::string_view afterEscape, std::vector<DecodedInput>& decoded) {
    if (afterEscape.size() == X10_MOUSE_LENGTH && afterEscape.substr(0, 2) == "[M") {
        decodeMouse(decoder, static_cast<unsigned char>(afterEscape[2]) - X10_OFFSET,
                    static_cast<unsigned char>(afterEscape[3]) - X10_OFFSET,
                    static_cast<unsigned char>(afterEscape[4]) - X10_OFFSET, true, true, decoded);
        return;
    }
    char final = afterEscape.back();
    if (afterEscape.size() > 3 && afterEscape[1] == '<' && (final == 'M' || final == 'm')) {
        int numbers[3];
        if (sgrNumbers(afterEscape.substr(2, afterEscape.size() - 3), numbers))
            decodeMouse(decoder, numbers[0], numbers[1], numbers[2], final == 'M', false, decoded);
        return;
    }
    const KeySequence* key = knownSequence(decoder.keys ? *decoder.keys : commonKeyTable(), afterEscape);
    if (key == nullptr) return;
    if (key->scanCode == 0) {
        decoded.push_back({DecodedInput::Kind::Key, KEY_ENTER_CODE});
    } else {
        decoded.push_back({DecodedInput::Kind::ExtendedKey, key->scanCode});
    }
}

void decodeCharacter(char32_t character, std::vector<DecodedInput>& decoded) {
    if (character == '\n' || character == '\r') {
        decoded.push_back({DecodedInput::Kind::Key, KEY_ENTER_CODE});
    } else if (character == DELETE_CODE || character == '\b') {
        decoded.push_back({DecodedInput::Kind::Key, KEY_BACKSPACE_CODE});
    } else if (character != 0) { // a zero would read as the prefix of an extended key
        int code = unicodeToCp437(character);
        if (code > 0) decoded.push_back({DecodedInput::Kind::Key, static_cast<uint8_t>(code)});
    }
}

// Decodes the input at the start of text; returns the bytes it took, 0
// when it is unfinished.
size_t decodeOne(InputDecoder& decoder, std::string_view text, std::vector<DecodedInput>& decoded) {
    if (text[0] != ESC) {
        char32_t character = 0;
        size_t length = 1;
        Utf8Result result = utf8CharacterAt(text, character, length);
        if (result == Utf8Result::Unfinished) return 0;
        // An invalid byte is taken alone and gives no character.
        if (result == Utf8Result::Character) decodeCharacter(character, decoded);
        return length;
    }
    std::string_view afterEscape = text.substr(1);
    if (afterEscape.empty()) return 0;
    if (afterEscape[0] == '[' || afterEscape[0] == 'O') {
        size_t length = escapeSequenceLength(afterEscape);
        if (length == 0) return afterEscape.size() >= LONGEST_SEQUENCE ? text.size() : 0;
        decodeEscapeSequence(decoder, afterEscape.substr(0, length), decoded);
        return 1 + length;
    }
    // Alt and a key: the key itself (Alt and Esc, ESC ESC, is Esc). Of a
    // run of ESC bytes only the last can begin a sequence; a run as long as
    // no sequence is dropped, as an overlong sequence is.
    size_t run = text.find_first_not_of(ESC);
    if (run == std::string_view::npos) return text.size() >= LONGEST_SEQUENCE ? text.size() : 0;
    std::string_view rest = run == 1 ? afterEscape : text.substr(run - 1);
    size_t taken = decodeOne(decoder, rest, decoded);
    return taken == 0 ? 0 : text.size() - rest.size() + taken;
}

} // namespace

void feedInput(InputDecoder& decoder, std::string_view bytes, std::vector<DecodedInput>& decoded) {
    decoder.pending.append(bytes);
    size_t position = 0;
    while (position < decoder.pending.size()) {
        size_t taken = decodeOne(decoder, std::string_view(decoder.pending).substr(position), decoded);
        if (taken == 0) break;
        position += taken;
    }
    decoder.pending.erase(0, position);
}

void flushPendingInput(InputDecoder& decoder, std::vector<DecodedInput>& decoded) {
    bool loneEscape = decoder.pending == std::string(1, ESC) || decoder.pending == std::string(2, ESC);
    if (loneEscape) decoded.push_back({DecodedInput::Kind::Key, KEY_ESC_CODE});
    decoder.pending.clear();
}

bool inputPending(const InputDecoder& decoder) { return !decoder.pending.empty(); }

KeyTable buildKeyTable(const std::vector<KeySequence>& terminalsOwn) {
    KeyTable table;
    for (const CommonSequence& common : COMMON_SEQUENCES)
        table.sequences.push_back({std::string(common.afterEscape), common.scanCode});
    // The common meaning of a sequence stands; a terminal's own adds new ones.
    for (const KeySequence& own : terminalsOwn)
        if (!own.afterEscape.empty()) table.sequences.push_back(own);
    std::stable_sort(table.sequences.begin(), table.sequences.end(),
                     [](const KeySequence& a, const KeySequence& b) { return a.afterEscape < b.afterEscape; });
    auto sameSequence = [](const KeySequence& a, const KeySequence& b) { return a.afterEscape == b.afterEscape; };
    table.sequences.erase(std::unique(table.sequences.begin(), table.sequences.end(), sameSequence),
                          table.sequences.end());
    return table;
}

const KeyTable& commonKeyTable() {
    static const KeyTable table = buildKeyTable({});
    return table;
}
